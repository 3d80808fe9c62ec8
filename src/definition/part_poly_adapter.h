#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "definition/define_result.h"
#include "platform/kernel/block.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

class TModelTexts;

/// The outer outline of a list of shapes.
struct TOutlineB {
  std::shared_ptr<TWyxLwPolyline> Outline;
  /// Those of the shapes that reach the outline.
  std::vector<TWyxCurve*> Curves;
  /// The shapes that belong inside it, the last first.
  std::vector<int> UsedIndices;
  /// False when it had to run around loose ends, or is only the convex hull.
  bool IsExact = false;
};

/// A shape as the outline is merged from it.
struct TOutlineSource {
  TVPolyline2D Polyline;
  TWyxCurve* Curve = nullptr;  ///< Null for the box of a shape that is no curve.
};

/// Builds one part definition, from a found part or by force from any shapes.
class TPartPolyAdapter {
 public:
  /// `texts` spares a run over many parts the search through the document's model for each.
  explicit TPartPolyAdapter(TCADDocument& document, const TModelTexts* texts = nullptr);

  /// The sources of `found` are indices into `shapes`. The result has no part when the outer boundary is a text or a
  /// countersink, or when there is no shape.
  [[nodiscard]] TDefinePartResult GenerateNestPart(const TPartExtend& found, const TWyxShapeList& shapes, bool sort,
                                                   bool auto_identify_texture);

  /// Nothing when the shapes give no loop at all.
  [[nodiscard]] static std::optional<TOutlineB> CalcOutlineB(const TWyxShapes& shapes);
  /// For a polygon that is merged already; nothing without shapes or without a loop.
  [[nodiscard]] static std::optional<TOutlineB> CalcOutlineB(const TWyxShapes& shapes,
                                                             const std::vector<TOutlineSource>& sources,
                                                             const TVHPolygon& polygon, bool has_closed);

  // Forced parts take the shapes themselves and belong to the document. Null when there is no outline.
  [[nodiscard]] std::shared_ptr<TWyxNestPart> GenerateNestPart(const TWyxShapes& shapes, bool sort_by_channel) const;
  [[nodiscard]] std::shared_ptr<TWyxNestPart> GenerateNestPart(const TWyxShapes& shapes, const TOutlineB& outline,
                                                               bool sort_by_channel) const;
  [[nodiscard]] std::shared_ptr<TWyxNestPart> GenerateNestPart(const TWyxShapes& shapes,
                                                               const std::vector<TOutlineSource>& sources,
                                                               const TVHPolygon& polygon, bool has_closed) const;

 private:
  TCADDocument& FDocument;
  const TModelTexts* FTexts;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/sheets/nested_part.h"
#include "platform/cutting/coedge_result.h"

namespace sheetnest {

/// Two circles or arcs whose centres and radii agree this well are one, and no search radius is smaller.
inline constexpr double kCoedgeTolerance = 0.003;

/// Finds the edges that a selected side of placed parts shares with a static side, on their compensated contours.
/// For the usual questions, see coedge_search.h.
class TCoedgeCollectorPool {
 public:
  /// The static side is the live ones of `nested_shapes`.
  TCoedgeCollectorPool(const TWyxShapeList& nested_shapes, std::shared_ptr<TWyxShape> selected_shape, double coedge_gap,
                       double min_coedge_len);
  /// Leaves bevel parts out of both sides.
  TCoedgeCollectorPool(const TNestedPartList& nested_shapes,
                       const std::vector<std::shared_ptr<TWyxInsert>>& selected_shapes, double coedge_gap,
                       double min_coedge_len);

  /// Lines, then circles, then arcs; side A is the selected one. Worked out on the first call, which also drops the
  /// shapes that are out of reach from both sides. Throws `EGraphics` when a shape within reach is no insert.
  [[nodiscard]] const TCoedgeResults& GetResult();

  /// Of an insert's outer contour as it is cut, and invalid when it has none; the plain box of any other shape.
  [[nodiscard]] static TRect2D GetBoundBoxWithCompensation(const TWyxShape& shape);

  /// How far apart two stretches may lie and still be one edge.
  [[nodiscard]] double GetCoedgeSearchRadius() const { return FCoedgeSearchRadius; }
  [[nodiscard]] double GetMinCoedgeLength() const { return FMinCoedgeLength; }
  void SetMinCoedgeLength(double length) { FMinCoedgeLength = length; }
  [[nodiscard]] const TWyxShapeList& GetSelectedShapesPool() const { return FSelectedShapesPool; }
  [[nodiscard]] const TWyxShapeList& GetStaticShapesPool() const { return FStaticShapesPool; }
  /// Around the selected side, grown by the search radius.
  [[nodiscard]] const TRect2D& GetSelectedBox() const { return FSelectedBox; }
  /// No static part can lie in a hole of the selected side.
  [[nodiscard]] bool GetSelectedShapeIgnoreHole() const { return FSelectedShapeIgnoreHole; }

 private:
  TCoedgeCollectorPool(double coedge_gap, double min_coedge_len);
  void RemoveIrrelevantShapes();

  TWyxShapeList FSelectedShapesPool;
  TWyxShapeList FStaticShapesPool;
  std::optional<TCoedgeResults> FCoedgeResults;
  TRect2D FSelectedBox;
  double FCoedgeSearchRadius;
  double FMinCoedgeLength;
  bool FSelectedShapeIgnoreHole = true;
};

}  // namespace sheetnest

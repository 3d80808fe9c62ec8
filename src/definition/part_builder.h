#pragma once

#include <memory>
#include <vector>

#include "containers/collection.h"
#include "definition/define_result.h"
#include "platform/kernel/curve.h"

namespace sheetnest {

/// Fills a new part with the shapes of a found part, and a result with what is wrong with them.
class TPartBuilder {
 public:
  /// The sources of `found` are indices into `sources`. All must outlive the builder.
  TPartBuilder(const TPartExtend& found, const TWyxShapeList& sources, TWyxNestPart& part, TDefinePartResult& result);

  /// Gives the part its shapes and, unless one closed curve bounds it, its outline B.
  void AddShapes();
  /// Adds the faults that only show in the whole part, and drops the status bits that no record backs.
  void SettleStatus();
  /// The part's shapes in the order in which their sources were drawn.
  [[nodiscard]] TWyxShapeList DrawingOrder() const;

 private:
  void AddOuterBoundary();
  [[nodiscard]] std::shared_ptr<TWyxCurve> ApproximateOutline(const TPartPolygon& polygon);
  /// The part's shapes from `first_member` on are the pieces of the outline.
  void SetOutline(std::shared_ptr<TWyxCurve> outline, int first_member);
  void AddOnePolyGonExt(const TPartPolygon& polygon);
  void TakeShapes(const TPartPolygon& polygon);
  void TakePieces(int source, const TVPolyline2DList& pieces);
  void AddMember(std::shared_ptr<TWyxShape> shape, TSourcePolylines pieces);
  [[nodiscard]] bool IsOneClosedShape(const TPartPolygon& polygon) const;
  [[nodiscard]] bool IsPortInUse(int port) const;

  void RecordFaults(const TPartPolygon& polygon);
  void RecordOverlap(const TPartPolygon& polygon);
  void RecordGaps(const TWyxShape& shape, const std::vector<TPoint2D>& gaps);
  void RecordEnds(const TWyxShape& shape);
  void RecordPieces(const TWyxShape& shape, const TVPolyline2DList& pieces, TDefineError code);
  /// A piece of which no stretch of its shape could be made.
  void RecordLostPiece(const TWyxShape& shape, const TVPolyline2D& piece);
  /// For a shape of the part; the records go to the shapes of the drawing that it stands for.
  void SetErrorRec(const TWyxShape& shape, TDefineError code);
  void Record(const TWyxShape& shape, double from, double to, TDefineError code);

  const TPartExtend& FFound;
  const TWyxShapeList& FSources;
  TWyxNestPart& FPart;
  TDefinePartResult& FResult;
  TPartStatus FGetterStatus;
  TCollection<int> FUsedSources;
  /// For each shape of the part, the stretches of the drawing that it stands for.
  TOrderedMap<const TWyxShape*, TSourcePolylines> FMembers;
};

}  // namespace sheetnest

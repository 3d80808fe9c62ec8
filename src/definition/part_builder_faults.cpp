// The error records and the status of a part that is being built.

#include <algorithm>

#include "definition/combined_curve.h"
#include "definition/part_builder.h"
#include "definition/part_checks.h"
#include "model/parts/nest_part.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// A curve that passes this near to a gap is one of those that leave it open.
constexpr double kGapReach = 0.5;
// Status bits that stand only while some error record carries a matching code; SettleStatus drops
// those without one. Bits outside this mask are not tested against the records.
constexpr TPartStatus kBackedByRecords = kStatusOpenOutline | kStatusOpenInner | kStatusOutlineCrossed | kStatusBranch |
                                         kStatusGap | kStatusDeepNesting | kStatusInnerCrossed;

TDefineError PieceCodeOf(const TPartPolygon& polygon) {
  switch (polygon.PolygonType) {
    case TPolygonType::Open:
      return polygon.IsOuter ? deOpenOutline : deOpenInner;
    case TPolygonType::Tangled:
      return polygon.IsOuter ? deTangledOutline : deTangledInner;
    case TPolygonType::CrossesOutline:
      return deCrossesOutline;
    default:
      return deBranch;
  }
}

bool IsStraight(const TWyxShape& shape) {
  const auto* polyline = As<TWyxLwPolyline>(shape);
  return As<TWyxLine>(shape) || (polyline && polyline->GetPointCount() == 2);
}

}  // namespace

void TPartBuilder::RecordFaults(const TPartPolygon& polygon) {
  const TPolygonType type = polygon.PolygonType;
  if (type == TPolygonType::Plain || type == TPolygonType::Overlapping) return RecordOverlap(polygon);
  const bool crosses = type == TPolygonType::Tangled || type == TPolygonType::CrossesOutline;
  for (const auto& [source, pieces] : polygon.ShapePieces) {
    const TWyxShape& shape = *FSources.at(source);
    // This test comes before the port test, so a shape other than a curve is recorded for a
    // crossing even on an uncut port. It gets the range 0 to 0, having no curve parameters.
    if (crosses && !As<TWyxCurve>(shape)) {
      Record(shape, 0, 0, type == TPolygonType::Tangled ? deInnerCrossed : deCrossesOutline);
    } else if (!polygon.IsOuter && IsUncutPort(shape.GetChannelPort())) {
      continue;
    } else if (type == TPolygonType::Gapped) {
      RecordGaps(shape, polygon.GapPoints);
    } else if (!crosses && polygon.OutPolygonType == TOutPolygonType::Ends) {
      RecordEnds(shape);
    } else {
      RecordPieces(shape, pieces, PieceCodeOf(polygon));
    }
  }
}

void TPartBuilder::RecordOverlap(const TPartPolygon& polygon) {
  if (polygon.IsOuter) return;
  const std::vector<int> sources = polygon.ShapePieces.Keys();
  // Two or more closed shapes in one inner polygon count as crossing even when its type is Plain;
  // a single closed shape there is an ordinary hole.
  const bool several_closed = sources.size() > 1 && std::ranges::all_of(sources, [this](int source) {
                                return FSources.at(source)->GetIsClosed();
                              });
  if (!several_closed && polygon.PolygonType != TPolygonType::Overlapping) return;
  for (const int source : sources) Record(*FSources.at(source), 0, 0, deInnerCrossed);
  FResult.FStatus |= kStatusInnerCrossed;
}

void TPartBuilder::RecordGaps(const TWyxShape& shape, const std::vector<TPoint2D>& gaps) {
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  if (!curve) return;
  for (const TPoint2D gap : gaps) {
    const TClosestPoint foot = curve->GetClosedPointTo(gap);
    // Each curve of the polygon is asked about each gap but records only those near it: a foot 0.3
    // away counts, one 0.5 away does not.
    if (foot.Distance < kGapReach) Record(shape, foot.Param, foot.Param, deGap);
  }
}

void TPartBuilder::RecordEnds(const TWyxShape& shape) {
  const auto* curve = As<TWyxCurve>(shape);
  if (!curve) return;
  // The code follows the status of the whole found part, not that of this polygon.
  const TDefineError code = (FFound.Status & kStatusOpenOutline) != 0 ? deOpenOutline : deOpenInner;
  // A straight shape is marked along its full length, a bent one only at its two ends, as ranges
  // of no length.
  if (IsStraight(shape)) return Record(shape, curve->GetStartParam(), curve->GetEndParam(), code);
  for (const double end : {curve->GetStartParam(), curve->GetEndParam()}) Record(shape, end, end, code);
}

void TPartBuilder::RecordPieces(const TWyxShape& shape, const TVPolyline2DList& pieces, TDefineError code) {
  for (const TVPolyline2D& piece : pieces) {
    if (const auto range = ExtractErrorParam(shape, piece)) Record(shape, range->From, range->To, code);
  }
}

void TPartBuilder::RecordLostPiece(const TWyxShape& shape, const TVPolyline2D& piece) {
  // Cut without the piece, the part would hang in the sheet or miss a stretch of a hole: it must not be imported.
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  // The middle vertex locates the piece: index 2 of five. The piece must hold at least one vertex.
  const double at = curve ? curve->ParamOfPoint(piece[piece.size() / 2]) : 0;
  Record(shape, at, at, deOpenOutline);
  FResult.FStatus |= StatusOf(deOpenOutline);
  FGetterStatus &= ~kStatusRegular;
}

void TPartBuilder::SetErrorRec(const TWyxShape& shape, TDefineError code) {
  // Shapes that did not come through AddMember, such as outline B, have no origin and get no
  // record.
  const TSourcePolylines* origin = FMembers.TryGetValue(&shape);
  if (!origin) return;
  for (const auto& [source, pieces] : *origin) {
    if (As<TWyxCurve>(shape)) {
      RecordPieces(*FSources.at(source), pieces, code);
    } else {
      Record(*FSources.at(source), 0, 0, code);
    }
  }
}

void TPartBuilder::Record(const TWyxShape& shape, double from, double to, TDefineError code) {
  // The code travels as the third coordinate, and SettleStatus casts it back from Z.
  FResult.SetErrorRecs(shape, {from, to, static_cast<double>(code)});
}

// Must run after AddShapes, since it checks the filled part and reads the records made along the
// way. The getter's status is joined with the result's before the nesting and fly-scan faults are
// added.
void TPartBuilder::SettleStatus() {
  TPartStatus status = FResult.FStatus | FGetterStatus;
  const auto add_fault = [&](const std::vector<TWyxShape*>& shapes, TDefineError code) {
    for (const TWyxShape* shape : shapes) SetErrorRec(*shape, code);
    if (!shapes.empty()) status |= StatusOf(code);
  };
  add_fault(CheckPartNested(FPart), deDeepNesting);
  add_fault(CheckFlyScanCross(FPart), deCrossesOutline);
  if ((status & (kStatusDeepNesting | kStatusOutlineCrossed | kStatusInnerCrossed)) != 0) status &= ~kStatusRegular;

  // Starts with every bit that needs backing and clears those whose code is found in a record. If
  // two such bits are set and the records back only one, the other stays in this mask and is taken
  // out of the status.
  TPartStatus unbacked = kBackedByRecords;
  for (const auto& [shape, records] : FResult.FErrorRecs) {
    for (const TPoint3D& record : records) unbacked &= ~StatusOf(static_cast<TDefineError>(record.Z));
  }
  // With no record made, and neither the regular nor the no-area bit from the getter, the
  // remaining fault bits have nothing to show, and the part counts as regular.
  const bool sound = FResult.FErrorRecs.IsEmpty() && (FGetterStatus & (kStatusRegular | kStatusNoArea)) == 0;
  FResult.FStatus = sound ? kStatusRegular : status & ~unbacked;
}

}  // namespace sheetnest

/*
 * Gives parts and sheets their polygons, worked out under a lock at the first request and kept
 * from then on. The getters go through EnsureCalculated, which calls the class's own CalcPolygon.
 * Apart from this, contours can be simplified and part amounts summed.
 */
#include "platform/engine/nest_adapters.h"

#include <algorithm>
#include <utility>

namespace sheetnest {
namespace {

constexpr double kPictureSagitta = 0.01;

TVHPolygonList Sampled(const TLABHPolygonList& contours) {
  TVHPolygonList polygons;
  for (const TLABHPolygon& exact : contours) {
    TVHPolygon& polygon = polygons.emplace_back();
    for (const TLABPolyline& loop : exact) polygon.push_back(loop.Sample(kPictureSagitta));
  }
  return polygons;
}

/// Lengthens an arc by the one after it, when the two are one.
bool TryJoinArcs(TLABSegline& first, const TLABSegline& second) {
  if (!first.IsArc() || !second.IsArc()) return false;
  TArc2D arc = first.Arc();
  const TArc2D& next = second.Arc();
  if (!arc.Center.Equals(next.Center) || !FloatEquals(arc.Radius, next.Radius)) return false;
  if (arc.IsClockwise() != next.IsClockwise() || !first.EndPoint().Equals(second.StartPoint())) return false;
  // Two half circles make one full circle; 1.5 pi twice would be 3 pi and is cut to one turn.
  arc.SweepAngle = std::clamp(arc.SweepAngle + next.SweepAngle, -kTwoPi, kTwoPi);
  first = arc;
  return true;
}

void JoinArcs(TLABPolyline& loop) {
  TLABPolyline joined;
  for (const TLABSegline& segment : loop) {
    if (joined.empty() || !TryJoinArcs(joined.back(), segment)) joined.push_back(segment);
  }
  // The loop is closed, so its last arc may run on into its first. A lone full circle ends where
  // it starts and would join itself and then be erased, hence the size test.
  if (joined.size() > 1 && TryJoinArcs(joined.back(), joined.front())) joined.erase(joined.begin());
  loop = std::move(joined);
}

}  // namespace

int NestPartCount(const TNestPartList& parts) {
  std::int64_t count = 0;
  // Negative amounts count as none, and the 64-bit sum is capped before it is narrowed.
  for (const auto& part : parts) count += std::max(part->GetPartAmount(), 0);
  return static_cast<int>(std::min<std::int64_t>(count, kUnlimitedAmount));
}

void TNestGon::EnsureCalculated() {
  // Held during CalcPolygon and not recursive, so a getter called from there would lock up.
  const std::scoped_lock lock(FCalcLock);
  if (FNeedCalc && !FCalcTried) CalcPolygon();
  // Set after a failure too, so that a calculation without result is not repeated at the next
  // request.
  FCalcTried = true;
}

TNestPartGon::TNestPartGon(std::shared_ptr<IENestPart> part, const TNsPartParam& param)
    : FPart(std::move(part)), FParam(param) {}

TNestPartGon::TNestPartGon(TLABHPolygonList contours, const TNsPartParam& param)
    : FParam(param), FOriShape(std::move(contours)) {}

bool TNestPartGon::CalcPolygon() {
  if (FNeedCalc) {
    if (FPart) FOriShape = FPart->GetOriShape();
    FPolygons = Sampled(FOriShape);
    FNeedCalc = false;
  }
  return !FPolygons.empty();
}

const TLABHPolygonList& TNestPartGon::GetOriShape() {
  EnsureCalculated();
  return FOriShape;
}

const TVHPolygonList& TNestPartGon::GetPolygons() {
  EnsureCalculated();
  return FPolygons;
}

TNestSpaceGon::TNestSpaceGon(std::shared_ptr<IENestPlate> sheet, const TNsPlateParam& param)
    : FSheet(std::move(sheet)), FParam(param) {}

bool TNestSpaceGon::CalcPolygon() {
  // Polygons that a derived class has already filled in are kept.
  if (FPolygons.empty() && FSheet && FSheet->GetShape()) FPolygons.push_back(*FSheet->GetShape());
  FNeedCalc = false;
  return !FPolygons.empty();
}

const TVHPolygonList& TNestSpaceGon::GetPolygons() {
  EnsureCalculated();
  return FPolygons;
}

TVHPolygon TNestSpaceGon::GetOutline() { return GetPolygons().empty() ? TVHPolygon() : FPolygons.front(); }

void TBasePart::SimplifyLABShape(TLABHPolygonList& shape) {
  for (TLABHPolygon& polygon : shape) {
    for (TLABPolyline& loop : polygon) {
      loop.CollinearSmooth();
      // Compares neighbours only, so whatever the smoothing drops from between two arcs has to go
      // first.
      JoinArcs(loop);
    }
  }
}

}  // namespace sheetnest

/*
 * Answers questions about the plate under a sheet, and falls back to the sheet's own boxes or to
 * empty values when there is none. The plate polygon is computed on demand and kept. FollowPlate
 * compares the plate's change count with the one last seen, and on a difference DropPolygon clears
 * what was derived from the plate.
 */
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

TWyxShapeList LiveShapes(const TWyxShapes& shapes) {
  TWyxShapeList live;
  for (TWyxShape* shape : shapes.Live()) live.push_back(Share(*shape));
  return live;
}

}  // namespace

TVHPolygon TWyxNestResult::CalcPlatePolygon() const {
  TVHPolygon polygon = FPlate->GetUsablePolygon();
  // Throwing here means that an empty polygon is never cached.
  if (polygon.empty()) throw Exception("Do not have a legal plate！！！");
  for (TVPolyline2D& loop : polygon) loop.Close();
  polygon.SetIsClockwise(false);
  return polygon;
}

// Remembers the plate's present count, so one change drops the values once, and raises the state
// count for those who watch it.
void TWyxNestResult::DropPolygon() const {
  FPolygon.reset();
  FUtilization.reset();
  FPlateChangeCount = FPlate ? FPlate->GetChangeCount() : kNoPlate;
  ++FStateCount;
}

void TWyxNestResult::FollowPlate() const {
  if (FPlateChangeCount != (FPlate ? FPlate->GetChangeCount() : kNoPlate)) DropPolygon();
}

const TVHPolygon* TWyxNestResult::GetShape() const {
  FollowPlate();
  if (!FPlate) return nullptr;
  if (!FPolygon) FPolygon = CalcPlatePolygon();
  // The pointer leads into the cache and holds only until the polygon is next dropped.
  return &*FPolygon;
}

int TWyxNestResult::StateCount() const {
  // A plate change that nobody has noticed yet must be counted before the answer.
  FollowPlate();
  return FStateCount;
}

bool TWyxNestResult::GetDiffGapDist() const { return FPlate && FPlate->GetPlateParam().DiffGapDist; }

double TWyxNestResult::GetGapDist() const { return FPlate ? FPlate->GetPlateParam().GapDist : 0; }

TSideGaps TWyxNestResult::GetLRBTGapDist() const {
  if (!FPlate) return {};
  const TNsPlateParam& param = FPlate->GetPlateParam();
  return {param.LGapDist, param.RGapDist, param.BGapDist, param.TGapDist};
}

TRect2D TWyxNestResult::GetPlateRect() const { return FPlate ? FPlate->GetBoundBox() : GetBoundBox(); }

TWyxShape* TWyxNestResult::GetPlateShape() const {
  return FPlate && !FPlate->GetShapes().IsEmpty() ? &FPlate->GetShapes()[0] : nullptr;
}

TWyxShapeList TWyxNestResult::GetPlateShapeList() const {
  return FPlate ? LiveShapes(FPlate->GetShapes()) : TWyxShapeList();
}

TWyxShapeList TWyxNestResult::GetPlateMarginShapeList() const {
  return FPlate ? LiveShapes(FPlate->GetMarginShapes()) : TWyxShapeList();
}

TWyxShape* TWyxNestResult::GetPlateImage() const { return FPlate ? FPlate->GetImageShape() : nullptr; }

TRect2D TWyxNestResult::GetExtent() const { return FPlate ? GetPlateRect() : GetResultRect(); }

TPoint2D TWyxNestResult::GetHomeRef() const {
  TRect2D bounds = GetResultRect();
  if ((GetHomeRefType() & kHomeByResult) == 0) {
    bounds = GetExtent();
    // This widens the box only without a plate; with one, the extent already is the plate
    // rectangle.
    bounds.Extend(GetPlateRect());
  }
  // When the type yields no point, the last one found is kept.
  if (const auto point = HomePointOf(GetHomeRefType(), bounds)) FHomeRef = *point;
  return FHomeRef;
}

}  // namespace sheetnest

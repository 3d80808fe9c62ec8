/*
 * Turns a nest space into a stock that the search can fill, with a matching entry among the job's
 * spaces. The plate is inset by its margins and by an allowance for curves drawn as chords, then
 * the direction of filling is set, and only then the length limit, which depends on that
 * direction. Both entries are appended together or not at all, so that one index finds the two.
 */
#include <algorithm>

#include "platform/algorithms/clipping.h"
#include "platform/engine/rules/nest_job.h"

namespace sheetnest {
namespace {

/// Edges that would stray further than this from an arc through their ends are straight sides.
constexpr double kCoarsestSagitta = 0.25;
constexpr double kCoarsestSampleTurn = DegToRad(40);

/// A plate comes as polygons, whose chords cut across the round holes and bays that they stand for. This is how far
/// those may really reach into the polygons.
double SamplingError(TVHPolygonList polygons) {
  // With the outline counterclockwise, a right turn bends into the material, as along a bay. An
  // edge with a left turn at either end gets a negative sagitta and so adds no error.
  polygons.SetIsClockwise(false);
  double error = 0;
  for (TVPolyline2D& loop : polygons.Loops()) {
    if (loop.IsClosed()) loop.pop_back();
    const auto edge = [&](std::size_t i) { return loop[(i + 1) % loop.size()] - loop[i % loop.size()]; };
    const auto right_turn = [&](std::size_t i) {
      return std::atan2(edge(i + 1).CrossMul(edge(i)), edge(i + 1).DotMul(edge(i)));
    };
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const double turn = std::min(right_turn(i), right_turn(i + 1));
      // An arc that turns by t over a chord c rises c / 2 * tan(t / 4) above it: a chord of 2
      // between turns of 20 degrees gives about 0.087. The smaller turn counts, so a sharp corner
      // at one end does not inflate the estimate.
      const double sagitta = edge(i + 1).Length() / 2 * std::tan(turn / 4);
      if (turn < kCoarsestSampleTurn && sagitta < kCoarsestSagitta) error = std::max(error, sagitta);
    }
  }
  return error;
}

TVHPolygonList Inset(const TVHPolygonList& polygons, TPlateGapRec margins, double least_margin) {
  const double allowance = SamplingError(polygons);
  // The margins are a copy, so the space keeps its own. A margin of 2 with a least margin of 5 and
  // an allowance of 0.1 becomes 5.1.
  for (double* margin :
       {&margins.GapDist, &margins.LGapDist, &margins.RGapDist, &margins.BGapDist, &margins.TGapDist}) {
    *margin = std::max(*margin, least_margin) + allowance;
  }
  return InsetPlate(polygons, margins);
}

TVHPolygonList UsableRegion(INestSpace& space, double least_margin) {
  const TVHPolygonList& plate = space.GetPolygons();
  const TVHPolygon outline = space.GetOutline();
  if (outline.empty()) return {};
  TVHPolygonList within_outline = Inset({outline}, space.GetPlateParam(), least_margin);
  if (plate.empty() || outline == plate.front()) return within_outline;
  // The least margin applies to the outline alone; the plate's own edges need no more than its set
  // margins.
  return IntersectionPolygons(within_outline.Loops(), Inset(plate, space.GetPlateParam(), 0).Loops());
}

bool CanBeCutToLength(INestSpace& space, const TNsParam& param) {
  return param.NewPlateEnabled && param.NewPlateDirection >= 0 && !space.IsNestResult() &&
         IsPlainRectangle(space.GetPolygons()) && space.GetPolygons().GetBound().MinPoint().Equals(Org2D);
}

void SetFlow(TStock& stock, const TJobSpace& space, const TNsParam& param) {
  const bool along_y = space.IsCutToLength ? param.NewPlateDirection == 1
                                           : space.PlateBox.Height() > space.PlateBox.Width() + kCoincidence;
  const bool from_top = param.HomeCorner == THomeCorner::TopLeft || param.HomeCorner == THomeCorner::TopRight;
  // A sheet that is cut to length along x is filled from the left whatever the home corner.
  const bool from_right = (param.HomeCorner == THomeCorner::BottomRight || param.HomeCorner == THomeCorner::TopRight) &&
                          (along_y || !space.IsCutToLength);
  stock.Along = {from_right ? -1.0 : 1.0, 0};
  stock.Across = {0, from_top ? -1.0 : 1.0};
  if (along_y) std::swap(stock.Along, stock.Across);
}

/// The part of the plate's box that the length limit leaves.
TRect2D WithinLimit(TStock stock, const TRect2D& plate_box, const TNsParam& param) {
  if (!param.LimitEnabled) return plate_box;
  stock.Box = plate_box;
  const TRect2D flow = stock.ToFlow(plate_box);
  // Puts the limit on the longer side, or on the shorter with LimitSecondary: a flow box of 3000
  // by 1500 swaps its axes only in the second case.
  if (param.LimitSecondary == (flow.Width() >= flow.Height())) std::swap(stock.Along, stock.Across);
  return stock.Shortened(std::max(param.LimitValue, 0.0));
}

double MarginTowards(const TPlateGapRec& margins, TPoint2D direction) {
  if (!margins.DiffGapDist) return margins.GapDist;
  if (direction.X != 0) return direction.X > 0 ? margins.RGapDist : margins.LGapDist;
  return direction.Y > 0 ? margins.TGapDist : margins.BGapDist;
}

}  // namespace

bool AddStock(const std::shared_ptr<INestSpace>& space, const TNsParam& param, double least_margin, TNestJob& job) {
  const TVHPolygonList usable = UsableRegion(*space, least_margin);
  if (usable.empty() || space->GetAmount() < 1) return false;
  const TVHPolygon outline = space->GetOutline();
  TJobSpace entry{space, TPlateRegion(usable), outline.GetBound(), outline.Area()};
  entry.IsCutToLength = CanBeCutToLength(*space, param);

  TStock stock;
  SetFlow(stock, entry, param);
  const TRect2D whole_plate = space->GetPolygons().empty() ? entry.PlateBox : space->GetPolygons().GetBound();
  // The limit is measured on the whole plate, not on this region's share of it.
  stock.Box = entry.Region.Box().Intersection(WithinLimit(stock, whole_plate, param));
  if (stock.Box.AreaAbs() <= 0) return false;
  stock.Area = std::min(usable.Area(), stock.Box.AreaAbs());
  // A sheet that is already a result gets one layout for its whole amount: with an amount of 5,
  // each piece placed on it counts five times.
  stock.Count = space->IsNestResult() ? 1 : space->GetAmount();
  stock.Copies = space->IsNestResult() ? space->GetAmount() : 1;
  entry.FarMargin = std::max(MarginTowards(space->GetPlateParam(), stock.Along), 0.0);

  job.Spaces.push_back(std::move(entry));
  job.Problem.Stocks.push_back(std::move(stock));
  return true;
}

}  // namespace sheetnest

/*
 * Finds plates among loose shapes: the largest curve becomes the outline, and the other shapes are
 * judged as its holes. `DefinePlate` does this for one set of shapes and answers a code, the
 * shapes at fault and those lying outside. `DefinePlates` repeats it from the largest shape down,
 * taking used shapes out of a spatial index until none is left to try. Only a definition without
 * faults carries an outline, and from that outline and its inner shapes `GetNestPlate` then builds
 * a plate of copies.
 */
#include "definition/plate_definition.h"

#include <algorithm>
#include <tuple>

#include "containers/collection.h"
#include "containers/rtree.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/simplify.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kLeastPlateArea = 100;
constexpr double kLeastHoleArea = 0.01;
constexpr double kPlateSimplifying = 0.01;
// Serves both as the gap up to which an outline counts as closed and as the margin around a
// shape's box when its neighbours are looked up.
constexpr double kNeighbourReach = 0.001;

using TShapePtr = std::shared_ptr<TWyxShape>;

/// Sorts the larger shape first, and among equals the one of the smaller handle.
struct TAreaRank {
  // The sign of an area depends on the direction in which a loop runs, so sizes are compared
  // without it.
  explicit TAreaRank(const TWyxShape& shape) : Area(std::abs(shape.GetShape().Area())), Handle(shape.GetHandle()) {}
  // The areas stand crosswise in the two ties to sort downwards while handles sort upwards: area
  // 500 comes before 200, and of two with 200, handle 7 comes before 9.
  bool operator<(const TAreaRank& other) const { return std::tie(other.Area, Handle) < std::tie(Area, other.Handle); }

  double Area;
  int Handle;
};

std::shared_ptr<TWyxCurve> FindOutline(const TWyxShapeList& shapes) {
  std::shared_ptr<TWyxCurve> outline;
  std::optional<TAreaRank> best;
  for (const TShapePtr& shape : shapes) {
    auto* curve = As<TWyxCurve>(shape);
    if (!curve) continue;
    const TAreaRank rank(*curve);
    // Curves without area, such as a straight line, cannot be an outline. If nothing else is there
    // the answer is null.
    if (rank.Area <= 0 || (best && !(rank < *best))) continue;
    best = rank;
    outline = Share(curve);
  }
  return outline;
}

/// Judges the shapes around an outline, one after the other, as its holes.
class THoleChecker {
 public:
  THoleChecker(std::shared_ptr<TWyxCurve> outline, bool skip_outside)
      : FOutline(std::move(outline)), FOutlineLoop(LoopOf(FOutline->GetShape())), FSkipOutside(skip_outside) {
    // Closing it by a chord would make up an edge that the plate may not have.
    if (!FOutline->GetPath().IsClosed(kNeighbourReach)) CountFault(FOutline);
  }

  void Check(const TShapePtr& shape) {
    const TVHPolygon geometry = shape->GetShape();
    if (std::abs(geometry.Area()) < kLeastHoleArea) {
      // A shape this small is reported but is no fault: it does not join the holes, and the plate
      // can still be defined.
      FErrors.Add(shape);
      return;
    }
    TVPolyline2D loop = LoopOf(geometry);
    const TContainment place = TPolygonBasicAlgo::PolyContains(loop, FOutlineLoop);
    // Noted in both modes. If such shapes are not to be skipped, they also count as faults and go
    // on to be checked like holes.
    if (place == TContainment::Apart) FResult.Outside.push_back(shape);
    if (place == TContainment::Apart && FSkipOutside) return;
    if (place != TContainment::Inside) CountFault(shape);
    // Must precede the insertion below, or the shape would find itself in the index.
    CheckAgainstHoles(shape, loop);
    // The number is the position that the shape gets in both `FLoops` and `FResult.Inner`. The two
    // lists must grow together, as `CheckAgainstHoles` uses one number for both.
    FIndex.Insert(static_cast<int>(FLoops.size()), loop.GetBound());
    FLoops.push_back(std::move(loop));
    FResult.Inner.push_back(shape);
  }

  TPlateDefinition Finish() {
    if (FFaultCount > 0 || FHolesNest) {
      FErrors.Add(FOutline);
      // Faults take precedence over nested holes, and their number is in the code: two faulty
      // shapes give `kPlateDefined` + 2. `OutCurve` stays unset then, so `GetNestPlate` answers
      // null.
      FResult.Code = FFaultCount > 0 ? kPlateDefined + FFaultCount : kPlateNestedHoles;
    } else {
      FResult.OutCurve = FOutline;
      FResult.Code = kPlateDefined;
    }
    FResult.Errors = FErrors.ToArray();
    // The result is moved out, so a checker can be finished once.
    return std::move(FResult);
  }

 private:
  /// Seen from the outline's corner, where numbers are most exact.
  [[nodiscard]] TVPolyline2D LoopOf(const TVHPolygon& geometry) const {
    // Only the first loop is taken; any further loops of the shape play no part in the checks.
    TVPolyline2D loop = geometry.front();
    loop.Translate(-FOutline->GetBoundBox().MinPoint());
    return loop;
  }

  void CountFault(const TShapePtr& shape) {
    // A shape already among the errors is not counted again: one that crosses the outline and two
    // holes is one fault.
    if (FErrors.Add(shape)) ++FFaultCount;
  }

  void CheckAgainstHoles(const TShapePtr& shape, const TVPolyline2D& loop) {
    std::vector<int> near = FIndex.Search(loop.GetBound());
    // Puts the hits in the order in which the holes were added, so that the errors do not depend
    // on how the tree returns them.
    std::ranges::sort(near);
    for (const int hole : near) {
      const TContainment place = TPolygonBasicAlgo::PolyContains(loop, FLoops[hole]);
      if (place == TContainment::Crossing) {
        CountFault(shape);
        CountFault(FResult.Inner[hole]);
      } else if (place != TContainment::Apart) {
        FHolesNest = true;
        // Of the two, the one that lies within the other is reported: the new shape, or else the
        // earlier hole that it surrounds.
        FErrors.Add(place == TContainment::Inside ? shape : FResult.Inner[hole]);
      }
    }
  }

  // Must stay declared before `FOutlineLoop`, whose initializer already uses it through `LoopOf`.
  std::shared_ptr<TWyxCurve> FOutline;
  TVPolyline2D FOutlineLoop;
  bool FSkipOutside;
  TVPolyline2DList FLoops;  ///< Of the inner shapes.
  TRTree<int> FIndex;
  TCollection<TShapePtr> FErrors;
  int FFaultCount = 0;
  bool FHolesNest = false;
  TPlateDefinition FResult;
};

TShapePtr CopyForPlate(const TWyxShape& shape, bool raw) {
  const auto* polyline = As<TWyxLwPolyline>(shape);
  const bool is_circle = As<TWyxCircle>(shape) || (polyline && polyline->IsCircle());
  // Circles are cloned so that they stay circles; simplifying would make polylines of them. A
  // shape of which simplifying leaves nothing is cloned as well.
  const TVHPolygon loops = raw || is_circle ? TVHPolygon() : DPSimplify(shape.GetShape(), kPlateSimplifying);
  TShapePtr copy = loops.empty() ? CloneOf(shape) : New<TWyxLwPolyline>(loops.front());
  shape.CopyTechTo(*copy, true);
  // `GetNestPlate` asks the copy whether it is pinned, so the flag has to be carried over to a
  // newly made polyline.
  copy->SetFlagBit(kPinnedBit, shape.GetFlagBit(kPinnedBit));
  copy->SetChannelPort(kNoCutPort);
  if (auto* curve = As<TWyxCurve>(copy)) curve->CheckClosed();
  return copy;
}

void SortByArea(TWyxShapeList& shapes) {
  std::vector<std::pair<TAreaRank, TShapePtr>> ranked;
  // Ranks are worked out once per shape, not in each comparison, since each needs the shape's
  // geometry.
  for (const TShapePtr& shape : shapes) ranked.emplace_back(TAreaRank(*shape), shape);
  std::ranges::stable_sort(ranked, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::ranges::transform(ranked, shapes.begin(), [](const auto& entry) { return entry.second; });
}

}  // namespace

TPlateDefinition TDefinePlateTool::DefinePlate(const TWyxShapeList& shapes, bool skip_outside) {
  TPlateDefinition refusal;
  if (shapes.empty()) return refusal;
  const auto outline = FindOutline(shapes);
  if (!outline || TAreaRank(*outline).Area < kLeastPlateArea) {
    refusal.Code = kPlateTooSmall;
    if (outline) refusal.Errors.push_back(outline);
    return refusal;
  }
  THoleChecker checker(outline, skip_outside);
  for (const TShapePtr& shape : shapes) {
    if (shape != outline) checker.Check(shape);
  }
  return checker.Finish();
}

std::shared_ptr<TWyxNestPlate> TDefinePlateTool::GetNestPlate(const TWyxCurve* outline, const TWyxShapeList& inner,
                                                              bool move_to_origin, bool raw) {
  if (!outline) return nullptr;
  auto plate = New<TWyxNestPlate>();
  const auto update = UpdateScope(plate.get());
  const auto add = [&](const TWyxShape& shape) {
    TShapePtr copy = CopyForPlate(shape, raw);
    // All shapes move by the corner of the original outline, which keeps the holes in place within
    // it. With that corner at (100, 50), a hole at (130, 70) comes to (30, 20). Pinned shapes stay
    // where they are.
    if (move_to_origin && !copy->GetFlagBit(kPinnedBit)) copy->TranslateBy(-outline->GetBoundBox().MinPoint());
    plate->GetShapes().Add(std::move(copy));
  };
  add(*outline);
  for (const TShapePtr& shape : inner) add(*shape);
  return plate;
}

int TDefinePlateResult::DefinePlate(const TWyxShapeList& shapes) {
  FDefinition = TDefinePlateTool::DefinePlate(shapes, false);
  return FDefinition.Code;
}

std::shared_ptr<TWyxNestPlate> TDefinePlateResult::GetNestPlate(bool move_to_origin) const {
  return TDefinePlateTool::GetNestPlate(FDefinition.OutCurve.get(), FDefinition.Inner, move_to_origin, false);
}

std::shared_ptr<TWyxNestPlate> TDefinePlateResult::GetRawNestPlate() const {
  return TDefinePlateTool::GetNestPlate(FDefinition.OutCurve.get(), FDefinition.Inner, true, true);
}

int TDefinePlatesResult::DefinePlates(TWyxShapeList& shapes, bool all_or_report) {
  ClearPlates();
  TRTree<TShapePtr> unused;
  for (const TShapePtr& shape : TCollection<TShapePtr>(shapes)) unused.Insert(shape, shape->GetBoundBox());
  // Reorders the caller's list. Going from large to small, an outline is reached before its holes,
  // which are then used up and not tried as plates themselves.
  SortByArea(shapes);

  int code = kPlateDefined;
  TCollection<TShapePtr> errors;
  for (const TShapePtr& shape : shapes) {
    if (!unused.Contains(shape)) continue;
    // The search goes by bounding boxes, so it can also bring in a neighbour that lies in a corner
    // of the box but outside the outline.
    const TWyxShapeList candidates = unused.Search(shape->GetBoundBox(), kNeighbourReach);
    if (candidates.empty()) continue;
    TPlateDefinition plate = TDefinePlateTool::DefinePlate(candidates, !all_or_report);
    // Everything but the shapes outside is used up, faulty shapes included. Those outside stay in
    // the index and get their own turn.
    for (const TShapePtr& used :
         TCollection<TShapePtr>(candidates).DifferenceTo(TCollection<TShapePtr>(plate.Outside))) {
      unused.Remove(used);
    }
    errors.AddRange(plate.Errors);
    if (plate.Code == kPlateDefined) {
      FPlates.push_back(std::move(plate));
    } else if (plate.Code != kPlateTooSmall || code == kPlateDefined) {
      code = plate.Code;
    }
  }
  if (all_or_report && code == kPlateDefined && !FPlates.empty()) {
    // On success the report mode answers the number of plates and lists their shapes, outlines
    // first. Two plates with three holes in all give 2 and add five shapes, so the list then holds
    // more than errors.
    code = static_cast<int>(FPlates.size());
    for (const TPlateDefinition& plate : FPlates) errors.Add(plate.OutCurve);
    for (const TPlateDefinition& plate : FPlates) errors.AddRange(plate.Inner);
  }
  FErrorShapeList = errors.ToArray();
  return code;
}

int TDefinePlatesResult::CompareByArea(const TWyxShape& a, const TWyxShape& b) {
  const TAreaRank first(a);
  const TAreaRank second(b);
  return first < second ? -1 : static_cast<int>(second < first);
}

void TDefinePlatesResult::ClearPlates() {
  FPlates.clear();
  FErrorShapeList.clear();
}

TWyxNestPlateList TDefinePlatesResult::GetNestPlates(bool move_to_origin) const {
  TWyxNestPlateList plates;
  for (const TPlateDefinition& plate : FPlates) {
    // Each plate is moved by its own outline's corner, so with `move_to_origin` they all come to
    // lie over each other at the origin, pinned shapes aside.
    plates.push_back(TDefinePlateTool::GetNestPlate(plate.OutCurve.get(), plate.Inner, move_to_origin, false));
  }
  return plates;
}

}  // namespace sheetnest

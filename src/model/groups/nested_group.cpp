/*
 * Answers questions about a list of placed parts as a whole, above all its boxes and its common
 * outline. The outline is costly, so GetOutline keeps it together with a stamp for each member and
 * calls CalcOutlineLoop again when the stamps differ. MaintainOrder sorts such a list by another
 * one.
 */
#include "model/groups/nested_group.h"

#include <algorithm>

#include "containers/collection.h"
#include "model/messages.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/simplify.h"

namespace sheetnest {
namespace {

/// Members are grown by this much to be united, so those closer than twice this come to share one outline.
constexpr double kMergeDistance = 0.1;
constexpr double kSimplifyTolerance = 0.1;

// Grows each outline by 0.1, unites them and shrinks the result by the same amount, so the outer
// size stays about the same while narrow gaps close. Members 0.15 apart overlap once grown and
// become one loop; members 0.3 apart stay two. A part whose grown outline is empty is left out.
TVPolyline2DList MergedOutlines(const TNestedPartList& parts) {
  TVPolyline2DList grown;
  for (const auto& part : parts) {
    const TVPolyline2D outline = DPSimplify(part->GetOutline().Sample(kPlacedOutlineTolerance), kSimplifyTolerance);
    TVPolyline2DList loops = TPolyOffsetter::OffsetPolyline(outline, kMergeDistance, TJoinType::Round);
    if (!loops.empty()) grown.push_back(std::move(loops.front()));
  }
  TVPolyline2DList outer_loops = Union(grown);
  // Clockwise loops are holes enclosed by the members; dropping them leaves the outer contours.
  std::erase_if(outer_loops, [](const TVPolyline2D& loop) { return loop.IsClockwise(); });
  return OffsetRegion(outer_loops, -kMergeDistance, TJoinType::Square);
}

// For a bevel part only the live shapes marked as bevel contour count, so its other shapes do not
// widen the box.
TRect2D BoxOf(const TWyxNestedPart& placement) {
  const TWyxNestPart* part = placement.RefPart();
  if (!part || part->GetPartCategory() != pcBevelPart) return placement.GetBoundBox();
  TRect2D box;
  for (const TWyxShape* shape : placement.GetShapes().Live()) {
    if (shape->GetIsBeveLingShape() == kBevelContour) box.Extend(shape->GetBoundBox());
  }
  return box;
}

// The stamps follow the order of the members, so adding, removing or reordering members makes the
// kept outline stale, just as a new change count does.
std::vector<std::pair<std::int64_t, std::int64_t>> StampsOf(const TNestedPartList& parts) {
  std::vector<std::pair<std::int64_t, std::int64_t>> stamps;
  for (const auto& part : parts) stamps.emplace_back(part->GetPartInfo().GetId(), part->GetChangeCount());
  return stamps;
}

}  // namespace

int TWyxNestedGroup::IndexOf(const TWyxShape* part) const {
  const auto found = std::ranges::find_if(*this, [part](const auto& member) { return member.get() == part; });
  return found == end() ? -1 : static_cast<int>(found - begin());
}

void TWyxNestedGroup::SetSelected(bool selected) const {
  for (const auto& member : *this) member->SetSelected(selected);
}

bool TWyxNestedGroup::PosInvalid() const { return std::ranges::any_of(*this, &TWyxNestedPart::GetPosInvalid); }

bool TWyxNestedGroup::HasCompensation() const { return std::ranges::any_of(*this, &TWyxNestedPart::HasCompensation); }

bool TWyxNestedGroup::OutlineHasCompensation() const {
  return std::ranges::any_of(*this, &TWyxNestedPart::OutlineHasCompensation);
}

TRect2D TWyxNestedGroup::GetBoundBox() const {
  TRect2D box;
  for (const auto& member : *this) {
    if (member->IsLive()) box.Extend(BoxOf(*member));
  }
  return box;
}

TRect2D TWyxNestedGroup::GetBoxOfMembers() const {
  TRect2D box;
  for (const auto& member : *this) box.Extend(member->GetBoundBox());
  return box;
}

TGeLoop TWyxNestedGroup::GetOutline() const {
  if (!FOutlineLoop || FOutlineStamps != StampsOf(*this)) CalcOutlineLoop();
  return *FOutlineLoop;
}

// Without any united loop the box of all members serves instead, and an invalid box gives an empty
// loop. The stamps are stored in each case, so a fallback is also kept until a member changes.
void TWyxNestedGroup::CalcOutlineLoop() const {
  if (const TVPolyline2DList islands = MergedOutlines(*this); !islands.empty()) {
    FOutlineLoop = TGeLoop::FromPoints(islands.front());
  } else {
    CmdLogln(SuNestEntity9);
    const TRect2D box = GetBoxOfMembers();
    FOutlineLoop = box.IsValid() ? TGeLoop::FromPoints(TVPolyline2D::FromRect(box)) : TGeLoop();
  }
  FOutlineStamps = StampsOf(*this);
}

// Walks the reference and picks the parts that are still pending: a group C, A with the reference
// A, B, C becomes A, C. The exception is thrown before the swap, so a failed call leaves the group
// as it was.
void MaintainOrder(TWyxNestedGroup& group, const TWyxNestedGroup& reference) {
  TCollection<const TWyxNestedPart*> pending;
  for (const auto& member : group) pending.Add(member.get());
  TNestedPartList ordered;
  for (auto next = reference.begin(); next != reference.end() && !pending.IsEmpty(); ++next) {
    if (pending.Remove(next->get())) ordered.push_back(*next);
  }
  if (!pending.IsEmpty()) throw EListError("The reference lacks a member of the group.");
  // Only the list is exchanged. The group keeps its type and its stored outline, which the stamps
  // show to be stale if the order has changed.
  group.swap(ordered);
}

}  // namespace sheetnest

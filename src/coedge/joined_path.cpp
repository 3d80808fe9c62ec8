#include "coedge/joined_path.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "coedge/coedge_search.h"
#include "coedge/shared_contour.h"
#include "model/groups/part_group_node.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

/// What the beam follows for one step of the cutting order.
using TStep = TWyxShapeList;

TStep CopyAsCut(const TWyxShapes& shapes) {
  TStep copies;
  for (const TWyxShape* shape : shapes.LiveInCutOrder()) {
    if (const auto* curve = As<TWyxCurve>(shape)) {
      std::ranges::copy(curve->CompensationPockets(), std::back_inserter(copies));
    }
    copies.push_back(CloneOf(shape->GetCompensationShapeIfExist()));
  }
  return copies;
}

/// A group node counts once, and not at all when it is `taken` already.
std::vector<TStep> GetPartsShapes(const TNestedPartList& parts, std::unordered_set<const TGsNode*>& taken) {
  std::vector<TStep> steps;
  for (const auto& part : parts) {
    auto* node = As<TGsPartGroupNode>(part->GetNode());
    // The path of an erased node would still cut a member that has gone.
    if (!node || node->IsErased()) {
      steps.push_back(CopyAsCut(part->GetShapes()));
    } else if (taken.insert(node).second) {
      steps.push_back(CopyAsCut(node->GetConstPath()));
    }
  }
  return steps;
}

/// Steps, of which each leaves to the earlier ones the edges that it shares with them.
class TPathJoiner {
 public:
  explicit TPathJoiner(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    TWyxShapeList probes;
    for (const TStep& step : FSteps) probes.push_back(MakeProbe(step));
    for (const TCoedgeResults& edges : FindCoedgesWithEarlier(probes)) {
      for (const TCoedgeResult& edge : edges) {
        FContourOfProbe.at(edge.CurveA.get())->Yield(edge);
        FContourOfProbe.at(edge.CurveB.get())->Keep(edge);
      }
    }
  }

  void AppendSteps(std::size_t from, std::size_t to, bool fast_pierce, TWyxShapes& path) const {
    for (std::size_t i = from; i < to; ++i) {
      for (const auto& shape : FSteps[i]) {
        const auto contour = FContours.find(shape.get());
        if (contour == FContours.end()) {
          path.Hold(shape);
          continue;
        }
        for (auto& piece : contour->second.Remainder(fast_pierce)) path.Hold(std::move(piece));
      }
    }
  }

 private:
  /// An insert in which the collectors see the step's cuts. All are marked as outlines, because one stroke of a
  /// group's path may run along the inside and the outside of the group.
  std::shared_ptr<TWyxInsert> MakeProbe(const TStep& step) {
    const auto block = New<TWyxBlock>();
    std::vector<TSharedContour*> contours;
    {
      const auto update = UpdateScope(block.get());
      for (const auto& shape : step) {
        auto* curve = As<TWyxCurve>(shape);
        if (!curve || IsUncutPort(curve->GetChannelPort())) continue;
        contours.push_back(&FContours.try_emplace(curve, Share(curve)).first->second);
        const auto outline = CloneOf(*curve);
        outline->SetToolCompensation(0, 0, kCompensateNone);
        outline->SetIsFill(true);
        outline->SetKind(kOutlineKind);
        block->GetShapes().Add(outline);
      }
    }
    auto probe = block->NewInsert(Org2D, 0);
    for (int i = 0; i < std::ssize(contours); ++i) FContourOfProbe[&probe->GetShapes()[i]] = contours[i];
    return probe;
  }

  std::vector<TStep> FSteps;
  std::unordered_map<const TWyxShape*, TSharedContour> FContours;
  std::unordered_map<const TWyxShape*, TSharedContour*> FContourOfProbe;
};

}  // namespace

TWyxShapes GeneratePathDefault(const TNestedPartList& existing_parts, const TNestedPartList& new_parts,
                               bool existing_first) {
  // A node with members on both sides is new, and must not bring its path twice.
  std::unordered_set<const TGsNode*> taken;
  std::vector<TStep> steps = GetPartsShapes(new_parts, taken);
  TStep existing;
  for (const TStep& step : GetPartsShapes(existing_parts, taken)) std::ranges::copy(step, std::back_inserter(existing));
  steps.insert(steps.begin(), std::move(existing));

  const std::size_t step_count = steps.size();
  const TPathJoiner joiner(std::move(steps));
  TWyxShapes path;
  if (existing_first) joiner.AppendSteps(0, 1, false, path);
  joiner.AppendSteps(1, step_count, existing_first, path);
  if (!existing_first) joiner.AppendSteps(0, 1, false, path);
  return path;
}

}  // namespace sheetnest

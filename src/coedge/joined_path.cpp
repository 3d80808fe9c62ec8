#include "coedge/joined_path.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "coedge/coedge_search.h"
#include "coedge/shared_contour.h"
#include "model/groups/part_group_node.h"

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

/// An insert in which the collectors see one curve, as an outline: a stroke of a group's path may run along the inside
/// and the outside of the group alike.
std::shared_ptr<TWyxInsert> ProbeOf(const TWyxCurve& curve) {
  const auto outline = CloneOf(curve);
  outline->SetIsFill(true);
  outline->SetKind(kOutlineKind);
  outline->SetToolCompensation(0, 0, kCompensateNone);
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(outline);
  return block->NewInsert(Org2D, 0);
}

/// Lets each step leave to the earlier ones the edges that it shares with them.
class TPathJoiner {
 public:
  void Add(const TStep& step) {
    TWyxShapeList probes;
    for (const auto& shape : step) {
      auto* curve = As<TWyxCurve>(shape);
      if (!curve || IsUncutPort(curve->GetChannelPort())) continue;
      TSharedContour& contour = FContours.try_emplace(curve, Share(curve)).first->second;
      const auto& probe = probes.emplace_back(ProbeOf(*curve));
      FContourOfProbe[probe] = &contour;
      for (const TCoedgeResult& edge : FEarlier.FindCoedges(probe)) {
        contour.Yield(edge);
        FContourOfProbe.at(edge.ShapeB)->Keep(edge);
      }
    }
    for (const auto& probe : probes) FEarlier.Add(probe);
  }

  /// Appends what is left of a step, once all have been added.
  void AppendTo(TWyxShapes& path, const TStep& step, bool fast_pierce) const {
    for (const auto& shape : step) {
      const auto contour = FContours.find(shape.get());
      if (contour == FContours.end()) {
        path.Hold(shape);
        continue;
      }
      for (auto& piece : contour->second.Remainder(fast_pierce)) path.Hold(std::move(piece));
    }
  }

 private:
  TCoedgeIndex FEarlier;
  std::unordered_map<const TWyxShape*, TSharedContour> FContours;
  std::unordered_map<std::shared_ptr<TWyxShape>, TSharedContour*> FContourOfProbe;
};

}  // namespace

TWyxShapes GeneratePathDefault(const TNestedPartList& existing_parts, const TNestedPartList& new_parts,
                               bool existing_first) {
  // A node with members on both sides is new, and must not bring its path twice.
  std::unordered_set<const TGsNode*> taken;
  const std::vector<TStep> steps = GetPartsShapes(new_parts, taken);
  // Existing parts that touch without sharing a node were each cut whole; in the group each such edge is cut once,
  // so every existing node or single part is a step of its own.
  const std::vector<TStep> existing = GetPartsShapes(existing_parts, taken);

  TPathJoiner joiner;
  for (const TStep& step : existing) joiner.Add(step);
  for (const TStep& step : steps) joiner.Add(step);
  TWyxShapes path;
  const auto append_existing = [&] {
    for (const TStep& step : existing) joiner.AppendTo(path, step, false);
  };
  if (existing_first) append_existing();
  for (const TStep& step : steps) joiner.AppendTo(path, step, existing_first);
  if (!existing_first) append_existing();
  return path;
}

}  // namespace sheetnest

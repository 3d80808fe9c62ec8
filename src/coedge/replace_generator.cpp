/*
 * Rebuilds the cut groups around changed parts and records each rebuilding so that it can be
 * switched back and forth. AddGroup finds clusters of parts joined by shared edges, then takes
 * them one by one through overlap and collision tests, ordering, path and new group node. Partner
 * relations gather in FNewCoedgeRelations during the search, are stripped from the sheet cluster
 * by cluster, and are copied back when AddGroup is left. Undo and Redo replay recorded nodes and
 * marks without calculating a path.
 */
#include "coedge/replace_generator.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

#include "coedge/cluster_collision.h"
#include "coedge/coedge_generator.h"
#include "coedge/coedge_search.h"
#include "model/messages.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

constexpr int kProgressFontSize = 50;
constexpr TColor kProgressColor = 0xFFFFFF;
constexpr TColor kProgressBackground = 0x20000000;

// The member pointers choose the old or the new half of each record, so Undo and Redo share this
// code.
void Apply(const std::vector<TChangePartNode>& changes, std::shared_ptr<TGsNode> TChangePartNode::*node,
           bool TChangePartNode::*pos_invalid) {
  TPartNodeDict nodes;
  for (const TChangePartNode& change : changes) {
    change.Part->SetPosInvalid(change.*pos_invalid);
    nodes.Add(change.Part, change.*node);
  }
  SwitchNodes(nodes);
}

/// Copies the relations that hold among the members.
void CopyRelationsAmong(const TNestedPartList& members, const TCoedgeRelationRecorder& from,
                        TCoedgeRelationRecorder& to) {
  const std::unordered_set<std::shared_ptr<TWyxNestedPart>> among(members.begin(), members.end());
  for (const auto& member : members) {
    for (const auto& partner : from.GetOriCoedgeRelation(*member)) {
      if (among.contains(partner)) to.AddRelation(member.get(), partner.get());
    }
  }
}

}  // namespace

void TReplaceNestPartGenerator::AddGroup(const TWyxNestedGroup& changed) {
  if (FCADView) FCADView->DrawText(SReCalcPath, kProgressFontSize, kProgressColor, kProgressBackground);
  // Declared before the search, so it also runs when a path throws: clusters regrouped up to then
  // have had their relations removed from the sheet and need them back.
  const TScopeExit record([this] { FNewCoedgeRelations.CopyRelation(nullptr, FNestResult.GetCoedgeRelation()); });
  const auto clusters = FindClusters(changed);
  for (const auto& part : changed) {
    // Regroup judges the parts of a cluster anew; a part without shared edges reaches no cluster,
    // so its present mark decides.
    if (part->GetPosInvalid() && clusters.QueryGroup(part) < 0) FErrorGroup.push_back(part);
  }
  const TPartSet changed_set(changed);
  for (const TNestedPartList& cluster : clusters.Groups()) Regroup(TWyxNestedGroup(cluster), changed_set);
}

TGroupSet<std::shared_ptr<TWyxNestedPart>> TReplaceNestPartGenerator::FindClusters(const TWyxNestedGroup& changed) {
  TCoedgeIndex placed;
  for (TWyxNestedPart* part : FNestResult.GetNestedParts()) placed.Add(Share(part));

  TGroupSet<std::shared_ptr<TWyxNestedPart>> clusters;
  // A node is replaced as a whole, so each part brings along all that is cut with it.
  const auto enter = [&](const std::shared_ptr<TWyxNestedPart>& part) {
    if (clusters.QueryGroup(part) >= 0) return;
    const TNestedPartList members = PartsCutWith(*part);
    // Regroup removes every member from the sheet's relations, unmoved ones too, so the relations
    // inside an existing group are saved here first.
    CopyRelationsAmong(members, FNestResult.GetCoedgeRelation(), FNewCoedgeRelations);
    clusters.AddGroup(members);
  };
  for (const auto& part : changed) {
    if (part->IsErased()) continue;
    for (const TCoedgeResult& edge : placed.FindCoedges(part)) {
      const auto neighbour = Share(As<TWyxNestedPart>(edge.ShapeB));
      // Both must be entered before they are joined, or QueryGroup would find them and their
      // companions would stay behind. If P touches A, and A is cut with B, the groups {P} and {A,
      // B} become {P, A, B}.
      enter(part);
      enter(neighbour);
      clusters.AddGroup({part, neighbour});
      FNewCoedgeRelations.AddRelation(part.get(), neighbour.get());
    }
  }
  return clusters;
}

void TReplaceNestPartGenerator::Regroup(TWyxNestedGroup cluster, const TPartSet& changed) {
  const auto update = UpdateScope(FCADView ? FCADView->GetDocument() : nullptr);
  const bool overlaps = CalcClippedWithSelf(cluster, changed, FNestResult);
  const bool collides = !overlaps && CalcClipped(cluster, changed, FNestResult, FGap);
  std::vector<TChangePartNode> changes;
  for (const auto& part : cluster) {
    const bool was_invalid = part->GetPosInvalid();
    const auto node = Share(part->GetNode());
    changes.push_back({part, was_invalid, overlaps ? was_invalid : collides, node, node});
  }
  if (!overlaps) {
    SortByGsNode(cluster);
    // No node or mark has been switched yet, so an exception from the path leaves this cluster
    // unrecorded for Undo.
    const TWyxShapes path = CalcCoedgePath(cluster);
    const TGsNode* place = ReplacedOrSelf(*cluster.front()).GetNode();
    const auto node = TGsPartGroupNode::CreateGroup(std::move(cluster));
    // The new node goes in while the old one still marks the place; the old nodes are erased only
    // afterwards.
    AddNodeBefore(FNestResult.GetTopNode(), node, place);
    node->SetPath(path, false);
    for (TChangePartNode& change : changes) {
      if (change.OriNode) change.OriNode->Erase();
      change.NewNode = node;
    }
  }
  TCoedgeRelationRecorder& relations = FNestResult.GetCoedgeRelation();
  for (const TChangePartNode& change : changes) {
    change.Part->SetPosInvalid(change.NewPosInvalid);
    if (change.NewPosInvalid) FErrorGroup.push_back(change.Part);
    // Invalid parts of an overlapping cluster lose their new relations too; those of a group that
    // merely collides keep them, since the group exists.
    if (change.NewPosInvalid && overlaps) FNewCoedgeRelations.RemovePart(*change.Part);
    // The partners that still count come back from the new relations.
    relations.RemovePart(*change.Part);
    relations.AddSinglePart(*change.Part);
  }
  FChangePratNodeList.push_back(std::move(changes));
}

TWyxNestedPart& TReplaceNestPartGenerator::ReplacedOrSelf(TWyxNestedPart& placement) const {
  const auto* replaced = FPartOriNode ? FPartOriNode->TryGetValue(&placement) : nullptr;
  return replaced && *replaced ? **replaced : placement;
}

void TReplaceNestPartGenerator::SortByGsNode(TWyxNestedGroup& cluster) const {
  using TPositions = std::unordered_map<const TWyxNestedPart*, int>;
  // A member ranks by its node's number in the sheet, then by its place in that node's group. With
  // a group X, Y as node 4 and a lone Z as node 7, the ranks are (4,0), (4,1) and (7,0).
  std::unordered_map<const TGsNode*, TPositions> positions_in;
  std::unordered_map<std::shared_ptr<TWyxNestedPart>, std::pair<int, int>> ranks;
  for (const auto& member : cluster) {
    TWyxNestedPart& part = ReplacedOrSelf(*member);
    const auto* former = FPartOriNode && FCoedgeInfluenceGenerator
                             ? FCoedgeInfluenceGenerator->GetOriNodeDict().TryGetValue(Share(part))
                             : nullptr;
    const TGsNode* node = former ? former->get() : part.GetNode();
    TPositions& positions = positions_in[node];
    if (const auto* group_node = As<TGsPartGroupNode>(node); group_node && positions.empty()) {
      for (const auto& listed : group_node->GetGroup()) positions.emplace(listed.get(), std::ssize(positions));
    }
    ranks[member] = {FNestResult.GetTopNode().GetNodeID(node), positions[&part]};
  }
  std::ranges::stable_sort(cluster, {}, [&ranks](const auto& member) { return ranks.at(member); });
}

TWyxShapes TReplaceNestPartGenerator::CalcCoedgePath(const TWyxNestedGroup& group) {
  // The flag is cleared before asking, so one request serves all later clusters until it is set
  // again; without a host the present settings are used.
  if (std::exchange(FIsNeedCoedgeForm, false)) {
    if (const auto host = AppSys().Supports<ICoedgePathSettings>()) {
      host->AskPathSettings(FCADView, "0", FCoedgeNoCmdParam);
    }
  }
  TWyxShapes path;
  const std::uint8_t status = TCoedgeGenerator().GenerateCoedgePath(group.ToShapeList(), FCoedgeNoCmdParam.PathStyle,
                                                                    FCoedgeNoCmdParam.CoedgeParam, path);
  // A failing status only sets the flag, which then stays set; the path is returned even so, and
  // Regroup uses it.
  FErrorBool = FErrorBool || IsFailedPath(status) || status == kPathRejected;
  return path;
}

void TReplaceNestPartGenerator::Undo() {
  // A later entry may start from a node that an earlier one created, so they are taken back last
  // to first.
  for (const auto& changes : std::views::reverse(FChangePratNodeList)) {
    Apply(changes, &TChangePartNode::OriNode, &TChangePartNode::OriPosInvalid);
  }
}

void TReplaceNestPartGenerator::Redo() {
  for (const auto& changes : FChangePratNodeList) {
    Apply(changes, &TChangePartNode::NewNode, &TChangePartNode::NewPosInvalid);
  }
  FNewCoedgeRelations.CopyRelation(nullptr, FNestResult.GetCoedgeRelation());
}

}  // namespace sheetnest

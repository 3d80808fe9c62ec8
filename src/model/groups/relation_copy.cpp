/*
 * Carries shared-edge relations, group nodes and cutting paths from one arrangement to an
 * identical one. Members correspond by index, so most steps first map parts to positions and then
 * work on the positions. `MaintainOriCoedgeRelation` runs the whole sequence: it records the
 * relations, gathers the copies into clusters, gives each cluster a group node in the sheet's
 * order, and finally copies the paths. Each step reads what the one before it left, so their order
 * matters.
 */
#include "model/groups/relation_copy.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "model/parts/origin_part.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

using TPositions = std::unordered_map<const TWyxNestedPart*, int>;

// A part that is listed twice keeps its first position, since `emplace` does not overwrite.
TPositions PositionsIn(const TWyxNestedGroup& group) {
  TPositions positions;
  for (int i = 0; i < std::ssize(group); ++i) positions.emplace(group[i].get(), i);
  return positions;
}

/// Where the members that have a position stand, in rising order.
std::vector<int> SortedPositions(const TWyxNestedGroup& members, const TPositions& positions) {
  std::vector<int> found;
  for (const auto& member : members) {
    if (const auto position = positions.find(member.get()); position != positions.end()) {
      found.push_back(position->second);
    }
  }
  // Sorting makes the result follow the group that the positions come from, not the order in which
  // the members were handed in.
  std::ranges::sort(found);
  return found;
}

void CopyPath(TGsPartGroupNode& from, TGsPartGroupNode& to, const TWyxNestedPart& original, const TWyxNestedPart& copy,
              bool mirrored) {
  const TMatrix2D transform = PlacementTransform(original, copy, mirrored);
  TWyxShapes path;
  from.GetConstPath().CopyShapesAndNodesTo(path);
  for (const auto& shape : path) {
    if (mirrored && IsLabelText(*shape)) {
      // The reflected clone only shows where the label has to lie. The label itself is carried
      // over without the reflection and then shifted until the lower corners of both boxes meet:
      // with corners at (120, 40) and (90, 40) it moves by (30, 0).
      const auto reflected = CloneOf(*shape)->TransformBy(transform);
      shape->Transform(PlacementTransform(original, copy, false));
      shape->TranslateBy(reflected->GetBoundBox().MinPoint() - shape->GetBoundBox().MinPoint());
    } else {
      shape->Transform(transform);
    }
  }
  to.SetPath(path, false);
}

/// The parts that the members' group nodes cut besides them, in their order. They may share edges with the members,
/// which their own path would cut a second time, so they stay cut with them.
TWyxNestedGroup OthersCutWith(const TWyxNestedGroup& members) {
  const TPositions taken = PositionsIn(members);
  TWyxNestedGroup others;
  std::unordered_set<const TWyxNestedPart*> met;
  for (const auto& member : members) {
    const auto* group = As<TGsPartGroupNode>(member->GetNode());
    if (!group || !group->IsLive()) continue;
    for (const auto& other : group->GetGroup()) {
      // A part listed in the group counts only while this group is still its node. `met` keeps it
      // from being added again when several members share the group.
      if (other->GetNode() == group && !taken.contains(other.get()) && met.insert(other.get()).second) {
        others.push_back(other);
      }
    }
  }
  return others;
}

/// The sets of two or more copies that are to be cut together: copies whose originals are related, and copies whose
/// originals one live group node cuts, whether a relation between them is still recorded or not. Each set keeps the
/// order of `copies`.
std::vector<TWyxNestedGroup> ClustersOfCopies(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                                              const TCoedgeRelationRecorder& copy_relations) {
  // A union-find over the positions in `copies`: `root` leads from each position towards the
  // representative of its set.
  std::vector<int> root(copies.size());
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&root](int i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  // The lower root wins, so a set is represented by its earliest copy. If 1 and 3 are related and
  // one node cuts the originals of 3 and 4, both 3 and 4 end at root 1, and the cluster is 1, 3,
  // 4.
  const auto join = [&](int a, int b) { root[std::max(find(a), find(b))] = std::min(find(a), find(b)); };
  const TPositions positions = PositionsIn(copies);
  for (const TWyxNestedGroup& cluster : FindCoedgeClusters(copies, copy_relations)) {
    for (const auto& member : cluster) join(positions.at(cluster.front().get()), positions.at(member.get()));
  }
  std::unordered_map<const TGsNode*, int> first_cut_by;
  // The index serves for originals and copies alike, so both lists must have the same length. The
  // caller has made sure of that through `CopyCoedgeRelations`.
  for (int i = 0; i < std::ssize(originals); ++i) {
    const auto* node = As<TGsPartGroupNode>(originals[i]->GetNode());
    if (!node || !node->IsLive()) continue;
    if (const auto [first, fresh] = first_cut_by.emplace(node, i); !fresh) join(first->second, i);
  }
  std::vector<TWyxNestedGroup> clusters(copies.size());
  for (int i = 0; i < std::ssize(copies); ++i) clusters[find(i)].push_back(copies[i]);
  std::erase_if(clusters, [](const TWyxNestedGroup& cluster) { return cluster.size() < 2; });
  return clusters;
}

/// Whether `to` cuts the copies of exactly the parts that `from` cuts, so that the one's path fits the other.
bool CutsTheCopiesOf(const TGsPartGroupNode& from, const TGsPartGroupNode& to, const TWyxNestedGroup& originals,
                     const TWyxNestedGroup& copies) {
  // The sizes differ, for example, when `OthersCutWith` has brought further parts into the new
  // node. With equal sizes it is enough to look for each member's copy in `to`.
  if (from.GetGroup().size() != to.GetGroup().size()) return false;
  const TPositions positions = PositionsIn(originals);
  return std::ranges::all_of(from.GetGroup(), [&](const auto& member) {
    const auto position = positions.find(member.get());
    // A member outside `originals` has no copy, so a path that cuts it cannot be taken over.
    return position != positions.end() && to.GetGroup().Contains(copies[position->second].get());
  });
}

void InsertGroupNode(TWyxNestedGroup members, TGsTopNode& order) {
  // The others must be collected before the former nodes are erased below, because a group that is
  // no longer live is passed over.
  const TWyxNestedGroup others = OthersCutWith(members);
  members.insert(members.end(), others.begin(), others.end());
  // Starting from the count leaves the new node last when no member had a place in the order. With
  // former places 5, 2 and 7 the earliest is 2, and the node goes behind the one at 1.
  int earliest = order.GetSubCount();
  for (const auto& member : members) {
    TGsNode* former = member->GetNode();
    if (!former) continue;
    former->Erase();
    if (const int position = order.GetNodeID(former); position >= 0) earliest = std::min(earliest, position);
  }
  const auto node = TGsPartGroupNode::CreateGroup(std::move(members));
  order.Add(node);
  order.MoveAfter(*node, earliest > 0 ? &order.GetSubNode(earliest - 1) : nullptr);
}

}  // namespace

// Only the lengths are compared. That equal indices stand for the same part is up to the caller.
void CheckCorrespond(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies) {
  if (originals.size() != copies.size()) throw EListError("The two arrangements differ in their number of parts.");
}

// Goes back from the original placement into the part's own coordinates, reflects there if needed,
// and then applies the copy's placement. Without turns, an original at (100, 0) and a copy at (0,
// 50) take the point (110, 5) to (10, 5) and on to (10, 55). The reflection has to come in
// between, as it belongs to the part and not to the sheet.
TMatrix2D PlacementTransform(const TWyxNestedPart& original, const TWyxNestedPart& copy, bool mirrored) {
  TMatrix2D transform = original.GetBlockTransformInv();
  if (const TWyxNestPart* part = copy.RefPart(); mirrored && part) transform.Multiply(MirrorMatrixOf(*part));
  return transform.Multiply(copy.GetBlockTransform());
}

void CopyCoedgeRelations(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                         const TCoedgeRelationRecorder& original_relations, TCoedgeRelationRecorder& copy_relations) {
  CheckCorrespond(originals, copies);
  const TPositions positions = PositionsIn(originals);
  for (int i = static_cast<int>(originals.size()) - 1; i > 0; --i) {
    for (const int partner : SortedPositions(original_relations.GetOriCoedgeRelation(*originals[i]), positions)) {
      // Each pair is taken from its later member, so that it is not recorded again from the other
      // side. Relations 0-2 and 1-2 are both added at index 2. Partners outside `originals` have
      // no position and drop out.
      if (partner < i) copy_relations.AddRelation(copies[i].get(), copies[partner].get());
    }
  }
}

std::vector<TWyxNestedGroup> FindCoedgeClusters(const TWyxNestedGroup& parts,
                                                const TCoedgeRelationRecorder& relations) {
  const TPositions positions = PositionsIn(parts);
  std::vector<bool> visited(parts.size());
  std::vector<TWyxNestedGroup> clusters;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (visited[i]) continue;
    TWyxNestedGroup cluster;
    // The recorder's group may reach beyond `parts`; what lies outside is left out, and a part
    // that then remains alone forms no cluster. Marking the positions keeps the same cluster from
    // being found again through its other members.
    for (const int position : SortedPositions(relations.GetCoedgeGroup(*parts[i]), positions)) {
      visited[position] = true;
      cluster.push_back(parts[position]);
    }
    if (cluster.size() > 1) clusters.push_back(std::move(cluster));
  }
  return clusters;
}

std::vector<TGsNode*> CopyGroupPaths(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies, bool mirrored) {
  CheckCorrespond(originals, copies);
  std::vector<TGsNode*> met;
  std::unordered_set<const TGsNode*> copied;
  for (int i = static_cast<int>(originals.size()) - 1; i >= 0; --i) {
    auto* from = As<TGsPartGroupNode>(originals[i]->GetNode());
    auto* to = As<TGsPartGroupNode>(copies[i]->GetNode());
    if (!from || !to || copied.contains(from)) continue;
    met.push_back(from);
    // Only a copied path marks the node as done, so another of its parts may still lead to a node
    // that fits. Until then the node is met again through each such part and can stand in the
    // answer more than once.
    if (!CutsTheCopiesOf(*from, *to, originals, copies)) continue;
    // One pair of placements is enough to carry the whole path, as the two arrangements are
    // identical.
    CopyPath(*from, *to, *originals[i], *copies[i], mirrored);
    copied.insert(from);
  }
  return met;
}

void TCopyCoedgeRelation::MaintainOriCoedgeRelation(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                                                    const TCoedgeRelationRecorder& original_relations,
                                                    TCoedgeRelationRecorder& copy_relations, TWyxNestResult& sheet,
                                                    bool mirrored, std::vector<TGsNode*>* original_nodes) {
  // The lengths are checked in here before anything is recorded, so lists that do not correspond
  // leave the sheet unchanged.
  CopyCoedgeRelations(originals, copies, original_relations, sheet.GetCoedgeRelation());
  CopyCoedgeRelations(originals, copies, original_relations, copy_relations);
  for (TWyxNestedGroup& cluster : ClustersOfCopies(originals, copies, copy_relations)) {
    InsertGroupNode(std::move(cluster), sheet.GetTopNode());
  }
  // The paths come last because they are given to the group nodes that the copies have by now.
  const std::vector<TGsNode*> met = CopyGroupPaths(originals, copies, mirrored);
  // The nodes are appended, so what the caller already collected there is kept.
  if (original_nodes) original_nodes->insert(original_nodes->end(), met.begin(), met.end());
}

}  // namespace sheetnest

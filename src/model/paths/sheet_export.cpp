/*
 * Exports a sheet as paths in cutting order and derives cut geometry from it. Without a cut order
 * each shape exports itself. Otherwise the order's nodes and the unordered shapes become one list
 * of steps, which is cut into a leading run of cut-up lines, a middle and a trailing run. Each run
 * becomes one block with one insert, while the middle goes out node by node. The other two methods
 * draw the exported strokes, and walk the same order up to a node to find what has been cut away
 * by then.
 */
#include <algorithm>
#include <span>
#include <unordered_set>

#include "model/groups/part_group_node.h"
#include "model/paths/nest_insert.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"

namespace sheetnest {
namespace {

constexpr int kNoSerial = -1;

// A node without a shape of its own, such as a group, does not count as a cut-up line and so ends
// a run.
bool IsCutupNode(const TGsNode* node) { return node->GetRefShape() && node->GetRefShape()->GetIsCutupLine(); }

// Plain curves and fly-scan inserts go straight into the paths. Other inserts, and nodes that have
// no shape of their own, are wrapped in a block.
bool NeedsBlock(const TGsNode& node) {
  const auto* insert = As<TWyxInsert>(node.GetRefShape());
  return !node.GetRefShape() || (insert && !insert->IsFlyScan());
}

/// A placement without a part has nothing to cut.
bool IsExportable(const TGsNode& node) {
  const auto* placement = As<TWyxNestedPart>(node.GetRefShape());
  return node.CanExport(0) && (!placement || placement->RefPart());
}

/// The nodes of the order, then a passing one for each shape that has none.
std::vector<std::shared_ptr<TGsNode>> StepsOf(const TWyxShapes& shapes) {
  std::vector<std::shared_ptr<TGsNode>> steps = shapes.GetTopNode().SubNodes();
  // A step may name a shape that does not itself answer a node, so both directions are checked.
  // Otherwise such a shape would get a second step and be exported twice.
  std::unordered_set<const TWyxShape*> with_own_node;
  for (const auto& step : steps) with_own_node.insert(step->GetRefShape());
  for (TWyxShape* shape : shapes.Live()) {
    if (!shape->GetNode() && !with_own_node.contains(shape)) steps.push_back(New<TGsShapeNode>(Share(shape)));
  }
  return steps;
}

// The block goes into the table before the local pointer ends, because the answered reference
// relies on the table to keep the block alive. A fresh GUID as its name avoids a clash with blocks
// that are already there.
TWyxBlock& ExportIntoBlock(std::span<TGsNode* const> nodes, TWyxCADBlockTable& blocks) {
  const auto block = New<TWyxCADBlock>();
  block->SetName(GUIDToString(CreateGUID()));
  blocks.Add(block);
  for (TGsNode* node : nodes) node->ExportPathTo(block->GetShapes(), false);
  return *block;
}

std::shared_ptr<TWyxCADInsert> InsertFor(TWyxBlock& block, const TWyxNestedPart* placement) {
  if (!placement) return block.NewInsert<TWyxCADInsert>(Org2D, 0);
  auto insert = block.NewInsert<TNestInsert>(Org2D, 0);
  const TWyxNestedPartInfo& info = placement->GetPartInfo();
  // A part with an origin is reported under the origin's handle, so copies of one part lead back
  // to the same one.
  const TWyxNestPart* origin = info.Part()->GetOrigin();
  insert->FNestedPartHandle = (origin ? origin : info.Part())->GetHandle();
  insert->FNestedPartTrans = info.GetTrans();
  insert->FNestedPartRotation = info.GetRadian();
  insert->FIsMirrorPart = info.IsMirrorPart();
  return insert;
}

void ExportNode(TGsNode* node, TWyxShapes& paths, TWyxCADBlockTable& blocks) {
  if (!NeedsBlock(*node)) return node->ExportPathTo(paths, false);
  const auto insert = InsertFor(ExportIntoBlock({&node, 1}, blocks), As<TWyxNestedPart>(node->GetRefShape()));
  insert->SetSerial(kNoSerial);
  paths.Add(insert);
}

void ExportCutupGroup(std::span<TGsNode* const> nodes, TWyxShapes& paths, TWyxCADBlockTable& blocks) {
  if (!nodes.empty()) paths.Add(InsertFor(ExportIntoBlock(nodes, blocks), nullptr));
}

// Adds one outline per placed part. A nested group is followed down to its members, so a group of
// two adds two. A null placement is accepted and adds nothing.
void AddHole(const TWyxNestedPart* placement, TVHPolygon& plate) {
  if (!placement || !placement->RefPart() || placement->RefPart()->GetShape().empty()) return;
  if (const auto* item = As<TWyxNestedGroupParts>(placement)) {
    for (const auto& member : item->GetGroup()) AddHole(member.get(), plate);
  } else if (const TVHPolygon shape = placement->GetShape(); !shape.empty()) {
    plate.push_back(shape.front());
  }
}

}  // namespace

void TWyxNestResult::ExportPathTo(TWyxShapes& paths, TWyxCADBlockTable& blocks, bool selected_only) {
  if (!GetShapes().GetHasCutOrder()) {
    for (const auto& shape : GetShapes()) {
      if ((!selected_only || shape->GetSelected()) && shape->CanExport(0)) shape->ExportPathTo(paths);
    }
    return;
  }
  paths.SetHasCutOrder(false);
  // Must outlive `nodes`, which holds bare pointers, because the passing nodes may have no other
  // owner.
  const auto steps = StepsOf(GetShapes());
  std::vector<TGsNode*> nodes;
  for (const auto& node : steps) {
    if (IsExportable(*node)) nodes.push_back(node.get());
  }
  // For steps C C P C P C, with C a cut-up line, `first` is 2 and `last` is 5, so the C between
  // the parts is exported singly in its turn. When all are cut-up lines the backward search stops
  // at `first`, both ends meet at the end of the list, and the second run is empty instead of
  // repeating the first.
  const auto first = std::ranges::find_if_not(nodes, IsCutupNode);
  const auto last = std::find_if_not(nodes.rbegin(), std::make_reverse_iterator(first), IsCutupNode).base();

  ExportCutupGroup({nodes.begin(), first}, paths, blocks);
  for (TGsNode* node : std::span(first, last)) {
    if (!selected_only || node->GetSelected()) ExportNode(node, paths, blocks);
  }
  ExportCutupGroup({last, nodes.end()}, paths, blocks);
}

TLABPolylineList TWyxNestResult::CalcCutPaths() {
  TWyxShapes paths;
  ExportPathTo(paths, false);
  TGeoGeometry geometry;
  for (const TWyxShape* shape : paths.Live()) shape->Draw(geometry, true);
  // A member of a local object is not moved implicitly, so without the move the strokes would be
  // copied.
  return std::move(geometry.Paths);
}

TVHPolygon TWyxNestResult::GetCutPlateShapeByGsNode(const TGsNode* node) const {
  const TVHPolygon* polygon = GetShape();
  if (!polygon) return {};
  TVHPolygon plate{polygon->front()};
  if (!node) return plate;
  // Stops at the node itself, which therefore leaves no hole. A node that is not in the order gets
  // the plate with the holes of all the live steps.
  for (const auto& earlier : GetTopNode().SubNodes()) {
    if (earlier.get() == node) break;
    if (earlier->IsErased()) continue;
    if (const auto* group = As<TGsPartGroupNode>(earlier)) {
      for (const auto& member : group->GetGroup()) {
        if (member->IsLive()) AddHole(member.get(), plate);
      }
    } else {
      // For a line or other loose shape the cast gives null, which `AddHole` passes over.
      AddHole(As<TWyxNestedPart>(earlier->GetRefShape()), plate);
    }
  }
  return plate;
}

}  // namespace sheetnest

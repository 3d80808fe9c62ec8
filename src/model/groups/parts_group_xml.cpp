/*
 * Writes an arrangement of copies to XML and rebuilds it from there. The `Group` elements hold the
 * placements by part, while the copy list, the coedge relations and the common nodes refer to the
 * copies by handle. Loading therefore makes the copies first and keeps them in a map by handle,
 * through which the later steps find them. The copy list then gives the copies their shapes and
 * their order.
 */
#include <unordered_set>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/groups/group_xml.h"
#include "model/groups/parts_group.h"
#include "model/parts/origin_part.h"
#include "platform/base/scope_guard.h"
#include "platform/geometry/point_xml.h"

namespace sheetnest {
namespace {

/// Null for a handle that no copy had.
template <class CopiesByHandle>
std::shared_ptr<TWyxNestedPart> FindCopy(const CopiesByHandle& copies, int handle) {
  const auto found = copies.find(handle);
  return found == copies.end() ? nullptr : found->second;
}

}  // namespace

void TWyxNestPartsGroup::SaveToXmlNode(TXmlNode node) const {
  TWyxNestEntity::SaveToXmlNode(node);
  node.WriteString("Class", "NestPartsGroup");
  TXmlNodeHelper::WritePoint(node, "BoundExtMin", FBoundBox.MinPoint());
  TXmlNodeHelper::WritePoint(node, "BoundExtMax", FBoundBox.MaxPoint());
  node.WriteString("UUID", GetUUID());
  SaveCopies(node);
  WriteCoedgeRelations(node, FCoedgeRelationRecorder, &TWyxShape::CanSaveToFile);
  const TXmlNode nodes = node.NodeNew("CommonNodes");
  for (const auto& group_node : FNodeList) group_node->SaveToXmlNode(nodes.NodeNew("CommonNode"));
  WriteShapeList(node.NodeNew("BevelPath"), FPaths);
}

// `PartHandle` on a `Group` is the handle of the part, but on a `NestedPart` or an `Info` it is
// that of the copy.
void TWyxNestPartsGroup::SaveCopies(TXmlNode node) const {
  const TXmlNode list = node.NodeNew("NestedParts");
  for (const auto& copy : FNestedParts) {
    const TXmlNode element = list.NodeNew("NestedPart");
    element.WriteInteger("PartHandle", copy->GetHandle());
    WriteShapeList(element, copy->GetShapes());
  }
  for (const auto& [part, copies] : FPartsInfoDic) {
    const TXmlNode group = node.NodeNew("Group");
    // A twin is written as the handle of its origin plus a flag, from which `LoadCopies` gets the
    // twin back through `DoMirror`.
    group.WriteInteger("PartHandle", part->GetOrigin()->GetHandle());
    if (As<TWyxMirrorPart>(part)) group.WriteInteger("MirrorPart", 1);
    for (const auto& copy : copies) {
      const TXmlNode info = group.NodeNew("Info");
      TXmlNodeHelper::WritePoint(info, "Trans", copy->GetPartInfo().GetTrans());
      info.WriteFloat("Radian", copy->GetPartInfo().GetRadian());
      info.WriteInteger("PartHandle", copy->GetHandle());
    }
  }
}

void TWyxNestPartsGroup::LoadFromXmlNode(TXmlNode node) {
  const auto update = UpdateScope(this);
  TWyxNestEntity::LoadFromXmlNode(node);
  ClearArrangement();
  FBoundBox = TRect2D::CreateNormalize(TXmlNodeHelper::ReadPoint2D(node, "BoundExtMin"),
                                       TXmlNodeHelper::ReadPoint2D(node, "BoundExtMax"));
  FUUID = node.ReadString("UUID");

  TCopiesByHandle copies;
  const TXmlNode list = node.FindNode("NestedParts");
  // Nothing below can be resolved before the copies exist. Without a copy list the load ends here
  // as well: the copies are placed, but relations, nodes and paths are not read.
  if (!LoadCopies(node, copies) || !list) return;
  FIsSavePath = true;
  LoadCopyShapes(list, copies);
  for (const TXmlNode relation : node.Elements("CoedgeRelation")) {
    FCoedgeRelationRecorder.AddRelation(FindCopy(copies, relation.ReadInteger("NestedPart1")).get(),
                                        FindCopy(copies, relation.ReadInteger("NestedPart2")).get());
  }
  for (const TXmlNode element : node.FindNode("CommonNodes").Elements()) LoadNode(element, copies);
  ReadShapeList(node.FindNode("BevelPath"), FPaths);
}

bool TWyxNestPartsGroup::LoadCopies(TXmlNode node, TCopiesByHandle& copies) {
  const TCADNestDocument* document = GetNestDocument();
  for (const TXmlNode group : node.Elements("Group")) {
    const int part_handle = group.ReadInteger("PartHandle");
    auto* part = document ? As<TWyxNestPart>(document->GetNestParts().GetByHandle(part_handle)) : nullptr;
    // Copies made for earlier groups are not taken back. Without a document no part is found, so
    // the first group already ends the load.
    if (!part) return false;
    if (group.ReadInteger("MirrorPart") == 1) part = part->DoMirror();
    // Unlike an unknown part, a null twin costs only the copies of this one group.
    if (!part) continue;
    for (const TXmlNode info : group.Elements()) {
      const auto copy = part->Instance(info.ReadFloat("Radian"), TXmlNodeHelper::ReadPoint2D(info, "Trans"));
      AddCopy(copy);
      // A copy whose handle is not positive is still placed, but no shapes, relation or node can
      // refer to it.
      if (const int handle = info.ReadInteger("PartHandle"); handle > 0) copies[handle] = copy;
    }
  }
  return true;
}

// The copies arrive sorted by part, so the list has to restore their order: A1, B1, A2 are saved
// under their groups as A1, A2 and B1, and are put back here as A1, B1, A2.
void TWyxNestPartsGroup::LoadCopyShapes(TXmlNode list, const TCopiesByHandle& copies) {
  TNestedPartList order;
  std::unordered_set<const TWyxNestedPart*> listed;
  for (const TXmlNode element : list.Elements()) {
    const auto copy = FindCopy(copies, element.ReadInteger("PartHandle"));
    // The first entry for a copy counts; a repeated one gives it neither a second place nor other
    // shapes.
    if (!copy || !listed.insert(copy.get()).second) continue;
    order.push_back(copy);
    TWyxShapes shapes(GetDocument());
    ReadShapeList(element, shapes);
    if (!shapes.IsEmpty()) shapes.CopyShapesAndNodesTo(copy->GetShapes());
  }
  // Copies that the list does not name follow at the end, so that none is lost when the new order
  // replaces the old.
  for (const auto& copy : FNestedParts) {
    if (!listed.contains(copy.get())) order.push_back(copy);
  }
  FNestedParts = std::move(order);
}

void TWyxNestPartsGroup::LoadNode(TXmlNode element, const TCopiesByHandle& copies) {
  TWyxNestedGroup members(element.ReadInteger(kGroupTypeAttribute));
  const std::vector<int> handles = ReadHandleList(element.FindNode(kGroupElement));
  for (const int handle : handles) {
    // A copy that already has a node stays with it, so an earlier element wins over a later one
    // that names the same copy.
    if (auto copy = FindCopy(copies, handle); copy && !copy->GetNode()) members.push_back(std::move(copy));
  }
  if (members.empty()) return;
  // This has to be counted before `members` is moved away. With handles 4, 7 and 9 and no copy for
  // 7, two members stand against three handles, and the node is made without a path.
  const bool is_complete = members.size() == handles.size();
  AddNode(std::move(members));
  // The stored path would still cut the copy that is missing.
  if (!is_complete) return;
  TWyxShapes path(GetDocument());
  ReadShapeList(element, path, kNodePathNames);
  if (!path.IsEmpty()) FNodeList.back()->SetPath(path, false);
}

}  // namespace sheetnest

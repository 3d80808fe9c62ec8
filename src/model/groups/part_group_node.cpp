#include "model/groups/part_group_node.h"

#include "model/groups/group_xml.h"
#include "model/groups/parts_group.h"
#include "platform/geometry/point_xml.h"

namespace sheetnest {

std::shared_ptr<TGsPartGroupNode> TGsPartGroupNode::CreateGroup(TWyxNestedGroup group) {
  auto node = New<TGsPartGroupNode>();
  node->TakeGroup(std::move(group));
  return node;
}

void TGsPartGroupNode::TakeGroup(TWyxNestedGroup group) {
  FGroup = std::move(group);
  for (const auto& member : FGroup) member->SetNode(this);
  AnchorPath();
}

void TGsPartGroupNode::TakeOver(TWyxShape& shape) {
  auto* own_node = As<TGsShapeNode>(shape.GetNode());
  shape.SetNode(this);
  if (own_node) own_node->Erase();
}

void TGsPartGroupNode::SetNestPartsGroup(TWyxNestPartsGroup* group) { FNestPartsGroup = group; }

TWyxNestPartsGroup* TGsPartGroupNode::NestPartsGroupByHandle(int handle) const {
  return SavedGroupByHandle(GetDocument(), handle);
}

bool TGsPartGroupNode::GetIsEntirety() const { return FNestPartsGroup && FNestPartsGroup->IsEntirety(); }

TGeLoop TGsPartGroupNode::GetOutline() const { return FGroup.GetOutline(); }

TVHPolygon TGsPartGroupNode::GetShape() const {
  const TGeLoop outline = GetOutline();
  return outline.empty() ? TVHPolygon() : TVHPolygon{outline.Sample(kPlacedOutlineTolerance)};
}

double TGsPartGroupNode::GetOutlineArea() const { return std::abs(GetOutline().Area()); }

TRect2D TGsPartGroupNode::GetBoundbox() const { return FGroup.GetBoxOfMembers(); }

std::vector<TPoint2D> TGsPartGroupNode::GetDrawIndexPoss() const {
  std::vector<TPoint2D> points;
  for (const auto& member : FGroup) points.push_back(member->GetStartPoint());
  return points;
}

void TGsPartGroupNode::ReverseDir() {
  for (const auto& member : FGroup) member->ReverseDir();
}

void TGsPartGroupNode::CopyShapesTo(TWyxShapes& shapes) const {
  for (const auto& member : FGroup) shapes.Add(CloneOf(*member));
}

bool TGsPartGroupNode::Cuts(const TWyxNestedPart& member) const { return member.IsLive() && member.GetNode() == this; }

TWyxNestedGroup TGsPartGroupNode::GetCutMembers() const {
  TWyxNestedGroup members(FGroup.GetType());
  std::ranges::copy_if(FGroup, std::back_inserter(members), [this](const auto& member) { return Cuts(*member); });
  return members;
}

bool TGsPartGroupNode::CutsPartOfGroup() const {
  const auto cuts = [this](const auto& member) { return Cuts(*member); };
  return !std::ranges::all_of(FGroup, cuts) && std::ranges::any_of(FGroup, cuts);
}

bool TGsPartGroupNode::CanExport(int param) const {
  return TGsNode::CanExport(param) && std::ranges::any_of(FGroup, [this](const auto& member) { return Cuts(*member); });
}

bool TGsPartGroupNode::CanSaveToFile() const {
  // The members answer for it: copies of path-edit mode are not saved, and parts that nest mode keeps are. In
  // path-edit mode none is cut, and any one that is kept, not only the first, keeps the node.
  const auto linked = [this](const auto& member) { return member->GetNode() == this; };
  if (std::ranges::none_of(FGroup, linked)) return TGsNode::CanSaveToFile();
  return std::ranges::any_of(FGroup,
                             [&linked](const auto& member) { return linked(member) && member->CanSaveToFile(0); });
}

void TGsPartGroupNode::Changed() {
  PathChanged();
  TGsNode::Changed();
}

void TGsPartGroupNode::CheckErase() {
  FCutMembersPath.reset();
  FSpecialCutupPaths.reset();
  FExportPathShapes.reset();
  // Going on from the last find keeps it linear when thousands of members are erased one after the other.
  for (std::size_t step = 0; step < FGroup.size(); ++step) {
    const std::size_t index = (FCutHint + step) % FGroup.size();
    if (!Cuts(*FGroup[index])) continue;
    FCutHint = index;
    if (IsErased()) Restore();
    return;
  }
  if (FGroup.empty() && IsErased()) Restore();
  if (!FGroup.empty() && IsLive()) Erase();
}

void TGsPartGroupNode::ShapeRemoved(TWyxShape& shape) {
  if (std::erase_if(FGroup, [&shape](const auto& member) { return member.get() == &shape; }) > 0) MemberChanged();
}

void TGsPartGroupNode::SetSelected(bool selected) {
  if (selected == GetSelected()) return;
  TGsNode::SetSelected(selected);
  if (selected && !IsUpdating()) FGroup.SetSelected(true);
}

void TGsPartGroupNode::SetDocument(TCADDocument* document) {
  TGsNode::SetDocument(document);
  FPath.SetDocument(document);
}

std::string TGsPartGroupNode::GetFilerName() const { return "PartGroupNode"; }

TWyxShape* TGsPartGroupNode::ShapeByHandle(int handle) const {
  const TWyxShapes* shapes = GetParent() ? GetParent()->GetShapes() : nullptr;
  return shapes ? shapes->ShapeByHandle(handle) : nullptr;
}

bool TGsPartGroupNode::LoadMembers(TXmlNode node) {
  const TXmlNode members = node.FindNode(kGroupElement);
  if (!members) return true;
  FGroup = TWyxNestedGroup(node.ReadInteger(kGroupTypeAttribute));
  const std::vector<int> handles = ReadHandleList(members);
  for (const int handle : handles) {
    auto* member = As<TWyxNestedPart>(ShapeByHandle(handle));
    if (!member) continue;
    FGroup.push_back(Share(*member));
    TakeOver(*member);
  }
  return FGroup.size() == handles.size();
}

void TGsPartGroupNode::LoadFromXmlNode(TXmlNode node) {
  TGsNode::LoadFromXmlNode(node);
  const bool is_complete = LoadMembers(node);
  if (auto* group = NestPartsGroupByHandle(node.FindNode(kSavedGroupElement).ReadInteger("Handle"))) {
    FNestPartsGroup = group;
  }
  ReadShapeList(node, FPath, kNodePathNames);
  FRotation = node.ReadFloat("Rotation");
  FTranInfo = TXmlNodeHelper::ReadPoint2D(node, "GroupTran");
  FDoneFitPrecision = node.ReadBool("DoneFitPrecision");
  FPathIsEdited = !FPath.IsEmpty() && !node.ReadBool("PathComputed");
  // The stored path would still cut the part that is missing.
  if (!is_complete) DropPath();
  AnchorPath();
  PathChanged();
}

void TGsPartGroupNode::SaveToXmlNode(TXmlNode node) const {
  FollowMembers();
  TGsNode::SaveToXmlNode(node);
  // Members that other nodes cut must not be cut twice after loading, and the file lacks those that are erased, but
  // for the parts that path-edit mode keeps for nest mode. The path of the others is worked out as they are read, as
  // it is for them here.
  TWyxNestedGroup members = FGroup;
  const bool is_live = IsLive();
  const bool lost_members = std::erase_if(members, [this, is_live](const auto& member) {
                              const bool is_kept = member->IsLive() || member->GetPartEditMode() == pemNest;
                              return member->GetNode() != this || (is_live && !is_kept);
                            }) > 0;
  WriteGroupMembers(node, members);
  if (const TWyxNestPartsGroup* group = GetNestPartsGroup()) {
    const TXmlNode link = node.NodeNew(kSavedGroupElement);
    link.WriteInteger("Handle", group->GetHandle());
    WriteBevelData(link, *group);
  }
  // A path worked out while members were erased is worked out anew when it is read, as it would be here.
  const bool is_path_whole = !FPathLacksMembers && (!lost_members || (is_live && !CutsPartOfGroup()));
  if (is_path_whole) WriteShapeList(node, FPath, kNodePathNames);
  node.WriteFloat("Rotation", FRotation);
  TXmlNodeHelper::WritePoint(node, "GroupTran", FTranInfo);
  node.WriteBool("DoneFitPrecision", FDoneFitPrecision);
  node.WriteBool("PathComputed", !FPathIsEdited);
}

}  // namespace sheetnest

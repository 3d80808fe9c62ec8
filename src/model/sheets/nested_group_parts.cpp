/*
 * Makes one placement act for a whole group of placed parts. Its own shapes are clones rebuilt
 * from the members whenever the group or its position changes, while counts, areas, hit tests and
 * exports are answered by asking the members. Moving it moves the members as well. A saved group
 * may be held as the block, and then supplies the outline, polygon and description. Loading
 * restores members and saved group from handles, so the placements must already be in the
 * document.
 */
#include "model/sheets/nested_group_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/groups/group_xml.h"
#include "model/groups/parts_group.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

constexpr char kReversedAttribute[] = "MembersReversed";

}  // namespace

// The shapes are rebuilt from all members, not just the new ones, so repeated calls leave no
// duplicate clones. Recount comes last, when the group is complete.
void TWyxNestedGroupParts::AddGroupData(const TWyxNestedGroup& group) {
  FGroup.insert(FGroup.end(), group.begin(), group.end());
  CopyShapesOfMembers();
  Recount();
}

// Rebuilding from the emptied group clears the shapes, and the recount takes the former members'
// parts out.
void TWyxNestedGroupParts::ReleaseMembers() {
  FGroup.clear();
  CopyShapesOfMembers();
  Recount();
}

void TWyxNestedGroupParts::CopyShapesOfMembers() {
  TWyxShapes& shapes = GetShapes();
  shapes.Clear();
  for (const auto& member : FGroup) member->ExplodeTo(shapes);
  // Fresh clones run the way the members do. The base method is called on purpose: the override
  // would also flip the flag, and the direction would change with every rebuild.
  if (FIsReversed) TWyxNestedPart::ReverseDir();
  Modified(TShapeChange::Geometry);
}

void TWyxNestedGroupParts::ReverseDir() {
  TWyxNestedPart::ReverseDir();
  // Only the flag is kept, and the members themselves are not turned.
  FIsReversed = !FIsReversed;
}

TWyxNestPartsGroup* TWyxNestedGroupParts::GetNestPartsGroup() const { return As<TWyxNestPartsGroup>(HeldBlock()); }

void TWyxNestedGroupParts::SetNestPartsGroup(TWyxNestPartsGroup* group) {
  SetRefBlock(Share(group));
  CopyShapesOfMembers();
}

void TWyxNestedGroupParts::SetPotionInfo(TPoint2D translation, double rotation) {
  const TPoint2D base = HeldBlock() ? HeldBlock()->GetBasePoint() : Org2D;
  // The base point is turned about the origin and then moved: (2, 1) after a half turn is (-2,
  // -1), and a translation of (10, 5) puts it at (8, 4). Without a saved group the origin is used,
  // which lands on the translation itself.
  SetPlacement(TMatrix2D().Rotate(rotation).Translate(translation).Apply(base), rotation);
  CopyShapesOfMembers();
}

// A part used by several members is listed once for each, which is what counts and areas need.
// Members without a part are left out.
std::vector<TWyxNestPart*> TWyxNestedGroupParts::PartsToCount() const {
  std::vector<TWyxNestPart*> parts;
  for (const auto& member : FGroup) {
    if (TWyxNestPart* part = member->RefPart()) parts.push_back(part);
  }
  return parts;
}

double TWyxNestedGroupParts::PartArea() const {
  double area = 0;
  // The absolute value keeps a part with negative signed area from cancelling others.
  for (const TWyxNestPart* part : PartsToCount()) area += std::abs(part->GetPartArea());
  return area;
}

TWyxNestedPart* TWyxNestedGroupParts::NestedPartByHandle(int handle) const {
  const TCADDocument* document = GetDocument();
  auto* placement = document ? As<TWyxNestedPart>(document->ObjectByHandle(handle)) : nullptr;
  // A placement that lies on no plate is treated as not found.
  return placement && placement->GetPlate() ? placement : nullptr;
}

TWyxNestPartsGroup* TWyxNestedGroupParts::NestPartsGroupByHandle(int handle) const {
  return SavedGroupByHandle(GetDocument(), handle);
}

int TWyxNestedGroupParts::GetPartCount() const {
  // The sum is kept in 64 bits and capped at the largest int, so large member counts do not wrap
  // to a negative number.
  std::int64_t count = 0;
  for (const auto& member : FGroup) count += member->GetPartCount();
  return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

TWyxNestPart* TWyxNestedGroupParts::RefPart() const { return FGroup.empty() ? nullptr : FGroup.front()->RefPart(); }

std::optional<TNestGeometricPack> TWyxNestedGroupParts::NestGeometricPack() const {
  // No plate gives no pack, whereas a group without members on a plate gives an empty one.
  if (!GetPlate()) return std::nullopt;
  TNestGeometricPack pack;
  for (const auto& member : FGroup) {
    const TWyxNestedPartInfo& info = member->GetPartInfo();
    if (info.Part()) pack.Add(Share(info.Part()), info.GetEngineTrans(), RadNormalize(info.GetRadian()));
  }
  return pack;
}

TWyxShapes& TWyxNestedGroupParts::CollectExtraShapes(const std::string& name) {
  // The list must already exist under this name, in the group and in every member, because at()
  // throws otherwise.
  TWyxShapes& shapes = FExtraShapes.at(name);
  shapes.Clear();
  for (const auto& member : FGroup) {
    // Holds the members' own shapes instead of clones, so a change made through this list reaches
    // the member.
    for (const auto& shape : member->GetExtraShapes().at(name)) shapes.Hold(shape);
  }
  return shapes;
}

TWyxShapes& TWyxNestedGroupParts::GetLabelShapes() { return CollectExtraShapes(kLabelsKey); }

TWyxShapes& TWyxNestedGroupParts::GetTextShapes() { return CollectExtraShapes(kMarkTextsKey); }

void TWyxNestedGroupParts::ExportExtraShapesTo(TWyxShapes& paths) const {
  for (const auto& member : FGroup) member->ExportExtraShapesTo(paths);
}

void TWyxNestedGroupParts::ExportOwnShapesTo(TWyxShapes& paths) {
  for (const auto& member : FGroup) member->ExportOwnShapesTo(paths);
}

void TWyxNestedGroupParts::ExportPathTo(TWyxShapes& paths) {
  for (const auto& member : FGroup) member->ExportPathTo(paths);
}

void TWyxNestedGroupParts::DrawFillPath(TGeoGeometry& geometry) const {
  for (const auto& member : FGroup) member->DrawFillPath(geometry);
}

bool TWyxNestedGroupParts::HitInShape(TPoint2D point) const {
  return std::ranges::any_of(FGroup, [point](const auto& member) { return member->HitInShape(point); });
}

TVPolyline2D TWyxNestedGroupParts::GetRealOutlineShape() const {
  const TWyxBlock* group = HeldBlock();
  // The saved group's bound lies in the group's own coordinates and has to be moved into place.
  // The members' outline used below needs no transform, since the members are already placed.
  if (const TWyxCurve* bound = group ? group->GetBound() : nullptr) {
    TVPolyline2D outline = bound->GetCompensationPathIfExist().GetSamplePoints(kPlacedOutlineTolerance);
    outline.Transform(GetBlockTransform());
    return outline;
  }
  return FGroup.GetOutline().Sample(kPlacedOutlineTolerance);
}

TVHPolygon TWyxNestedGroupParts::GetShape() const {
  if (const TWyxNestPartsGroup* group = GetNestPartsGroup()) return PlacedPolygon(group->GetShape());
  return TWyxNestedPart::GetShape();
}

TRect2D TWyxNestedGroupParts::CalcBoundBox() const { return FGroup.GetBoxOfMembers(); }

std::shared_ptr<TWyxShape> TWyxNestedGroupParts::TransformBy(const TMatrix2D& matrix) {
  // The members go first, so that whoever hears of the group's move finds them in their new place.
  for (const auto& member : FGroup) member->Transform(matrix);
  // Moves the group's own shapes and placement; the members have had the same matrix applied once
  // already.
  return TWyxNestedPart::TransformBy(matrix);
}

std::string TWyxNestedGroupParts::ToString(int info_type) const {
  const TWyxNestPartsGroup* group = GetNestPartsGroup();
  if (!group) return TWyxNestedPart::ToString(info_type);
  return Describe(group->GetPortionName(), group->GetBoundBox().AreaAbs(), info_type);
}

void TWyxNestedGroupParts::AssignTo(TWyxObject& dest) const {
  if (auto* placement = As<TWyxNestedGroupParts>(dest)) {
    // The copy refers to the same members, so moving either group moves them.
    placement->FGroup = FGroup;
    placement->FIsReversed = FIsReversed;
  }
  TWyxNestedPart::AssignTo(dest);
}

std::shared_ptr<TWyxObject> TWyxNestedGroupParts::NewOfSameClass() const { return New<TWyxNestedGroupParts>(); }

std::string TWyxNestedGroupParts::GetFilerName() const { return "NestedGroupParts"; }

void TWyxNestedGroupParts::LoadFromXmlNode(TXmlNode node) {
  // Remembered before the base class loads, so that the present saved group survives when the node
  // names none that can be found.
  auto saved_group = Share(GetNestPartsGroup());
  TWyxNestedPart::LoadFromXmlNode(node);
  if (const TXmlNode members = node.FindNode(kGroupElement)) {
    // The member list is replaced only if the node has one; otherwise the present members stay.
    FGroup = TWyxNestedGroup(node.ReadInteger(kGroupTypeAttribute));
    for (const int handle : ReadHandleList(members)) {
      // Groups do not nest, so none can come to contain itself.
      TWyxNestedPart* member = NestedPartByHandle(handle);
      // Handles that lead to no placement on a plate are dropped silently, so the group can come
      // back smaller than it was saved.
      if (member && !As<TWyxNestedGroupParts>(member)) FGroup.push_back(Share(*member));
    }
  }
  if (auto* found = NestPartsGroupByHandle(node.FindNode(kSavedGroupElement).ReadInteger("Handle"))) {
    saved_group = Share(found);
  }
  // The flag must be read before the next call, which rebuilds the shapes and turns them according
  // to it.
  FIsReversed = node.ReadBool(kReversedAttribute);
  SetNestPartsGroup(saved_group.get());
}

// Both lists are refilled before the base class writes, so that they match the members at the time
// of saving. The cast is needed because collecting changes the lists.
void TWyxNestedGroupParts::SaveToXmlNode(TXmlNode node) const {
  // Its lists of extra shapes are only views of the members'.
  for (const char* name : {kLabelsKey, kMarkTextsKey})
    const_cast<TWyxNestedGroupParts*>(this)->CollectExtraShapes(name);
  TWyxNestedPart::SaveToXmlNode(node);
  WriteGroupMembers(node, FGroup);
  node.WriteBool(kReversedAttribute, FIsReversed);
  // Bevel data and the handle are written only when there is a saved group; a group of members
  // alone is restored from the member list.
  if (const TWyxNestPartsGroup* group = GetNestPartsGroup()) {
    WriteBevelData(node, *group);
    node.NodeNew(kSavedGroupElement).WriteInteger("Handle", group->GetHandle());
  }
}

}  // namespace sheetnest

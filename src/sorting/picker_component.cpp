/*
 * Builds the suction zones of a picker from JSON and decides which of them can hold a part. A
 * component loads its partitions, and each partition looks up its shapes in the drawing. For a
 * check, the component combines its offset with the picker's placement and hands the matrix down;
 * every partition then works out its placed box and from that its status. Statuses and boxes stay
 * as they are until the next check, switch or reset.
 */
#include "sorting/picker_component.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "sorting/json_lists.h"

namespace sheetnest {
namespace {

bool IsHandle(const TJson& value) {
  // Compared as a double, so a 64-bit number is refused instead of wrapping: 2147483647 passes,
  // 2147483648 does not.
  return value.is_number_integer() && std::abs(value.get<double>()) <= std::numeric_limits<int>::max();
}

}  // namespace

void TPartPickerPartition::LoadFromJson(const TJson& partition) {
  FName = JsonString(partition, "Name", FName);
  FMaxForce = std::trunc(JsonFloat(partition, "MaxForce", FMaxForce));
  FID = JsonString(partition, "ID", FID);
  for (const TJson& handle : JsonElements(partition, "ShapesID")) {
    if (!IsHandle(handle)) continue;
    FShapesID.push_back(handle.get<int>());
    if (!FPickerDoc) return;
    // A handle that finds no shape stays in `FShapesID` without a partner in `FOriShapes`, so the
    // two lists must not be paired by index.
    if (TWyxShape* shape = FPickerDoc->GetActiveModel().GetShapes().ShapeByHandle(FShapesID.back())) {
      FOriShapes.push_back(Share(shape));
    }
  }
}

TJson TPartPickerPartition::ToJson() const {
  return {{"Name", FName}, {"MaxForce", FMaxForce}, {"ID", FID}, {"ShapesID", FShapesID}};
}

void TPartPickerPartition::CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes,
                                            const TMatrix2D& placement) {
  FStatus = false;
  if (FOriShapes.empty()) return;
  // Starts from a fresh box, or the last placement would still be part of it.
  FBoundBox = {};
  // The clone takes the transform. Moving the shape itself would add each placement to the one
  // before.
  for (const auto& shape : FOriShapes) FBoundBox.Extend(CloneOf(*shape)->TransformBy(placement)->GetBoundBox());
  // `IsInTargetShape` reads `FBoundBox`, so the box has to be complete by now. Inner shapes count
  // by their boxes: a round hole can switch a zone off although just the empty corner of its box
  // is met.
  FStatus = IsInTargetShape(outline) && !inner_shapes.MayIntersect(FBoundBox);
}

bool TPartPickerPartition::IsInTargetShape(const TVPolyline2D& outline) const {
  const TVPolyline2D box = TVPolyline2D::FromRect(FBoundBox);
  const auto is_inside = [&](TPoint2D corner) { return outline.RelationWithPoint(corner) == TPointRelation::Inside; };
  if (!std::ranges::all_of(box, is_inside)) return false;
  // The corners alone miss a notch that reaches in between them, where the zone would draw air.
  TVPolyline2D loop = outline;
  loop.Close();
  // Take a 10 by 10 outline with a notch from the top, x 4 to 6, down to y 5. A box from (2, 2) to
  // (8, 8) has all corners inside, yet its top side crosses the notch.
  return !box.IsCrossWith(loop);
}

bool TPartPickerPartition::ChangePortionStatus(std::string_view portion, bool status) {
  if (FName != portion) return false;
  FStatus = status;
  return true;
}

void TPartPickerComponent::LoadFromJson(const TJson& component, const TJson& picker) {
  FName = JsonString(component, "name", FName);
  FID = JsonString(component, "ID", FID);
  ReadJsonPoint(component, "XLimit", FXLimit);
  ReadJsonPoint(component, "YLimit", FYLimit);
  for (const TJson& partition : JsonElements(picker, "Partitions")) {
    FPickUpPartition.emplace_back(FPickerDoc.Get()).LoadFromJson(partition);
  }
}

TJson TPartPickerComponent::ToJson() const {
  TJson partitions = TJson::array();
  for (const auto& partition : FPickUpPartition) partitions.push_back(partition.ToJson());
  return {
      {"Name", FName}, {"XLimit", PointToJson(FXLimit)}, {"YLimit", PointToJson(FYLimit)}, {"Partition", partitions}};
}

std::vector<int> TPartPickerComponent::GetShapesID() const {
  std::vector<int> handles;
  for (const auto& partition : FPickUpPartition)
    std::ranges::copy(partition.GetShapesID(), std::back_inserter(handles));
  return handles;
}

void TPartPickerComponent::CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes,
                                            const TMatrix2D& picker_placement) {
  // The order of the product matters once the picker is turned: at a quarter turn, an offset of
  // (10, 0) would move the zones along the other axis if the factors were swapped.
  const TMatrix2D placement = TMatrix2D().Translate(Offset).Multiply(picker_placement);
  for (auto& partition : FPickUpPartition) partition.CalcPickUpStatus(outline, inner_shapes, placement);
}

void TPartPickerComponent::ChangePortionStatus(std::string_view portion, bool status) {
  for (auto& partition : FPickUpPartition) {
    if (partition.ChangePortionStatus(portion, status)) return;
  }
}

void TPartPickerComponent::ResetLocation() {
  Offset = {};
  for (auto& partition : FPickUpPartition) partition.ResetLocation();
}

TPartPickerComponentLocationInfo TPartPickerComponent::SaveComponentLocationInfo() const {
  TPartPickerComponentLocationInfo location{FName, Offset};
  for (const auto& partition : FPickUpPartition) {
    location.FPartitionLocationInfoList.push_back(partition.SaveParititionLocationInfo());
  }
  return location;
}

void TPartPickerComponent::RestoreComponentLocationInfo(const TPartPickerComponentLocationInfo& location) {
  // Has to come first, since it also zeroes `Offset`.
  ResetLocation();
  Offset = location.FOffset;
}

}  // namespace sheetnest

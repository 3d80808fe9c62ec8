/*
 * Turns the record of a picker's place into JSON and back. The work runs down three levels, from
 * picker to components to partitions, each level handling its own fields and leaving the list
 * below to the next. Switching a zone takes the same path down to the partition records, where the
 * id is compared.
 */
#include "sorting/picker_location.h"

#include <nlohmann/json.hpp>

#include "sorting/json_lists.h"

namespace sheetnest {
namespace {

void ReadLeadingPoint(const TJson& object, std::string_view name, TPoint2D& point) {
  const std::span<const TJson> elements = JsonElements(object, name);
  // Both numbers are checked before either is taken, so the point is never half read: [3, 4, 0]
  // gives (3, 4), while [3] or ["3", 4] leaves it as it was.
  if (elements.size() < 2 || !elements[0].is_number() || !elements[1].is_number()) return;
  point = {elements[0].get<double>(), elements[1].get<double>()};
}

}  // namespace

TJson TPartPickerPartitionLocationInfo::ToJson() const { return {{"Name", FName}, {"Status", FStatus}, {"ID", FID}}; }

void TPartPickerPartitionLocationInfo::FromJson(const TJson& json) {
  FName = JsonString(json, "Name");
  FStatus = JsonBool(json, "Status");
  FID = JsonString(json, "ID");
}

void TPartPickerPartitionLocationInfo::ChangePortionStatus(std::string_view partition, bool status) {
  // Compares the id, whereas `TPartPickerPartition` compares its name; the same text may not fit
  // both.
  if (FID == partition) FStatus = status;
}

TJson TPartPickerComponentLocationInfo::ToJson() const {
  // The two id lists repeat what the full records say: with A on and B off, "Enable" is ["A"],
  // "Disable" is ["B"], and the records hold both.
  TJson enabled = TJson::array();
  TJson disabled = TJson::array();
  TJson partitions = TJson::array();
  for (const auto& partition : FPartitionLocationInfoList) {
    (partition.FStatus ? enabled : disabled).push_back(partition.FID);
    partitions.push_back(partition.ToJson());
  }
  return {{"Name", FName},
          {"Offset", PointToJson(FOffset)},
          {"Enable", enabled},
          {"Disable", disabled},
          {"PartitionLocationInfoList", partitions}};
}

void TPartPickerComponentLocationInfo::FromJson(const TJson& json) {
  FName = JsonString(json, "Name", FName);
  ReadLeadingPoint(json, "Offset", FOffset);
  // The full records win, even as an empty array. Reading the id lists as well would add every
  // zone twice.
  if (JsonMember(json, "PartitionLocationInfoList").is_array()) {
    for (const TJson& partition : JsonElements(json, "PartitionLocationInfoList")) {
      FPartitionLocationInfoList.emplace_back().FromJson(partition);
    }
    return;
  }
  // With the id lists alone, the zones that are on come first, whatever their order was, and their
  // names stay empty.
  for (const bool status : {true, false}) {
    for (const TJson& id : JsonElements(json, status ? "Enable" : "Disable")) {
      if (id.is_string()) FPartitionLocationInfoList.push_back({.FID = id.get<std::string>(), .FStatus = status});
    }
  }
}

void TPartPickerComponentLocationInfo::ChangePortionStatus(std::string_view partition, bool status) {
  for (auto& record : FPartitionLocationInfoList) record.ChangePortionStatus(partition, status);
}

TJson TPartPickerLocationInfo::ToJson() const {
  TJson components = TJson::array();
  for (const auto& component : FComponentLocationInfoList) components.push_back(component.ToJson());
  return {{"Name", FName},
          {"Rotation", FRotation},
          {"Translation", PointToJson(FTranslation)},
          {"ComponentLocationInfoList", components}};
}

void TPartPickerLocationInfo::FromJson(const TJson& json) {
  FName = JsonString(json, "Name");
  FRotation = JsonFloat(json, "Rotation", FRotation);
  ReadLeadingPoint(json, "Translation", FTranslation);
  for (const TJson& component : JsonElements(json, "ComponentLocationInfoList")) {
    // The record is appended first and filled in place, so records keep the order of the array.
    FComponentLocationInfoList.emplace_back().FromJson(component);
  }
}

void TPartPickerLocationInfo::ChangePortionStatus(std::string_view partition, bool status) {
  for (auto& component : FComponentLocationInfoList) component.ChangePortionStatus(partition, status);
}

}  // namespace sheetnest

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/json.h"
#include "platform/geometry/point.h"

namespace sheetnest {

// Where a picker was put to lift a part, and which of its suction zones were on. `FromJson` appends to the lists.
// `ChangePortionStatus` switches every zone that has the given id.

struct TPartPickerPartitionLocationInfo {
  std::string FName;
  std::string FID;
  bool FStatus = false;

  [[nodiscard]] TJson ToJson() const;
  void FromJson(const TJson& json);
  void ChangePortionStatus(std::string_view partition, bool status);
  bool operator==(const TPartPickerPartitionLocationInfo&) const = default;
};

struct TPartPickerComponentLocationInfo {
  std::string FName = "c1";
  TPoint2D FOffset;
  std::vector<TPartPickerPartitionLocationInfo> FPartitionLocationInfoList;

  [[nodiscard]] TJson ToJson() const;
  void FromJson(const TJson& json);
  void ChangePortionStatus(std::string_view partition, bool status);
  bool operator==(const TPartPickerComponentLocationInfo&) const = default;
};

struct TPartPickerLocationInfo {
  std::string FName;
  TPoint2D FTranslation;
  double FRotation = 0;
  std::vector<TPartPickerComponentLocationInfo> FComponentLocationInfoList;

  [[nodiscard]] TJson ToJson() const;
  void FromJson(const TJson& json);
  void ChangePortionStatus(std::string_view partition, bool status);
  bool operator==(const TPartPickerLocationInfo&) const = default;
};

}  // namespace sheetnest

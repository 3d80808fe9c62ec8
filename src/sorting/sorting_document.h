#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "containers/ordered_map.h"
#include "sorting/picker_location.h"

namespace sheetnest {

/// For one part, which pickers can lift it and from where.
class TShapeSortingResult {
 public:
  /// Drops the picker's location, whatever the answer.
  void SetCanSortedOrNot(int picker_id, bool can_sorted);
  /// Nothing while it has not been decided.
  [[nodiscard]] std::optional<bool> GetCanSortedStatus(int picker_id) const;
  /// Kept only for a picker that is known to lift the part.
  void AddOrSetSortingResult(int picker_id, TPartPickerLocationInfo location);
  [[nodiscard]] TPartPickerLocationInfo* GetSortingResult(int picker_id);
  [[nodiscard]] const TOrderedMap<int, TPartPickerLocationInfo>& GetSortingResultDic() const {
    return FSortingResultDic;
  }

  void LoadFromJson(const TJson& json);
  [[nodiscard]] TJson ToJson() const;

 private:
  TOrderedMap<int, bool> FCanBePickedDic;
  TOrderedMap<int, TPartPickerLocationInfo> FSortingResultDic;
};

/// The sorting of one sheet, by the handles of its parts.
class TOneResultSorting {
 public:
  explicit TOneResultSorting(std::string result_id) : FResultID(std::move(result_id)) {}

  void SetCanSortedOrNot(int shape_id, int picker_id, bool can_sorted);
  [[nodiscard]] std::optional<bool> GetCanSortedStatus(int shape_id, int picker_id) const;
  void AddOrSetSortingResult(int shape_id, int picker_id, TPartPickerLocationInfo location);
  [[nodiscard]] TPartPickerLocationInfo* GetSortingResult(int shape_id, int picker_id);
  void Clear() { FShapesSortingResultMap.Clear(); }

  // Each load replaces the records; what is missing or malformed leaves none.
  void LoadFromJson(const TJson& json);
  void LoadFromFile(const std::string& file_name);
  void LoadFromStream(std::istream* stream);
  [[nodiscard]] TJson SaveToJson() const;
  void SaveToFile(const std::string& file_name) const;
  /// Compact JSON in plain ASCII.
  [[nodiscard]] std::string SaveToStream() const;
  /// Its fields, by their names.
  [[nodiscard]] TJson ToJson() const;

 private:
  std::string FResultID;
  TOrderedMap<int, TShapeSortingResult> FShapesSortingResultMap;
};

/// The sortings of the process, by the names of their sheets.
class TSortingDocument {
 public:
  [[nodiscard]] static TSortingDocument& GetInstance();

  /// Made when there is none. It stays where it is until `Clear`.
  TOneResultSorting& GetOneResultSorting(const std::string& result_id);
  void LoadFromStream(const std::string& result_id, std::istream* stream);
  void Clear() { FResultMap.Clear(); }

  [[nodiscard]] const std::string& GetActiveModelID() const { return FActiveResult; }
  void SetActiveModelID(std::string result_id) { FActiveResult = std::move(result_id); }
  /// Its fields, by their names.
  [[nodiscard]] TJson ToJson() const;

 private:
  TOrderedMap<std::string, TOneResultSorting> FResultMap;
  std::string FActiveResult;
};

/// Empties the picker manager and the sorting document.
void ReleaseSorting();

}  // namespace sheetnest

/*
 * Remembers, for each sheet, part and picker, whether the picker can lift the part and where it
 * stands to do so. Calls pass from the sheet's result to the part's, which keeps verdicts and
 * locations in two maps keyed by picker id. A verdict has to be set before its location: setting
 * it drops the old location, and a location without a positive verdict is ignored. Whole sheets
 * are loaded and saved as JSON through the same levels.
 */
#include "sorting/sorting_document.h"

#include <istream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "sorting/json_lists.h"
#include "sorting/part_picker.h"

namespace sheetnest {

void TShapeSortingResult::SetCanSortedOrNot(int picker_id, bool can_sorted) {
  FCanBePickedDic.AddOrSetValue(picker_id, can_sorted);
  // The old location was found under the old verdict, so even a repeated "yes" needs a new one.
  FSortingResultDic.Remove(picker_id);
}

std::optional<bool> TShapeSortingResult::GetCanSortedStatus(int picker_id) const {
  const bool* can_sorted = FCanBePickedDic.TryGetValue(picker_id);
  // Keeps "cannot" apart from "not decided": a stored false comes back as false, a missing entry
  // as nothing.
  return can_sorted ? std::optional(*can_sorted) : std::nullopt;
}

void TShapeSortingResult::AddOrSetSortingResult(int picker_id, TPartPickerLocationInfo location) {
  // An undecided picker counts as one that cannot lift the part, and the location is dropped
  // without notice.
  if (GetCanSortedStatus(picker_id).value_or(false)) FSortingResultDic.AddOrSetValue(picker_id, std::move(location));
}

TPartPickerLocationInfo* TShapeSortingResult::GetSortingResult(int picker_id) {
  // Points into the map, so the next `SetCanSortedOrNot` for this picker removes what it points
  // to.
  return FSortingResultDic.TryGetValue(picker_id);
}

void TShapeSortingResult::LoadFromJson(const TJson& json) {
  // Without the verdicts, the locations are not read either.
  if (!JsonMember(json, "ShapeCanPicked").is_array()) return;
  // An entry that does not name its picker, or says nothing of it, is no answer for any picker.
  for (const TJson& flag : JsonElements(json, "ShapeCanPicked")) {
    const std::optional<int> picker = JsonId(flag, "PickerID");
    const TJson& can_picked = JsonMember(flag, "CanPicked");
    if (picker && can_picked.is_boolean()) FCanBePickedDic.AddOrSetValue(*picker, can_picked.get<bool>());
  }
  for (const TJson& result : JsonElements(json, "ShapeSortingResult")) {
    const std::optional<int> picker = JsonId(result, "PickerID");
    const TJson& location = JsonMember(result, "PickerSortingResult");
    // Begins with an empty record because `FromJson` appends to its lists. If a picker is named
    // twice, the later entry replaces the earlier one instead of mixing with it.
    if (picker && location.is_object()) FSortingResultDic.AddOrSetValue(*picker, {}).FromJson(location);
  }
}

TJson TShapeSortingResult::ToJson() const {
  TJson flags = TJson::array();
  for (const auto& [id, can_picked] : FCanBePickedDic) flags.push_back({{"PickerID", id}, {"CanPicked", can_picked}});
  TJson results = TJson::array();
  for (const auto& [id, location] : FSortingResultDic) {
    results.push_back({{"PickerID", id}, {"PickerSortingResult", location.ToJson()}});
  }
  return {{"ShapeCanPicked", flags}, {"ShapeSortingResult", results}};
}

void TOneResultSorting::SetCanSortedOrNot(int shape_id, int picker_id, bool can_sorted) {
  FShapesSortingResultMap[shape_id].SetCanSortedOrNot(picker_id, can_sorted);
}

std::optional<bool> TOneResultSorting::GetCanSortedStatus(int shape_id, int picker_id) const {
  // The lookup adds no record, so asking about an unknown part leaves nothing behind to be saved.
  const TShapeSortingResult* shape = FShapesSortingResultMap.TryGetValue(shape_id);
  return shape ? shape->GetCanSortedStatus(picker_id) : std::nullopt;
}

void TOneResultSorting::AddOrSetSortingResult(int shape_id, int picker_id, TPartPickerLocationInfo location) {
  FShapesSortingResultMap[shape_id].AddOrSetSortingResult(picker_id, std::move(location));
}

TPartPickerLocationInfo* TOneResultSorting::GetSortingResult(int shape_id, int picker_id) {
  TShapeSortingResult* shape = FShapesSortingResultMap.TryGetValue(shape_id);
  return shape ? shape->GetSortingResult(picker_id) : nullptr;
}

void TOneResultSorting::LoadFromJson(const TJson& json) {
  Clear();
  for (const TJson& shape : JsonElements(json, "DocumentSortingResult")) {
    const std::optional<int> id = JsonId(shape, "ShapeID");
    const TJson& sorting = JsonMember(shape, "ShapeSorting");
    // As with the pickers, a part that is listed twice keeps its last entry alone.
    if (id && sorting.is_object()) FShapesSortingResultMap.AddOrSetValue(*id, {}).LoadFromJson(sorting);
  }
}

void TOneResultSorting::LoadFromFile(const std::string& file_name) {
  // A missing file still goes through `LoadFromJson`, as a null value, because that call empties
  // the old records.
  LoadFromJson(FileExists(file_name) ? ParseJson(ReadFile(file_name)) : TJson());
}

void TOneResultSorting::LoadFromStream(std::istream* stream) {
  // Reads from the stream's present position to its end, white space included.
  LoadFromJson(stream ? ParseJson(std::string(std::istreambuf_iterator<char>(*stream), {})) : TJson());
}

TJson TOneResultSorting::SaveToJson() const {
  TJson shapes = TJson::array();
  for (const auto& [id, shape] : FShapesSortingResultMap)
    shapes.push_back({{"ShapeID", id}, {"ShapeSorting", shape.ToJson()}});
  return {{"DocumentSortingResult", shapes}};
}

void TOneResultSorting::SaveToFile(const std::string& file_name) const { WriteFile(file_name, SaveToStream()); }

std::string TOneResultSorting::SaveToStream() const { return JsonToString(SaveToJson(), /*escape_non_ascii=*/true); }

// Keys the parts by id in an object. `LoadFromJson` expects the array form that `SaveToJson`
// writes, so this one cannot be loaded back.
TJson TOneResultSorting::ToJson() const {
  TJson shapes = TJson::object();
  for (const auto& [id, shape] : FShapesSortingResultMap) shapes[std::to_string(id)] = shape.ToJson();
  return {{"FResultID", FResultID}, {"FShapesSortingResultMap", shapes}};
}

TSortingDocument& TSortingDocument::GetInstance() {
  static TSortingDocument instance;
  return instance;
}

TOneResultSorting& TSortingDocument::GetOneResultSorting(const std::string& result_id) {
  // Leaves an existing result alone, so a second call with the same id finds its records intact.
  FResultMap.TryAdd(result_id, TOneResultSorting(result_id));
  return FResultMap.At(result_id);
}

void TSortingDocument::LoadFromStream(const std::string& result_id, std::istream* stream) {
  GetOneResultSorting(result_id).LoadFromStream(stream);
}

TJson TSortingDocument::ToJson() const {
  TJson results = TJson::object();
  for (const auto& [id, result] : FResultMap) results[id] = result.ToJson();
  return {{"FResultMap", results}, {"FActiveResult", FActiveResult}};
}

void ReleaseSorting() {
  TPartPickerManager::GetInstance().ClearPicker();
  // Assigning a new document also resets the active id, which `Clear` would keep. References to
  // single results end here; the one from `GetInstance` stays good.
  TSortingDocument::GetInstance() = {};
}

}  // namespace sheetnest

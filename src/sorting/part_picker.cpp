/*
 * Loads a picker from a JSON file, places it over a part and reports its state as JSON. Loading
 * runs from the settings to the drawing they name, then to the components, and ends with every
 * combination of the components' offsets. The picker holds one translation and rotation, which it
 * hands to its components as a matrix when their status is worked out. The manager keeps pickers
 * by id and is what looks up the shapes of a picker in its drawing.
 */
#include "sorting/part_picker.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "model/messages.h"
#include "platform/base/error_log.h"
#include "platform/base/files.h"
#include "sorting/json_lists.h"

namespace sheetnest {
namespace {

// Every load uses this one id, so a newly loaded picker takes the place of the last.
constexpr int kPickerId = 0;
// Every component copies all partitions, so a small file could otherwise ask for any amount of memory.
constexpr std::size_t kMaxCopiedBytes = 16'000'000;
constexpr std::size_t kBytesOfPartition = sizeof(TPartPickerPartition);

/// Null for a file that is no picker file.
TJson ReadPickerObject(const std::string& file_path) {
  if (!FileExists(file_path)) return {};
  const TJson root = ParseJson(ReadFile(file_path));
  if (!root.is_array() || root.empty()) return {};
  const std::span<const TJson> pickers = JsonElements(root.front(), "endPicker");
  if (pickers.empty()) return {};

  const TJson& picker = pickers.front();
  const TJson& partitions = JsonMember(picker, "Partitions");
  if (partitions.is_null() || JsonMember(picker, "Components").is_null()) return {};
  // An estimate of what one component's copy takes: the length of the partitions as JSON text plus
  // the fixed size of each partition object. At 100,000 bytes each, 160 components just pass the
  // limit and 161 are refused.
  const std::size_t bytes_of_component = JsonToString(partitions).size() + partitions.size() * kBytesOfPartition;
  return JsonElements(picker, "Components").size() * bytes_of_component <= kMaxCopiedBytes ? picker : TJson();
}

}  // namespace

TPartPicker::TPartPicker() : FName(SsortingPicker0) {}

bool TPartPicker::LoadFromFile(const std::string& file_path) {
  const TJson picker = ReadPickerObject(file_path);
  // Nothing has been changed yet, so a refused file leaves the picker as it was.
  if (picker.is_null()) return false;
  ReadSettings(picker);
  // Must follow the settings, which give the path, and precede the components, which are built
  // with a pointer to this document.
  LoadDrawing();
  for (const TJson& component : JsonElements(picker, "Components")) {
    FPickUpComponents.emplace_back(FPickerDoc.get()).LoadFromJson(component, picker);
  }
  CalcComponentsOffsetPermutation();
  return true;
}

void TPartPicker::ReadSettings(const TJson& picker) {
  // Each current value is passed as its own fallback, so a missing member leaves the setting
  // alone.
  FName = JsonString(picker, "name", FName);
  FControlMethod = JsonInteger(picker, "controlMethod", FControlMethod);
  ReadJsonPoint(picker, "rotaterefPoint", FRotateRefPoint);
  ReadJsonPoint(picker, "rotateLimit", FRotateLimit);
  const TJson& size_range = JsonMember(picker, "sortingSizeRange");
  ReadJsonPoint(size_range, "XLimit", FSortingSizeXRange);
  ReadJsonPoint(size_range, "YLimit", FSortingSizeYRange);
  const TJson& resource = JsonMember(picker, "Resource");
  FResourceDrawingpath = JsonString(resource, "Drawingpath", FResourceDrawingpath);
  FResourceDatapath = JsonString(resource, "DataPath", FResourceDatapath);
}

void TPartPicker::LoadDrawing() {
  FPickerDoc = New<TCADDocument>();
  try {
    FPickerDoc->LoadFromFile(FResourceDatapath);
  } catch (const EFileError& error) {
    // A drawing that cannot be read is only reported: the new document stays in place and the
    // picker still loads.
    TCerr::W(error.what());
  }
}

TJson TPartPicker::GetPickerDesc() const {
  // Made an array at once, so a picker without components yields [] and not null.
  TJson children = TJson::array();
  for (const auto& component : FPickUpComponents) children.push_back(component.ToJson());
  return {{"Name", FName}, {"RotateLimit", PointToJson(FRotateLimit)}, {"Children", children}};
}

TJson TPartPicker::ToJson() const { return {{"Root", GetPickerDesc()}}; }

std::vector<int> TPartPicker::GetPickerShapesID() const {
  std::vector<int> handles;
  for (const auto& component : FPickUpComponents)
    std::ranges::copy(component.GetShapesID(), std::back_inserter(handles));
  return handles;
}

bool TPartPicker::CanPicked(double width, double height) const {
  // The point's X is the lower limit and its Y the upper, both exclusive: with limits of 100 and
  // 500, a width of 100 is refused and 101 passes.
  return FSortingSizeXRange.X < width && width < FSortingSizeXRange.Y && FSortingSizeYRange.X < height &&
         height < FSortingSizeYRange.Y;
}

void TPartPicker::CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes) {
  // Turned about the origin first, then moved; the other way round, the turn would swing the
  // translation too.
  const TMatrix2D placement = TMatrix2D().Rotate(Rotation).Translate(Translation);
  for (auto& component : FPickUpComponents) component.CalcPickUpStatus(outline, inner_shapes, placement);
}

void TPartPicker::ChangePortionStatus(std::string_view portion, bool status) {
  for (auto& component : FPickUpComponents) component.ChangePortionStatus(portion, status);
}

void TPartPicker::CalcComponentsOffsetPermutation() {
  // Without this, a count of 1 would add a single combination with no offsets in it.
  if (FPickUpComponents.empty()) return;
  std::size_t count = 1;
  // One empty list makes the count 0. The loop then never runs, so nothing is divided by an empty
  // list's size.
  for (const auto& component : FPickUpComponents) count *= component.XOffsetArr.size() * component.YOffsetArr.size();

  // A combination's number is read as digits, one for each list of offsets.
  for (std::size_t number = 0; number < count; ++number) {
    std::vector<TPoint2D>& offsets = FComponentsOffsetPermutations.emplace_back();
    std::size_t place = count;
    // Takes the next digit, the last list changing fastest. With X offsets {0, 10} and Y offsets
    // {1, 2, 3} the count is 6; for number 4, place becomes 3 and 4 / 3 % 2 = 1 picks 10, then
    // place becomes 1 and 4 / 1 % 3 = 1 picks 2. The calls must run in list order, which the
    // braces below ensure for X before Y.
    const auto next = [&](const std::vector<double>& choices) {
      place /= choices.size();
      return choices[number / place % choices.size()];
    };
    for (const auto& component : FPickUpComponents)
      offsets.push_back({next(component.XOffsetArr), next(component.YOffsetArr)});
  }
}

void TPartPicker::ResetLocation() {
  Translation = {};
  Rotation = 0;
  for (auto& component : FPickUpComponents) component.ResetLocation();
}

TPartPickerLocationInfo TPartPicker::SaveDeviceLocationInfo() const {
  TPartPickerLocationInfo location{FName, Translation, Rotation};
  for (const auto& component : FPickUpComponents) {
    location.FComponentLocationInfoList.push_back(component.SaveComponentLocationInfo());
  }
  return location;
}

void TPartPicker::RestoreDeviceLocationInfo(const TPartPickerLocationInfo& location) {
  // Components without a record of their own thus end at their reset location, not at the one they
  // had before.
  ResetLocation();
  Translation = location.FTranslation;
  Rotation = location.FRotation;
  // Components may share a name (an unnamed one is always "c1"): the n-th record of a name goes to the n-th component
  // of that name, which for distinct names is simply the one of that name.
  std::vector<bool> restored(FPickUpComponents.size(), false);
  for (const auto& saved : location.FComponentLocationInfoList) {
    for (std::size_t i = 0; i < FPickUpComponents.size(); ++i) {
      if (restored[i] || FPickUpComponents[i].GetName() != saved.FName) continue;
      FPickUpComponents[i].RestoreComponentLocationInfo(saved);
      restored[i] = true;
      break;
    }
  }
}

TPartPickerManager& TPartPickerManager::GetInstance() {
  static TPartPickerManager instance;
  return instance;
}

int TPartPickerManager::LoadPickerFromFile(const std::string& file_path) {
  TPartPicker picker;
  // The file is read into a separate picker, so a failed load keeps the one already held. If there
  // is none, the unloaded picker is stored, so that the returned id can be looked up. The id
  // therefore does not tell whether the load succeeded.
  if (picker.LoadFromFile(file_path) || !FPickerMap.ContainsKey(kPickerId)) {
    FPickerMap.AddOrSetValue(kPickerId, std::move(picker));
  }
  return kPickerId;
}

TJson TPartPickerManager::GetPickerDesc(int id) const {
  const TPartPicker* picker = FPickerMap.TryGetValue(id);
  return picker ? picker->GetPickerDesc() : TJson::object();
}

std::optional<TWyxShapeList> TPartPickerManager::GetPickerShapes(int id) const {
  const TPartPicker* picker = FPickerMap.TryGetValue(id);
  // An unknown id gives an empty list, while a picker without a document gives no list at all;
  // callers can tell the two apart.
  if (!picker) return TWyxShapeList();
  if (!picker->GetPickerDoc()) return std::nullopt;

  const TWyxShapes& drawn = picker->GetPickerDoc()->GetActiveModel().GetShapes();
  const std::vector<int> handles = picker->GetPickerShapesID();
  TWyxShapeList shapes;
  // When the components name no shapes, all live shapes of the drawing stand for the picker.
  if (handles.empty()) std::ranges::copy_if(drawn, std::back_inserter(shapes), &TWyxShape::IsLive);
  for (const int handle : handles) {
    // Handles that the drawing does not have are skipped, so the list may be shorter than the
    // handles.
    if (TWyxShape* shape = drawn.ShapeByHandle(handle)) shapes.push_back(Share(shape));
  }
  return shapes;
}

TJson TPartPickerManager::ToJson() const {
  TJson pickers = TJson::object();
  for (const auto& [id, picker] : FPickerMap) pickers[std::to_string(id)] = picker.ToJson();
  return {{"FPickerMap", pickers}};
}

}  // namespace sheetnest

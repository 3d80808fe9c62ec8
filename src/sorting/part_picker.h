#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sorting/picker_component.h"

namespace sheetnest {

/// The gripper of a sorting machine. It is turned about the origin by `Rotation` and then moved by `Translation`.
class TPartPicker {
 public:
  TPartPicker();

  /// Adds what a picker file describes. False, with nothing changed, for a file that is missing or is no picker file.
  /// When its drawing cannot be read, the partitions have no shapes and hold nothing.
  bool LoadFromFile(const std::string& file_path);
  [[nodiscard]] TJson GetPickerDesc() const;
  [[nodiscard]] TJson ToJson() const;

  [[nodiscard]] const std::string& GetName() const { return FName; }
  [[nodiscard]] int GetControlMethod() const { return FControlMethod; }
  [[nodiscard]] TPoint2D GetRotateRefPoint() const { return FRotateRefPoint; }
  [[nodiscard]] const TPoint3D& GetRotateLimit() const { return FRotateLimit; }
  [[nodiscard]] const std::string& GetResourceDrawingpath() const { return FResourceDrawingpath; }
  /// Null until a file has been read.
  [[nodiscard]] TCADDocument* GetPickerDoc() const { return FPickerDoc.get(); }
  [[nodiscard]] std::vector<TPartPickerComponent>& GetPickUpComponents() { return FPickUpComponents; }
  [[nodiscard]] const std::vector<TPartPickerComponent>& GetPickUpComponents() const { return FPickUpComponents; }
  /// The handles of all partitions' shapes, once for each component.
  [[nodiscard]] std::vector<int> GetPickerShapesID() const;

  /// Whether a part of that size lies strictly within the picker's range.
  [[nodiscard]] bool CanPicked(double width, double height) const;
  void CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes);
  void ChangePortionStatus(std::string_view portion, bool status);

  /// Appends every way of giving each component one of its offsets; the first component's changes slowest.
  void CalcComponentsOffsetPermutation();
  [[nodiscard]] const std::vector<std::vector<TPoint2D>>& GetComponentsOffsetPermutations() const {
    return FComponentsOffsetPermutations;
  }

  void ResetLocation();
  [[nodiscard]] TPartPickerLocationInfo SaveDeviceLocationInfo() const;
  /// Each component takes the offset of the record of its name; where names repeat, records and components pair up in
  /// their order. All zones are left off.
  void RestoreDeviceLocationInfo(const TPartPickerLocationInfo& location);

  TPoint2D Translation;
  double Rotation = 0;
  /// The rotations that are worth trying.
  std::vector<double> RotationList{0, kPi / 2};

 private:
  void ReadSettings(const TJson& picker);
  void LoadDrawing();

  std::string FName;
  int FControlMethod = 0;
  TPoint2D FRotateRefPoint;
  TPoint3D FRotateLimit;
  TPoint2D FSortingSizeXRange;
  TPoint2D FSortingSizeYRange;
  std::vector<TPartPickerComponent> FPickUpComponents;
  std::vector<std::vector<TPoint2D>> FComponentsOffsetPermutations;
  std::string FResourceDrawingpath;
  std::string FResourceDatapath;
  std::shared_ptr<TCADDocument> FPickerDoc;
};

/// The pickers of the process, by id.
class TPartPickerManager {
 public:
  [[nodiscard]] static TPartPickerManager& GetInstance();

  /// The manager is ready as it is made; this is for hosts that start each of their managers alike.
  void InitPickerManager() {}
  /// Answers the picker's id, which is always 0. A file that cannot be read does not replace a picker.
  int LoadPickerFromFile(const std::string& file_path);
  void ClearPicker() { FPickerMap.Clear(); }

  /// Null for an unknown id.
  [[nodiscard]] TPartPicker* GetPicker(int id) { return FPickerMap.TryGetValue(id); }
  /// An empty object for an unknown id.
  [[nodiscard]] TJson GetPickerDesc(int id) const;
  /// The shapes of the partitions, or the whole drawing when they name none. Nothing for a picker without a drawing.
  [[nodiscard]] std::optional<TWyxShapeList> GetPickerShapes(int id) const;
  [[nodiscard]] TJson ToJson() const;

 private:
  TOrderedMap<int, TPartPicker> FPickerMap;
};

}  // namespace sheetnest

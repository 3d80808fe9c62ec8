#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "containers/rtree.h"
#include "platform/kernel/document.h"
#include "sorting/picker_location.h"

namespace sheetnest {

/// The inner outlines of a part, by their boxes.
using TInnerShapesRTree = TRTree<const TVPolyline2D*>;

/// One suction zone, drawn by shapes of the picker's drawing.
class TPartPickerPartition {
 public:
  explicit TPartPickerPartition(TCADDocument* drawing) : FPickerDoc(drawing) {}

  void LoadFromJson(const TJson& partition);
  [[nodiscard]] TJson ToJson() const;

  [[nodiscard]] const std::string& GetName() const { return FName; }
  [[nodiscard]] double GetMaxForce() const { return FMaxForce; }
  /// Handles of shapes of the drawing.
  [[nodiscard]] const std::vector<int>& GetShapesID() const { return FShapesID; }
  /// Whether it holds the part.
  [[nodiscard]] bool GetStatus() const { return FStatus; }
  /// Around its shapes, where `CalcPickUpStatus` last placed them.
  [[nodiscard]] const TRect2D& GetBoundBox() const { return FBoundBox; }

  /// It holds when its placed box lies wholly inside the outline and meets the box of no inner shape.
  void CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes, const TMatrix2D& placement);
  [[nodiscard]] bool IsInTargetShape(const TVPolyline2D& outline) const;
  /// False, with nothing changed, when that is not its name.
  bool ChangePortionStatus(std::string_view portion, bool status);
  void ResetLocation() { FStatus = false; }
  [[nodiscard]] TPartPickerPartitionLocationInfo SaveParititionLocationInfo() const { return {FName, FID, FStatus}; }

 private:
  std::string FName;
  std::string FID;
  std::vector<int> FShapesID;
  TWyxShapeList FOriShapes;
  TRect2D FBoundBox{0, 0, 0, 0};
  double FMaxForce = 0;
  bool FStatus = false;
  TLink<TCADDocument> FPickerDoc;
};

/// Suction zones that move together, against the rest of the picker.
class TPartPickerComponent {
 public:
  explicit TPartPickerComponent(TCADDocument* drawing) : FPickerDoc(drawing) {}

  /// Every component gets its own copies of all the picker's partitions.
  void LoadFromJson(const TJson& component, const TJson& picker);
  [[nodiscard]] TJson ToJson() const;

  [[nodiscard]] const std::string& GetName() const { return FName; }
  [[nodiscard]] const std::string& GetID() const { return FID; }
  [[nodiscard]] const std::vector<TPartPickerPartition>& GetPickUpPartition() const { return FPickUpPartition; }
  [[nodiscard]] std::vector<int> GetShapesID() const;

  void CalcPickUpStatus(const TVPolyline2D& outline, const TInnerShapesRTree& inner_shapes,
                        const TMatrix2D& picker_placement);
  /// Switches the first partition of that name.
  void ChangePortionStatus(std::string_view portion, bool status);
  void ResetLocation();
  [[nodiscard]] TPartPickerComponentLocationInfo SaveComponentLocationInfo() const;
  /// Takes the offset and leaves every partition off: what holds is worked out anew.
  void RestoreComponentLocationInfo(const TPartPickerComponentLocationInfo& location);

  TPoint2D Offset;
  /// The offsets that are worth trying.
  std::vector<double> XOffsetArr{0.0};
  std::vector<double> YOffsetArr{0.0};

 private:
  std::string FName = "c1";
  std::string FID;
  TPoint3D FXLimit;
  TPoint3D FYLimit;
  std::vector<TPartPickerPartition> FPickUpPartition;
  TLink<TCADDocument> FPickerDoc;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <vector>

#include "model/parts/nest_plate.h"

namespace sheetnest {

// Result codes of a plate definition. A code above 1 is the number of faulty shapes plus one.
inline constexpr int kPlateDefined = 1;
inline constexpr int kPlateNoShapes = 0;
inline constexpr int kPlateTooSmall = -1;
inline constexpr int kPlateNestedHoles = -2;

/// The flag bit of a shape that stays where it is when its plate is moved to the origin.
inline constexpr int kPinnedBit = 2;

/// The shapes of one plate's drawing, sorted by their roles.
struct TPlateDefinition {
  int Code = kPlateNoShapes;
  std::shared_ptr<TWyxCurve> OutCurve;  ///< Null unless the code is `kPlateDefined`.
  TWyxShapeList Inner;
  TWyxShapeList Errors;
  TWyxShapeList Outside;
};

struct TDefinePlateTool {
  /// Takes the curve of the largest area as the outline and checks the other shapes as its holes. With `skip_outside`
  /// a shape that lies apart from the outline is no fault. An outline whose ends do not meet is a faulty shape.
  [[nodiscard]] static TPlateDefinition DefinePlate(const TWyxShapeList& shapes, bool skip_outside);
  /// A plate of copies; null without an outline. Unless `raw`, whatever is no circle becomes a polyline of points.
  [[nodiscard]] static std::shared_ptr<TWyxNestPlate> GetNestPlate(const TWyxCurve* outline, const TWyxShapeList& inner,
                                                                   bool move_to_origin, bool raw);
};

/// A selection that holds one plate.
class TDefinePlateResult {
 public:
  /// Answers the result code.
  int DefinePlate(const TWyxShapeList& shapes);
  [[nodiscard]] const TWyxShapeList& GetErrorShapeList() const { return FDefinition.Errors; }
  // Both are null unless the last definition succeeded.
  [[nodiscard]] std::shared_ptr<TWyxNestPlate> GetNestPlate(bool move_to_origin) const;
  /// Moved to the origin, with its curves as they were drawn.
  [[nodiscard]] std::shared_ptr<TWyxNestPlate> GetRawNestPlate() const;

 private:
  TPlateDefinition FDefinition;
};

/// A selection that holds plates side by side.
class TDefinePlatesResult {
 public:
  /// Sorts the shapes by falling area. Answers 1, or the code of a plate that failed. With `all_or_report` a shape that
  /// lies within a plate's box but outside the plate is a fault; and when nothing failed the answer is the number of
  /// plates, and the error list names all their shapes.
  int DefinePlates(TWyxShapeList& shapes, bool all_or_report);
  void ClearPlates();
  /// The order of `DefinePlates`: -1 when `a` has the larger area or, among equals, the smaller handle.
  [[nodiscard]] static int CompareByArea(const TWyxShape& a, const TWyxShape& b);
  [[nodiscard]] const TWyxShapeList& GetErrorShapeList() const { return FErrorShapeList; }
  [[nodiscard]] TWyxNestPlateList GetNestPlates(bool move_to_origin) const;

 private:
  std::vector<TPlateDefinition> FPlates;
  TWyxShapeList FErrorShapeList;
};

}  // namespace sheetnest

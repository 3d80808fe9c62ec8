#pragma once

#include <string>

#include "model/document/nest_table.h"
#include "model/parts/nest_plate.h"

namespace sheetnest {

/// The plates of a document. Each `Add...` answers null, and makes nothing, when the table has no document or is full.
class TWyxNestPlates : public TWyxNestTable {
 public:
  // Standard plates. Their amount is not capped.
  TWyxNestPlate* AddRect(const TRect2D& rect, int amount, const std::string& name, double gap);
  TWyxNestPlate* AddRect(const TRect2D& rect, int amount, const std::string& name, const TPlateGapRec& gap);
  TWyxNestPlate* AddRect(double width, double height, int amount, const std::string& name, double gap);
  // Remnant plates, made of clones.
  /// An insert is taken apart.
  TWyxNestPlate* AddShape(const TWyxShape& shape, int amount, const std::string& name);
  /// Null also when none of the shapes is live.
  TWyxNestPlate* Addshapes(const TWyxShapes& shapes, int amount, const std::string& name);

  [[nodiscard]] TWyxNestPlate& GetPlate(int index) const;
  [[nodiscard]] std::string GetFilerName() const override;

 private:
  [[nodiscard]] bool HasRoom() const;
  template <class Gap>
  TWyxNestPlate* AddStandard(const TRect2D& rect, int amount, const std::string& name, const Gap& gap);
  TWyxNestPlate* AddRemnant(const std::shared_ptr<TWyxNestPlate>& plate, int amount, const std::string& name);
};

}  // namespace sheetnest

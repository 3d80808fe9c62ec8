/*
 * Builds the plates of a document from rectangles or from drawn shapes and puts them into the
 * table. The rectangle variants end in AddStandard, while the shape variants fill a new plate and
 * hand it to AddRemnant. AddRemnant does not look for room itself, so its callers ask HasRoom
 * before they create anything.
 */
#include "model/document/plate_table.h"

#include <algorithm>

#include "platform/kernel/config.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

// One count below the limit is enough. With a limit of 10, a table of 12 plates of which 9 are
// active still has room.
bool TWyxNestPlates::HasRoom() const {
  return GetDocument() && (GetCount() < MaxNestPlateCount() || GetCountActive() < MaxNestPlateCount());
}

template <class Gap>
TWyxNestPlate* TWyxNestPlates::AddStandard(const TRect2D& rect, int amount, const std::string& name, const Gap& gap) {
  if (!HasRoom()) return nullptr;
  const auto plate = New<TWyxNestPlate>();
  Add(plate);
  const auto outline = New<TWyxLwPolyline>(rect);
  outline->SetChannelPort(kNoCutPort);
  plate->GetShapes().Add(outline);
  plate->SetPlateType(StandardPlate);
  plate->SetAmount(amount);
  plate->SetPlateGap(gap);
  plate->SetPortionName(name.empty() ? std::string(SRect) : name);
  return plate.get();
}

TWyxNestPlate* TWyxNestPlates::AddRect(const TRect2D& rect, int amount, const std::string& name, double gap) {
  return AddStandard(rect, amount, name, gap);
}

TWyxNestPlate* TWyxNestPlates::AddRect(const TRect2D& rect, int amount, const std::string& name,
                                       const TPlateGapRec& gap) {
  return AddStandard(rect, amount, name, gap);
}

TWyxNestPlate* TWyxNestPlates::AddRect(double width, double height, int amount, const std::string& name, double gap) {
  return AddRect(TRect2D::CreateNormalize(Org2D, {width, height}), amount, name, gap);
}

// Both callers pass a plate that they have just made and filled with clones, so setting the
// channel port here leaves the caller's own shapes as they were. The plate joins the table only
// once it is complete.
TWyxNestPlate* TWyxNestPlates::AddRemnant(const std::shared_ptr<TWyxNestPlate>& plate, int amount,
                                          const std::string& name) {
  for (const auto& shape : plate->GetShapes()) shape->SetChannelPort(kNoCutPort);
  // With a limit of 100, a request for 250 becomes 100 and one for 40 stays 40.
  plate->SetAmount(std::min(amount, MaxNestPlateAmount()));
  plate->SetPlateType(RemnantPlate);
  plate->SetPortionName(name);
  Add(plate);
  return plate.get();
}

TWyxNestPlate* TWyxNestPlates::AddShape(const TWyxShape& shape, int amount, const std::string& name) {
  if (!HasRoom()) return nullptr;
  const auto plate = New<TWyxNestPlate>();
  if (const auto* insert = As<TWyxInsert>(shape)) {
    insert->ExplodeTo(plate->GetShapes());
  } else {
    plate->GetShapes().Add(CloneOf(shape));
  }
  return AddRemnant(plate, amount, name.empty() ? shape.ToString(0) : name);
}

TWyxNestPlate* TWyxNestPlates::Addshapes(const TWyxShapes& shapes, int amount, const std::string& name) {
  if (!HasRoom() || shapes.GetCountActive() == 0) return nullptr;
  const auto plate = New<TWyxNestPlate>();
  for (const TWyxShape* shape : shapes.Live()) plate->GetShapes().Add(CloneOf(*shape));
  return AddRemnant(plate, amount, name.empty() ? shapes[0].ToString(0) : name);
}

TWyxNestPlate& TWyxNestPlates::GetPlate(int index) const { return Cast<TWyxNestPlate>(GetItem(index)); }

std::string TWyxNestPlates::GetFilerName() const { return "NestPlates"; }

}  // namespace sheetnest

#include "nesting/engine_adapters.h"

#include <algorithm>
#include <utility>

#include "model/sheets/nest_result.h"

namespace sheetnest {

TWyxNestPartGon::TWyxNestPartGon(TWyxNestPart& part, const TNsPartParam& param)
    : TNestPartGon(Share(part), param), FPartObj(&part) {}

int TWyxNestPartGon::GetPartAmount() const {
  const int asked = TNestPartGon::GetPartAmount();
  return asked > 0 ? asked : FPartObj->GetAmountAvail();
}

int TFillFullNestPartGon::GetPartAmount() const { return MaxNestPartAmount() - PartObj()->GetAmountUsed(); }

TWyxNestSpaceGon::TWyxNestSpaceGon(TWyxNestPlate& plate, const TNsPlateParam& param)
    : TNestSpaceGon(nullptr, param), FWyxPlate(Share(plate)) {}

TWyxNestSpaceGon::TWyxNestSpaceGon(TWyxNestResult& sheet, const TNsPlateParam& param)
    : TNestSpaceGon(Share(sheet), param) {}

TWyxNestResult* TWyxNestSpaceGon::ResultObj() const { return As<TWyxNestResult>(GetIENestPlate()); }

TWyxNestPlate* TWyxNestSpaceGon::PlateObj() const {
  const TWyxNestResult* sheet = ResultObj();
  return sheet ? sheet->GetPlate() : FWyxPlate.get();
}

int TWyxNestSpaceGon::GetAmount() const {
  if (const TWyxNestResult* sheet = ResultObj()) return sheet->GetAmount();
  // Plates that sheets lie on already are not to be had again.
  const int left = std::max(FWyxPlate->GetAmountAvail(), 0);
  return GetPlateParam().AlterSize >= 0 ? left : std::min(left, 1);
}

bool TWyxNestSpaceGon::CalcPolygon() {
  const TWyxNestPlate* plate = PlateObj();
  if (!plate || plate->GetShapes().IsEmpty() || !FPolygons.empty()) return true;
  const bool is_remnant = plate->GetPlateType() == RemnantPlate || plate->GetPlateType() == VisionRemnantPlate;
  if (const TVHPolygon& polygon = plate->GetUsablePolygon(); !polygon.empty()) FPolygons.push_back(polygon);
  if (is_remnant) FPolygons.SetIsClockwise(true);
  FNeedCalc = false;
  return !FPolygons.empty();
}

TRegionNestSpaceGon::TRegionNestSpaceGon(TWyxNestResult& sheet, const TNsPlateParam& param, TVHPolygon region)
    : TWyxNestSpaceGon(sheet, param), FPoly(std::move(region)) {}

TWyxNestPart* PartObjOf(const INestPart& part) { return As<TWyxNestPart>(part.GetIENestPart()); }

}  // namespace sheetnest

/*
 * Works out how much of the plate a sheet uses, as a percentage. GetUtilization caches the figure
 * and recomputes it after a plate change or a refresh. The configuration chooses between the box
 * around the parts and the sum of their areas, and PercentOfPlate turns either area into a
 * percentage. Two further methods measure by outlines and by an envelope, and are not cached.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"
#include "model/sheets/sheet_services.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/simplify.h"
#include "platform/kernel/config.h"
#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

constexpr double kWholePlate = 100;
constexpr double kMinPlateArea = 1e-6;
constexpr double kTrivialSize = 0.001;
constexpr double kMinEnvelopeDistance = 5.0;
constexpr double kEnvelopeTolerance = 0.1;
constexpr int kUtilizationByBox = 1;

std::vector<TWyxNestedPart*> ValidParts(const TWyxNestResult& sheet) {
  std::vector<TWyxNestedPart*> parts = sheet.GetNestedParts();
  // Placements with an invalid position count towards no utilization figure.
  std::erase_if(parts, [](const TWyxNestedPart* part) { return part->GetPosInvalid(); });
  return parts;
}

TVPolyline2DList OutlinesOf(const std::vector<TWyxNestedPart*>& parts) {
  TVPolyline2DList outlines;
  for (const TWyxNestedPart* part : parts) {
    if (TVPolyline2D outline = part->GetRealOutlineShape(); !outline.empty()) outlines.push_back(std::move(outline));
  }
  return outlines;
}

/// Around the parts that are cut; the zero rectangle when there are none.
TRect2D BoxAround(const std::vector<TWyxNestedPart*>& parts) {
  TRect2D box;
  for (const TWyxNestedPart* part : parts) {
    // Placements without a cut port and trivially small ones would stretch the box without being
    // cut.
    if (part->GetChannelPort() == kNoCutPort || part->IsTrivial(kTrivialSize)) continue;
    box.Extend(part->GetRealOutlineShape().GetBound());
  }
  return box.IsValid() ? box : TRect2D::AtPoint(Org2D);
}

}  // namespace

TRect2D TWyxNestResult::GetResultRect() const {
  // Takes all placements, even those with an invalid position, unlike the box used for
  // utilization.
  if (!FResultRect) FResultRect = BoxAround(GetNestedParts());
  return *FResultRect;
}

double TWyxNestResult::GetUtilization() const {
  FollowPlate();
  if (!FUtilization) FUtilization = CalcUtilization();
  return *FUtilization;
}

// Forgets the figures but keeps the plate polygon and the state count, which ReCalcUtilization
// does not.
void TWyxNestResult::RefreshUtilization() {
  FUtilization.reset();
  FResultRect.reset();
}

void TWyxNestResult::ReCalcUtilization() {
  DropPolygon();
  FUtilization = CalcUtilization();
}

double TWyxNestResult::CalcUtilization() const {
  // A divided result is measured by part, whatever the configuration says.
  const bool by_box = !FIsDivideResult && CADConfig().UtilizationMode == kUtilizationByBox;
  return by_box ? CalcUtilizationByBox() : CalcUtilizationByPart();
}

// With a plate of 200, remnants of 50 and an area of 90, the answer is 90 * 100 / 150 = 60.
// Without a plate, or with next to no area left, it throws instead of dividing by almost zero.
double TWyxNestResult::PercentOfPlate(double area, bool less_remnants) const {
  const TVHPolygon* polygon = GetShape();
  const double plate_area = polygon ? std::abs(polygon->Area() - (less_remnants ? CalcRemnantsArea() : 0)) : 0;
  if (plate_area < kMinPlateArea) throw Exception("Error From Func TWyxNestResult.GetUtilization");
  return area * kWholePlate / plate_area;
}

double TWyxNestResult::CalcUtilizationByBox() const {
  // The box also covers gaps between parts and may reach over subtracted remnants, hence the cap
  // at 100.
  return std::min(PercentOfPlate(BoxAround(ValidParts(*this)).AreaAbs(), CADConfig().SubtractRemnants), kWholePlate);
}

double TWyxNestResult::CalcUtilizationByPart() const {
  const double hole_size = GetDocument() ? GetDocument()->GetHoleSize() : 0;
  // Remembers the area of each part, so a part placed many times is measured once but added for
  // every placement.
  std::unordered_map<const TWyxNestPart*, double> area_of;
  double area = 0;
  for (const TWyxNestedPart* placement : ValidParts(*this)) {
    if (const auto* group = As<TWyxNestedGroupParts>(placement)) {
      area += group->PartArea();
    } else if (const TWyxNestPart* part = placement->RefPart()) {
      if (!area_of.contains(part)) area_of[part] = std::abs(part->GetPartAreaWithOutHole(hole_size));
      area += area_of[part];
    }
  }
  return PercentOfPlate(area, CADConfig().SubtractRemnants);
}

double TWyxNestResult::CalcUtilizationByOutLine() const {
  const TVPolyline2DTree tree(OutlinesOf(ValidParts(*this)));
  double area = 0;
  for (std::size_t i = 0; i < tree.Nodes().size(); ++i) {
    // Outlines nested deeper lie inside others that are already counted, so adding them would
    // count the same ground twice.
    if (tree.Nodes()[i].Depth <= 1) area += tree.Loops()[i].AreaAbs();
  }
  return PercentOfPlate(area, false);
}

double TWyxNestResult::CalcUtilizationByEnveloeLine() const { return PercentOfPlate(GetNestArea(), false); }

double TWyxNestResult::GetNestArea() const {
  const TCADDocument* document = GetDocument();
  // A part distance of 3 is raised to 5, while one of 8 stays 8.
  const double distance = std::max(document ? document->GetActiveTechParam().PartDistance : 0, kMinEnvelopeDistance);
  TVPolyline2DList grown;
  // Growing the outlines makes near neighbours merge, and shrinking the result brings the outer
  // edge back. At a distance of 5, gaps of less than about 10 are closed and count as used.
  for (const TVPolyline2D& outline : OutlinesOf(ValidParts(*this))) {
    grown.push_back(TPolyOffsetter::OffsetOutline(outline, distance, TJoinType::Square));
  }
  double area = 0;
  for (const TVHPolygon& envelope : NormalizePaths(grown)) {
    // Only the outer loop is taken, so holes enclosed by the envelope count as used too.
    const TVPolyline2D outer = DPSimplify(envelope.front(), kEnvelopeTolerance);
    for (const TVPolyline2D& loop : TPolyOffsetter::OffsetPolyline(outer, -distance, TJoinType::Square)) {
      area += loop.AreaAbs();
    }
  }
  return area;
}

double TWyxNestResult::CalcRemnantsArea() const {
  // Without the service nothing is subtracted from the plate.
  const auto service = AppSys().Supports<IRemnantSaveDraw>();
  return service ? service->GetRemnants(*this).Area() : 0;
}

}  // namespace sheetnest

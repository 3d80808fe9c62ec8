// The plates and sheets that a run adds to the document.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/document/nest_document.h"
#include "model/document/plate_table.h"
#include "model/document/result_table.h"
#include "nesting/auto_nest_engine.h"

namespace sheetnest {
namespace {

constexpr double kSamePlate = 0.001;
constexpr int kAlongY = 1;

bool IsAtTop(int home_ref) {
  const THomeCorner corner = HomeCornerOf(home_ref);
  return corner == THomeCorner::TopLeft || corner == THomeCorner::TopRight;
}

TRect2D UsedRect(const TNestedPlateResult& sheet, const TRect2D& plate, int direction, int home_ref) {
  const double length = sheet.NewPlateLength;
  if (direction != kAlongY) return {0, 0, length, plate.Height()};
  if (IsAtTop(home_ref)) return {0, sheet.UsedLength - length, plate.Width(), sheet.UsedLength};
  return {0, 0, plate.Width(), length};
}

/// The last live plate of that size and place, with the margins of the old one, whose amount may be raised, or null.
TWyxNestPlate* FindPlate(const TWyxNestPlates& plates, const TRect2D& wanted, const TWyxNestPlate& old_plate) {
  for (int i = plates.GetCount() - 1; i >= 0; --i) {
    TWyxNestPlate& plate = plates.GetPlate(i);
    if (&plate == &old_plate || plate.IsErased() || plate.GetPlateParam().AlterSize < 0) continue;
    if (!plate.HasSameMargins(old_plate)) continue;
    const auto rect = plate.IsRect();
    if (rect && std::abs(rect->Width() - wanted.Width()) < kSamePlate &&
        std::abs(rect->Height() - wanted.Height()) < kSamePlate &&
        rect->MinPoint().Equals(wanted.MinPoint(), kSamePlate)) {
      return &plate;
    }
  }
  return nullptr;
}

}  // namespace

TWyxNestPlate* TAutoNestEngine::GetNewPlate(const TNestedPlateResult& sheet, const TWyxNestPlate& old_plate) {
  const auto old_rect = old_plate.IsRect();
  if (!old_rect) return nullptr;
  const TRect2D rect = UsedRect(sheet, *old_rect, FNestParam.NewPlateDirection, FHomeRef);
  const bool is_whole_plate =
      rect.Width() > old_rect->Width() - kSamePlate && rect.Height() > old_rect->Height() - kSamePlate;
  if (is_whole_plate) return nullptr;
  TWyxNestPlates& plates = FNestDoc.GetNestPlates();
  if (TWyxNestPlate* equal = FindPlate(plates, rect, old_plate)) {
    const std::int64_t amount = std::int64_t{equal->GetAmount()} + sheet.Amount;
    equal->SetAmount(static_cast<int>(std::min<std::int64_t>(amount, kUnlimitedAmount)));
    return equal;
  }
  TWyxNestPlate* plate = plates.AddRect(rect, sheet.Amount, old_plate.GetPortionName(), old_plate.GetPlateParam());
  if (plate) plate->SetAlterableSize(old_plate.GetPlateParam().AlterSize);
  return plate;
}

TWyxNestResult& TAutoNestEngine::NewSheet(const TNestedPlateResult& layout, TWyxNestPlate& plate) {
  const bool is_cut_to_length =
      FNestParam.NewPlateEnabled && FNestParam.NewPlateDirection >= 0 && layout.NewPlateLength > 0;
  TWyxNestPlate* shortened = is_cut_to_length ? GetNewPlate(layout, plate) : nullptr;
  TWyxNestPlate& used = shortened ? *shortened : plate;
  // An erased plate is not saved, so one that a sheet lies on must be live.
  if (used.IsErased()) used.Restore();
  return *FNestDoc.GetNestResults().NewPlate(used, FNestDoc.GetEditMode());
}

}  // namespace sheetnest

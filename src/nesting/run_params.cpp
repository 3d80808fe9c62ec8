/*
 * Sets up the stock entries and settings of a run, and keeps records of the amounts of parts and
 * plates, which change only when `AddObject` or `UpdateObject` reads them from the object.
 */
#include "nesting/run_params.h"

#include <algorithm>

#include "platform/kernel/poly_bezier.h"

namespace sheetnest {
namespace {

void ReadAmounts(TNestRec& record) {
  record.AmountOld = record.NestObject->GetAmountUsed();
  record.AmountAvail = std::max(record.NestObject->GetAmountAvail(), 0);
}

auto IsRecordOf(const TWyxNestEntity& object) {
  return [&object](const TNestRec& record) { return record.NestObject.get() == &object; };
}

}  // namespace

void TCADNestPlate::Define(TWyxNestResult& sheet) {
  NestResult = &sheet;
  // Clearing the other pointer matters, as `GetNestPlateType` tests `NestResult` first.
  NestPlate = nullptr;
}

void TCADNestPlate::Define(TWyxNestPlate& plate) {
  NestResult = nullptr;
  NestPlate = &plate;
}

TCADNestPlate::TType TCADNestPlate::GetNestPlateType() const {
  if (NestResult) return TType::Result;
  return NestPlate ? TType::Plate : TType::None;
}

// Every other field returns to its initializer, so `NestPlateList` becomes null and must be set
// afterwards.
void TCADNestParam::Default() { *this = {.HomeRef = HomeRef}; }

bool TNestRec::BezierAndFlyScanDisableCoedge() const {
  return As<TWyxPolyBezier>(NestObject->SingleShape()) || NestObject->GetFlagBit(kFlyScanBit);
}

bool TNestRecList::AddObject(TWyxNestEntity& object, bool is_clear) {
  if (is_clear && object.GetAmount() < 1) return false;
  push_back({Share(object)});
  ReadAmounts(back());
  return true;
}

bool TNestRecList::UpdateObject(const TWyxNestEntity& object) {
  const auto found = std::find_if(begin(), end(), IsRecordOf(object));
  if (found == end()) return false;
  ReadAmounts(*found);
  return true;
}

bool TNestRecList::RemoveObject(const TWyxNestEntity& object) {
  const auto found = std::find_if(rbegin(), rend(), IsRecordOf(object));
  if (found == rend()) return false;
  // `base()` points one past the record found. In A, B, A the last A has index 2 and `base()` is
  // 3, so `std::prev` is needed.
  erase(std::prev(found.base()));
  return true;
}

}  // namespace sheetnest

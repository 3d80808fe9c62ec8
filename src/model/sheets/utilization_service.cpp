#include "model/sheets/utilization_service.h"

#include "model/document/result_table.h"

namespace sheetnest {

double TNestUtilization::CalcAverateUtilization(const TWyxNestResults& results, bool exclude_last) const {
  std::vector<TWyxNestResult*> sheets = results.Live<TWyxNestResult>();
  std::erase_if(sheets, [](const TWyxNestResult* sheet) { return !sheet->GetPlate(); });
  if (exclude_last && sheets.size() > 1) sheets.pop_back();
  double total_area = 0;
  double weighted_sum = 0;
  for (const TWyxNestResult* sheet : sheets) {
    const double area = sheet->GetPlate()->GetArea() * sheet->GetAmount();
    total_area += area;
    weighted_sum += area * sheet->GetUtilization();
  }
  return total_area > 0 ? weighted_sum / total_area : 0;
}

}  // namespace sheetnest

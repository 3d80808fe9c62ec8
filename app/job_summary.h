#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document/nest_document.h"

namespace sheetnest {

struct TSheetSummary {
  std::string File;
  std::string Plate;
  int Amount = 0;
  int Parts = 0;
  double Utilization = 0;  ///< Percent, to one decimal place.
};

struct TJobSummary {
  [[nodiscard]] std::string ToJson() const;
  [[nodiscard]] std::string ToTable() const;
  /// "28 of 30 parts placed on 3 sheets": the last line of the table.
  [[nodiscard]] std::string Outcome() const;

  std::int64_t Wanted = 0;
  std::int64_t Placed = 0;
  std::vector<TSheetSummary> Sheets;
  std::vector<std::string> Shortfalls;  ///< A line for each part of which too few are placed.
};

[[nodiscard]] TJobSummary Summarize(const TCADNestDocument& document);

/// "sheet-1.dxf" for the first live sheet and ".dxf".
[[nodiscard]] std::string SheetFileName(std::size_t index, std::string_view extension);

}  // namespace sheetnest

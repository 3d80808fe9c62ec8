/*
 * Counts what a nested document holds and words it for people and for programs. Summarize reads
 * parts and sheets once into plain values; the table, the JSON and the outcome line are then made
 * from those without the document. Hidden parts are left out of the counts, as they are of the
 * nesting.
 */
#include "job_summary.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "model/document/part_table.h"
#include "model/document/result_table.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr int kJsonIndent = 2;

// Gives, for instance, "Bracket (120.0 x 80.0 mm): 2 of 10 not placed".
std::string ShortfallOf(const TWyxNestPart& part) {
  const TRect2D box = part.GetBoundBox();
  return fmt::format("{} ({:.1f} x {:.1f} mm): {} of {} not placed", part.GetName(), box.Width(), box.Height(),
                     part.GetAmountAvail(), part.GetAmount());
}

}  // namespace

// The index starts at 0 and the names at 1, so index 0 gives "sheet-1.dxf". RemoveSheetFiles
// recognizes old files by this form, so the two must change together.
std::string SheetFileName(std::size_t index, std::string_view extension) {
  return fmt::format("sheet-{}{}", index + 1, extension);
}

TJobSummary Summarize(const TCADNestDocument& document) {
  TJobSummary summary;
  for (const TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) {
    if (part->GetIsHidePart()) continue;
    summary.Wanted += part->GetAmount();
    summary.Placed += part->GetAmountUsed();
    if (part->GetAmountAvail() > 0) summary.Shortfalls.push_back(ShortfallOf(*part));
  }
  for (const TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) {
    // The list's size before the insertion is this sheet's index. WriteJobFolder numbers the same
    // live sheets in the same order, so the name matches the file it writes. Utilization is
    // rounded here so that table and JSON start from one value.
    summary.Sheets.push_back({SheetFileName(summary.Sheets.size(), ".dxf"), sheet->GetPortionName(), sheet->GetAmount(),
                              sheet->GetPartCount(), RoundTo(sheet->GetUtilization(), 1)});
  }
  return summary;
}

std::string TJobSummary::ToJson() const {
  TJson sheets = TJson::array();
  for (const TSheetSummary& sheet : Sheets) {
    sheets.push_back(
        {{"file", sheet.File}, {"amount", sheet.Amount}, {"parts", sheet.Parts}, {"utilization", sheet.Utilization}});
  }
  return TJson{{"wanted", Wanted}, {"placed", Placed}, {"sheets", sheets}}.dump(kJsonIndent) + "\n";
}

std::string TJobSummary::ToTable() const {
  std::size_t width = std::string_view("Plate").size();
  // Measured on decoded text, since a letter outside ASCII takes several bytes in UTF-8 and would
  // make the column too wide.
  for (const TSheetSummary& sheet : Sheets) width = std::max(width, DecodeUtf8(sheet.Plate).size());
  const auto row = [width](const auto& file, const auto& plate, auto amount, auto parts, const auto& utilization) {
    // The inner braces take the plate column's width from the argument after `plate`.
    return fmt::format("{:<14}  {:<{}}  {:>6}  {:>6}  {:>11}\n", file, plate, width, amount, parts, utilization);
  };

  // Without sheets there is no header either, and the table is just the outcome line.
  std::string table = Sheets.empty() ? "" : row("File", "Plate", "Amount", "Parts", "Utilization");
  for (const TSheetSummary& sheet : Sheets) {
    table += row(sheet.File, sheet.Plate, sheet.Amount, sheet.Parts, fmt::format("{:.1f}%", sheet.Utilization));
  }
  return table + Outcome() + "\n";
}

std::string TJobSummary::Outcome() const {
  std::int64_t count = 0;
  // An entry can stand for several equal sheets: amounts of 3 and 1 make "4 sheets" from two
  // entries.
  for (const TSheetSummary& sheet : Sheets) count += sheet.Amount;
  return fmt::format("{} of {} parts placed on {} {}", Placed, Wanted, count, count == 1 ? "sheet" : "sheets");
}

}  // namespace sheetnest

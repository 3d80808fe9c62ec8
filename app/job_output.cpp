#include "job_output.h"

#include <filesystem>
#include <regex>

#include <nlohmann/json.hpp>

#include "job_file.h"
#include "model/document/result_table.h"
#include "platform/base/files.h"
#include "sheet_pictures.h"

namespace sheetnest {
namespace {

/// A cut file that outlived its job could be taken for one of this job's, and be cut.
void RemoveSheetFiles(const std::string& folder) {
  const std::regex sheet_file(R"(sheet-[1-9][0-9]*\.(dxf|png|emf))");
  std::vector<std::string> stale;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), sheet_file)) stale.push_back(entry.path().string());
  }
  for (const std::string& file : stale) DeleteFile(file);
}

void WriteSheet(TWyxNestResult& sheet, std::size_t index, const std::string& prefix) {
  sheet.SaveDocPortion(nullptr, prefix + SheetFileName(index, ".dxf"), TJson::object());
  WriteFile(prefix + SheetFileName(index, ".png"), SheetPng(sheet));
  WriteFile(prefix + SheetFileName(index, ".emf"), SheetEmf(sheet));
}

}  // namespace

TJobSummary WriteJobFolder(const TCADNestDocument& document, const std::string& folder) {
  const std::string prefix = IncludeTrailingPathDelimiter(folder);
  TJobSummary summary = Summarize(document);
  SaveJob(document, prefix + "job.xml");
  // The summary goes first and comes last, so a folder that has one is complete.
  DeleteFile(prefix + "summary.json");
  RemoveSheetFiles(folder);
  const std::vector<TWyxNestResult*> sheets = document.GetNestResults().Live<TWyxNestResult>();
  for (std::size_t i = 0; i < sheets.size(); ++i) WriteSheet(*sheets[i], i, prefix);
  WriteFile(prefix + "summary.json", summary.ToJson());
  return summary;
}

}  // namespace sheetnest

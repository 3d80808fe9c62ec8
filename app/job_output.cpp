#include "job_output.h"

#include <deque>
#include <filesystem>
#include <future>
#include <regex>
#include <utility>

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

/// Encoding a picture takes longer than drawing it, and needs nothing of the document: it runs beside the work on the
/// sheets that follow. The files are written in the order in which they were added.
class TPictureFiles {
 public:
  void Add(std::string file_name, TBitmap picture) {
    if (std::ssize(FPending) >= kMostPending) WriteOldest();
    FPending.push_back({std::move(file_name),
                        std::async(std::launch::async, [picture = std::move(picture)] { return picture.ToPng(); })});
  }

  void WriteAll() {
    while (!FPending.empty()) WriteOldest();
  }

 private:
  /// Each holds a whole bitmap until it is written.
  static constexpr std::ptrdiff_t kMostPending = 4;

  struct TPending {
    std::string FileName;
    std::future<std::string> Png;
  };

  void WriteOldest() {
    TPending oldest = std::move(FPending.front());
    FPending.pop_front();
    WriteFile(oldest.FileName, oldest.Png.get());
  }

  std::deque<TPending> FPending;
};

void WriteSheet(TWyxNestResult& sheet, std::size_t index, const std::string& prefix, TPictureFiles& pictures) {
  sheet.SaveDocPortion(nullptr, prefix + SheetFileName(index, ".dxf"), TJson::object());
  pictures.Add(prefix + SheetFileName(index, ".png"), SheetPicture(sheet));
  WriteFile(prefix + SheetFileName(index, ".emf"), SheetEmf(sheet));
}

}  // namespace

TJobSummary WriteJobFolder(
    const TCADNestDocument& document, const std::string& folder,
    const std::function<void(const TJobSummary& summary, std::size_t written, std::size_t sheets)>& writing) {
  const std::string prefix = IncludeTrailingPathDelimiter(folder);
  TJobSummary summary = Summarize(document);
  SaveJob(document, prefix + "job.xml");
  // The summary goes first and comes last, so a folder that has one is complete.
  DeleteFile(prefix + "summary.json");
  RemoveSheetFiles(folder);
  const std::vector<TWyxNestResult*> sheets = document.GetNestResults().Live<TWyxNestResult>();
  TPictureFiles pictures;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (writing) writing(summary, i, sheets.size());
    WriteSheet(*sheets[i], i, prefix, pictures);
  }
  pictures.WriteAll();
  if (writing) writing(summary, sheets.size(), sheets.size());
  WriteFile(prefix + "summary.json", summary.ToJson());
  return summary;
}

}  // namespace sheetnest

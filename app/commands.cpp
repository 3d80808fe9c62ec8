#include "commands.h"

#include <ostream>

#include <fmt/format.h>

#include "english_locale.h"
#include "job_file.h"
#include "job_input.h"
#include "job_output.h"
#include "job_run.h"
#include "model/document/part_table.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

void Tell(const TConsole& console, const std::string& message) {
  console.Err << fmt::format("sheetnest: {}\n", fmt::join(SplitLines(Trim(message)), " "));
}

TExitCode Deliver(const TCADNestDocument& document, const std::string& folder, const TConsole& console) {
  const TJobSummary summary = WriteJobFolder(document, folder);
  for (const std::string& shortfall : summary.Shortfalls) Tell(console, shortfall);
  console.Out << summary.ToTable();
  return summary.Shortfalls.empty() ? TExitCode::Complete : TExitCode::Incomplete;
}

TExitCode Execute(const TNestCommand& command, const TConsole& console) {
  const auto document = New<TCADNestDocument>();
  AddPlates(command, *document);
  const TImportRemarks remarks = AddParts(command, *document);
  if (document->GetNestParts().GetCountActive() == 0)
    throw Exception(fmt::to_string(fmt::join(remarks.Refusals, "; ")));
  ForceDirectories(command.Folder);
  for (const std::string& warning : remarks.Warnings) Tell(console, "warning: " + warning);
  for (const std::string& refusal : remarks.Refusals) Tell(console, refusal);

  NestDocument(command, *document, console);
  const TExitCode code = Deliver(*document, command.Folder, console);
  return remarks.Refusals.empty() ? code : TExitCode::Incomplete;
}

TExitCode Execute(const TExportCommand& command, const TConsole& console) {
  const auto document = LoadJob(command.JobFile);
  ForceDirectories(command.Folder);
  return Deliver(*document, command.Folder, console);
}

TExitCode Execute(const THelpCommand& command, const TConsole& console) {
  console.Out << command.Text;
  return TExitCode::Complete;
}

}  // namespace

TExitCode RunCommand(const std::vector<std::string>& arguments, const TConsole& console) {
  try {
    LoadEnglishLocale();
    return std::visit([&console](const auto& command) { return Execute(command, console); },
                      ParseCommandLine(arguments));
  } catch (const std::exception& error) {
    Tell(console, error.what());
    return TExitCode::NothingDone;
  }
}

}  // namespace sheetnest

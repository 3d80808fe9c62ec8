/*
 * Carries out a parsed command and turns its outcome into an exit code. RunCommand picks the
 * Execute overload through the variant; both nesting and exporting end in Deliver, which writes
 * the folder and then the table. Remarks and errors go to `Err`, results to `Out`. Exceptions from
 * parsing or from a command end in RunCommand as one line and NothingDone.
 */
#include "commands.h"

#include <optional>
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
  // A message of several lines is joined into one, so each call yields a single prefixed line.
  console.Err << fmt::format("sheetnest: {}\n", fmt::join(SplitLines(Trim(message)), " "));
}

/// Writes the folder, and ends the progress line, when there is one, on what the sheets really hold.
TExitCode Deliver(const TCADNestDocument& document, const std::string& folder, const TConsole& console,
                  TProgressLine* progress = nullptr) {
  const TJobSummary summary =
      WriteJobFolder(document, folder, [progress](const TJobSummary& sheets, std::size_t written, std::size_t count) {
        if (!progress) return;
        // The line's thread calls the note after this callback has returned, so the note owns a
        // copy of the text. With 0 of 3 written it says "writing sheet 1 of 3"; at 3 of 3 that
        // ending is dropped.
        std::string note = sheets.Outcome();
        if (written < count) note += fmt::format("; writing sheet {} of {}", written + 1, count);
        progress->SetNote([note] { return note; });
      });
  // The line has to be gone before the shortfalls and the table are printed, or its thread would
  // draw between them.
  if (progress) progress->Stop();
  for (const std::string& shortfall : summary.Shortfalls) Tell(console, shortfall);
  console.Out << summary.ToTable();
  return summary.Shortfalls.empty() ? TExitCode::Complete : TExitCode::Incomplete;
}

TExitCode Execute(const TNestCommand& command, const TConsole& console) {
  const auto document = New<TCADNestDocument>();
  AddPlates(command, *document);
  const TImportRemarks remarks = AddParts(command, *document);
  // Nothing to nest ends the command before a folder is made, with the refusals as the error's
  // text.
  if (document->GetNestParts().GetCountActive() == 0)
    throw Exception(fmt::to_string(fmt::join(remarks.Refusals, "; ")));
  // WriteJobFolder expects the folder to exist.
  ForceDirectories(command.Folder);
  for (const std::string& warning : remarks.Warnings) Tell(console, "warning: " + warning);
  for (const std::string& refusal : remarks.Refusals) Tell(console, refusal);

  // Created after the remarks are told, since its thread starts drawing at once. If nesting
  // throws, its destructor wipes the line before RunCommand prints the error.
  std::optional<TProgressLine> progress;
  if (console.IsTerminal) progress.emplace(console.Err);
  NestDocument(command, *document, progress ? &*progress : nullptr);
  const TExitCode code = Deliver(*document, command.Folder, console, progress ? &*progress : nullptr);
  // A refused part makes the job incomplete even if what remained was placed in full.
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

/*
 * Turns the arguments into one of three command structs, or throws with a text for the user. CLI11
 * first fills plain strings and numbers. For `nest`, the numeric ranges are checked next, and then
 * the part and plate strings are taken apart in the order given. Files are merely looked up here,
 * not opened, so a drawing's content is first judged when the command is carried out.
 */
#include "command_line.h"

#include <cmath>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/base/errors.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/engine/nest_params.h"

namespace sheetnest {
namespace {

/// A kilometre: longer than any coil.
constexpr double kLongestLength = 1e6;
constexpr int kMostRotations = 360;
// A day in seconds, 86400.
constexpr double kLongestSearch = 24 * 60 * 60;

struct TCounted {
  std::string Name;
  std::optional<int> Count;
};

/// Takes NAME[:COUNT] apart. A file's name may hold colons of its own.
TCounted SplitCount(const std::string& text, int largest) {
  // The last colon counts: "C:\a.dxf:3" gives "C:\a.dxf" and 3.
  const std::size_t colon = text.rfind(':');
  // A file that exists under the whole text wins, so "C:\a.dxf" is not split at its drive letter
  // and a file really called "part:2" can be named.
  if (colon == std::string::npos || FileExists(text)) return {text};
  const std::optional<int> count = TryStrToInt(text.substr(colon + 1));
  if (!count || *count < 1 || *count > largest) {
    throw Exception(fmt::format("{}: the count must be a whole number from 1 to {}", text, largest));
  }
  return {text.substr(0, colon), count};
}

// Without a count a part is wanted once, whereas ParsePlate leaves a missing count empty.
TPartSource ParsePart(const std::string& text) {
  const auto [file, count] = SplitCount(text, MaxNestPartAmount());
  if (!FileExists(file)) throw Exception(file + ": no such file");
  return {file, count.value_or(1)};
}

std::optional<TPoint2D> ParseSize(const std::string& text) {
  // File names get here too: "box.dxf" is cut at its first x, "bo" is no number, and the answer is
  // nothing, which sends the caller on to look for a file.
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos) return std::nullopt;
  const auto width = TryStrToFloat(text.substr(0, cross));
  const auto height = TryStrToFloat(text.substr(cross + 1));
  return width && height ? std::optional(TPoint2D{*width, *height}) : std::nullopt;
}

TPlateSource ParsePlate(const std::string& text) {
  const auto [name, count] = SplitCount(text, MaxNestPlateAmount());
  // A text that reads as a size is taken as one even if a file has that name. "2000x1000:3"
  // arrives here as "2000x1000", with 3 already in `count`.
  const std::optional<TPoint2D> size = ParseSize(name);
  if (!size && !FileExists(name)) throw Exception(fmt::format("--plate {}: neither a size WxH nor a file", name));
  // The smaller side must exceed the geometric tolerance and the larger must stay within the
  // limit, so two comparisons cover both sides.
  if (size && (std::min(size->X, size->Y) <= kCoincidence || std::max(size->X, size->Y) > kLongestLength)) {
    throw Exception(fmt::format("--plate {}: width and height must be above 0 and at most {}", name, kLongestLength));
  }
  return {name, size, count};
}

void CheckRange(std::string_view option, double value, double least, double most) {
  // NaN compares false with both bounds and would slip through without a test of its own.
  if (std::isnan(value) || value < least || value > most) {
    throw Exception(fmt::format("{} {}: the value must be from {} to {}", option, value, least, most));
  }
}

void AddNestOptions(CLI::App& app, TNestCommand& nest) {
  app.add_option("--gap", nest.Gap, "Least distance between parts")->type_name("MM");
  app.add_option("--margin", nest.Margin, "Least distance from the plate's edge")->type_name("MM");
  app.add_option("--rotations", nest.Rotations, "Equal steps of a full turn; 1 keeps the grain")->type_name("N");
  app.add_flag("--mirror", nest.Mirror, "Parts may be turned over");
  app.add_flag("--coedge", nest.Coedge, "Equal parts share their straight cuts");
  app.add_option("--time", nest.Seconds, "How long to search; 0 takes the first layout")->type_name("SECONDS");
  app.add_option("--seed", nest.Seed, "Starts the search elsewhere")->type_name("N");
}

void CheckNestOptions(const TNestCommand& nest) {
  CheckRange("--gap", nest.Gap, 0, kLongestLength);
  CheckRange("--margin", nest.Margin, 0, kLongestLength);
  CheckRange("--rotations", nest.Rotations, 1, kMostRotations);
  CheckRange("--time", nest.Seconds, 0, kLongestSearch);
}

}  // namespace

TCommand ParseCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app("Nests sheet-metal parts and writes the cut files.", "sheetnest");
  // No subcommand at all is let through here, so that the user gets the message further down.
  app.require_subcommand(0, 1);

  TNestCommand nest;
  std::vector<std::string> parts;
  std::vector<std::string> plates;
  CLI::App& nest_app = *app.add_subcommand("nest", "Lay parts out on plates");
  nest_app.add_option("parts", parts, "DXF drawings or part files")->type_name("FILE[:COUNT]")->required();
  // An option bound to a vector would go on taking the values after it. With one value for each
  // --plate, "--plate 2000x1000 a.dxf" leaves a.dxf to the parts.
  nest_app.add_option("--plate", plates, "A size or a remnant's drawing; the stock is unlimited without COUNT")
      ->type_name("WxH[:COUNT]")
      ->allow_extra_args(false)
      ->required();
  nest_app.add_option("--out", nest.Folder, "Where the files go")->type_name("DIR")->required();
  // Defaults apply to options added later, so this has to precede AddNestOptions. The help then
  // shows the initial values of TNestCommand.
  nest_app.option_defaults()->always_capture_default();
  AddNestOptions(nest_app, nest);

  TExportCommand job;
  CLI::App& export_app = *app.add_subcommand("export", "Write the files of a saved job again");
  export_app.add_option("job", job.JobFile, "The job.xml of an earlier run")->type_name("JOB.xml")->required();
  export_app.add_option("--out", job.Folder, "Where the files go")->type_name("DIR")->required();

  try {
    // CLI11 takes the arguments from the back of the vector, hence the reversed copy. A request
    // for help ends the parse with an exception and becomes a command below; other parse errors go
    // on to the caller.
    app.parse(std::vector(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::CallForHelp&) {
    return THelpCommand{app.help()};
  }
  if (export_app.parsed()) return job;
  if (!nest_app.parsed()) throw Exception("a command is needed, nest or export; see --help");

  CheckNestOptions(nest);
  for (const std::string& part : parts) nest.Parts.push_back(ParsePart(part));
  for (const std::string& plate : plates) nest.Plates.push_back(ParsePlate(plate));
  return nest;
}

}  // namespace sheetnest

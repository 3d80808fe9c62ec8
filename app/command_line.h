#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry/point.h"

namespace sheetnest {

struct TPartSource {
  std::string File;
  int Count = 1;
};

struct TPlateSource {
  std::string Name;              ///< The remnant's drawing, or the size as it was given.
  std::optional<TPoint2D> Size;  ///< Nothing for a remnant.
  std::optional<int> Count;      ///< Nothing for unlimited stock.
};

struct TNestCommand {
  std::vector<TPartSource> Parts;
  std::vector<TPlateSource> Plates;
  std::string Folder;
  double Gap = 2;
  double Margin = 5;
  int Rotations = 4;
  bool Mirror = false;
  bool Coedge = false;
  double Seconds = 5;
  std::uint64_t Seed = 1;
};

struct TExportCommand {
  std::string JobFile;
  std::string Folder;
};

struct THelpCommand {
  std::string Text;
};

using TCommand = std::variant<TNestCommand, TExportCommand, THelpCommand>;

/// Throws, with a line for the user, when the arguments make no sense or name a file that is not there.
[[nodiscard]] TCommand ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace sheetnest

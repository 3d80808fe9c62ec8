#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheetnest::fuzz {

enum class TSyntax { Dxf, Xml, Package, Json, Binary };

/// A reader, together with what a host goes on to do with what was read.
struct TTarget {
  std::string_view Name;
  TSyntax Syntax;
  /// Returns for any input. The libraries may refuse it by an `Exception`; whatever else is thrown is a fault, and
  /// comes out. True when the input was accepted.
  bool (*Run)(std::string_view input);
  /// Small sound inputs, made by the libraries' own writers where there are any.
  std::vector<std::string> (*Seeds)();
};

[[nodiscard]] std::span<const TTarget> Targets();

}  // namespace sheetnest::fuzz

#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sheetnest {

struct TGUID {
  std::array<std::uint8_t, 16> Bytes{};

  auto operator<=>(const TGUID&) const = default;
};

[[nodiscard]] TGUID CreateGUID();
/// 38 characters: upper-case digits between braces.
[[nodiscard]] std::string GUIDToString(const TGUID& guid);
[[nodiscard]] std::optional<TGUID> TryStringToGUID(std::string_view text);

}  // namespace sheetnest

#pragma once

#include <cstdint>

namespace sheetnest {

// What a path generator says of its path.
inline constexpr std::uint8_t kPathFailed = 0;  ///< There was nothing to cut, or nothing has been generated yet.
inline constexpr std::uint8_t kPathDone = 1;
inline constexpr std::uint8_t kPathUnsuited = 4;  ///< The type does not suit the group, which is cut part by part.
inline constexpr std::uint8_t kPathRejected = 8;  ///< A check was asked for, and found a fault.

[[nodiscard]] constexpr bool IsFailedPath(std::uint8_t status) {
  return status == kPathFailed || status == kPathUnsuited;
}

// What the check of a path answers.
inline constexpr std::uint8_t kCheckPassed = 1;
inline constexpr std::uint8_t kCheckFailed = 3;

}  // namespace sheetnest

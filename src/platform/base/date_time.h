#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sheetnest {

/// The moment in local time. The pattern knows YYYY, MM, DD, hh, mm and ss.
[[nodiscard]] std::string FormatDateTime(
    std::string_view pattern, std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());

/// The local date and time as days since 30 December 1899.
[[nodiscard]] double Now();

}  // namespace sheetnest

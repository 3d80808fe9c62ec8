#include "platform/base/date_time.h"

#include <ctime>
#include <utility>

#include <fmt/format.h>

#include "platform/base/text.h"

namespace sheetnest {
namespace {

std::tm LocalTime(std::chrono::system_clock::time_point moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, std::chrono::system_clock::time_point moment) {
  constexpr int kFirstYear = 1900;
  const std::tm local = LocalTime(moment);
  const std::pair<std::string_view, int> fields[] = {{"YYYY", local.tm_year + kFirstYear},
                                                     {"MM", local.tm_mon + 1},
                                                     {"DD", local.tm_mday},
                                                     {"hh", local.tm_hour},
                                                     {"mm", local.tm_min},
                                                     {"ss", local.tm_sec}};
  std::string text(pattern);
  for (const auto& [mark, value] : fields) text = ReplaceAll(text, mark, fmt::format("{:0{}}", value, mark.size()));
  return text;
}

double Now() {
  using namespace std::chrono;
  constexpr sys_days kDayZero = 1899y / December / 30;
  const auto now = system_clock::now();
  const duration<double, days::period> since_epoch = now.time_since_epoch() + seconds(LocalTime(now).tm_gmtoff);
  return (since_epoch - kDayZero.time_since_epoch()).count();
}

}  // namespace sheetnest

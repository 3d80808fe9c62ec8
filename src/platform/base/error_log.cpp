#include "platform/base/error_log.h"

#include <mutex>
#include <utility>

namespace sheetnest {
namespace {

std::mutex sink_mutex;
TCerr::TSink current_sink;

}  // namespace

void TCerr::W(std::string_view line) {
  const std::lock_guard lock(sink_mutex);
  if (current_sink) current_sink(line);
}

TCerr::TSink TCerr::SetSink(TSink sink) {
  const std::lock_guard lock(sink_mutex);
  return std::exchange(current_sink, std::move(sink));
}

}  // namespace sheetnest

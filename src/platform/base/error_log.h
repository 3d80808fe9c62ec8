#pragma once

#include <functional>
#include <string_view>

namespace sheetnest {

/// The log of diagnostics that are not for the user. Safe to use from any thread; silent until a sink is set.
class TCerr {
 public:
  using TSink = std::function<void(std::string_view)>;

  static void W(std::string_view line);
  /// Answers the sink that was set before.
  static TSink SetSink(TSink sink);
};

}  // namespace sheetnest

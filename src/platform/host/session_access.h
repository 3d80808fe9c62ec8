#pragma once

#include <string>
#include <string_view>

#include "platform/host/application.h"

namespace sheetnest {

/// The signed-in user's session, which a host offers as a named object.
class ISessionAccess : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{12828125-AFAE-402F-9D76-33CE224542C0}";
  static constexpr std::string_view kCreatorName = "CreateSessionAccess";

  [[nodiscard]] virtual bool UseHttps() const = 0;
  [[nodiscard]] virtual bool UseTestHost() const = 0;
  [[nodiscard]] virtual std::string GetProxy() const = 0;
  /// A secret: it belongs in no log or message.
  [[nodiscard]] virtual std::string GetSessionCode() const = 0;
  [[nodiscard]] virtual bool HasPermission(std::string_view right) const = 0;
};

}  // namespace sheetnest

#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/application.h"

namespace sheetnest {

inline constexpr int kHttpOk = 200;

struct THttpRequest {
  std::string Method = "GET";
  std::string Url;
  std::string Proxy;  ///< Empty for a direct connection.
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  /// The longest time to connect, and then the longest time in which no byte is sent or received.
  std::chrono::milliseconds Timeout = std::chrono::seconds(30);
  std::size_t MaxResponseSize = std::size_t{256} << 20;
};

struct THttpResponse {
  int Status = 0;          ///< 0 when no complete answer came.
  std::string StatusText;  ///< The server's reason phrase, or why no answer came; never empty.
  std::string Body;
  std::string RedirectUrl;  ///< Absolute; empty unless the answer is a redirect.
};

/// Speaks http and https only and verifies certificates. It never follows a redirect: only the caller knows which of
/// its headers another host may see.
class IHttpClient : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{653FCE6A-7062-42F3-8D54-E9C7CFEF43F4}";
  static constexpr std::string_view kCreatorName = "NewWinHttpClient";

  /// Blocks until the answer is complete. Failures are answered, not thrown.
  [[nodiscard]] virtual THttpResponse Send(const THttpRequest& request) = 0;
};

/// The built-in client; null when the network library cannot start.
[[nodiscard]] std::shared_ptr<IHttpClient> NewMsHttpClient();

/// Scheme, host and port in one spelling, for comparing. Nothing unless the text is an http or https URL.
[[nodiscard]] std::optional<std::string> UrlOrigin(const std::string& url);

}  // namespace sheetnest

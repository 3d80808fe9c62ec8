#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/base/json.h"
#include "platform/host/http_client.h"

namespace sheetnest {

enum class TCloudNestError : std::uint8_t {
  cntNone,
  cntFileNotFound,
  cntCancel,
  cntHttpNotSupport,
  cntServerError,      ///< No usable answer came.
  cntServerNestError,  ///< The service answered, and refused.
  cntDownloadFail,
  cntResultNull,
  cntNoSupports,
};

class ECloudError : public Exception {
 public:
  ECloudError(TCloudNestError kind, const std::string& message) : Exception(message), Kind(kind) {}

  TCloudNestError Kind;
};

// The settings that name the service's two hosts, as "name" or "name:port". They have no default.
inline constexpr std::string_view kCloudSettingsSection = "CloudNest";
inline constexpr std::string_view kCloudHostKey = "Host";
inline constexpr std::string_view kCloudTestHostKey = "TestHost";

/// Where the cloud nesting service is, and who calls it.
struct TCloudConnection {
  bool Https = true;
  std::string Host;
  std::string Proxy;
  std::string SessionCode;
  bool CloudOlvarinEnable = false;
  std::chrono::milliseconds RequestTimeout{8000};
  std::chrono::milliseconds DownloadTimeout{5000};

  /// From the host's session object and settings.
  [[nodiscard]] static TCloudConnection FromHost();
};

/// The requests to the service. The session code goes to the service's own scheme, host and port, and nowhere else.
/// Every failure is an `ECloudError`.
class TCloudService {
 public:
  explicit TCloudService(TCloudConnection connection);

  [[nodiscard]] const TCloudConnection& Connection() const { return FConnection; }

  // Both answer the member "data" of the service's answer.
  [[nodiscard]] TJson SubmitJob(const std::string& nest_file, int estimate_time) const;
  TJson PostJson(std::string_view path, const TJson& body) const;

  [[nodiscard]] std::string Download(const std::string& url) const;

  /// The text without the session code, which a server may have quoted in it.
  [[nodiscard]] std::string Redact(std::string_view text) const;

 private:
  [[nodiscard]] std::string UrlOf(std::string_view path) const;
  [[nodiscard]] bool IsOwnUrl(const std::string& url) const;
  [[nodiscard]] TJson Post(std::string_view path, THttpRequest request) const;
  [[nodiscard]] std::string Fetch(THttpRequest request) const;
  [[nodiscard]] THttpResponse SendOnce(THttpRequest request) const;

  TCloudConnection FConnection;
};

}  // namespace sheetnest

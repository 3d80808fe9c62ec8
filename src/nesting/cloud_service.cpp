#include "nesting/cloud_service.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/text.h"
#include "platform/host/multipart_form.h"
#include "platform/host/session_access.h"
#include "platform/host/settings.h"

namespace sheetnest {
namespace {

using enum TCloudNestError;

constexpr int kMaxRedirects = 5;
// The two redirects that ask for the same request again.
constexpr int kTemporaryRedirect = 307;
constexpr int kPermanentRedirect = 308;

template <class Interface>
std::shared_ptr<Interface> CreateHostObject() {
  return std::dynamic_pointer_cast<Interface>(AppSys().CreateNamedObject(Interface::kCreatorName));
}

}  // namespace

TCloudConnection TCloudConnection::FromHost() {
  TCloudConnection connection;
  bool use_test_host = false;
  if (const auto session = CreateHostObject<ISessionAccess>()) {
    connection.Https = session->UseHttps();
    use_test_host = session->UseTestHost();
    connection.Proxy = session->GetProxy();
    connection.SessionCode = session->GetSessionCode();
    connection.CloudOlvarinEnable = session->HasPermission("CloudOlvarin");
  }
  const TSettingsSection settings = DialogSettings().GetDialogSettings(kCloudSettingsSection);
  connection.Host = Trim(settings.ReadString(use_test_host ? kCloudTestHostKey : kCloudHostKey));
  return connection;
}

TCloudService::TCloudService(TCloudConnection connection) : FConnection(std::move(connection)) {}

TJson TCloudService::SubmitJob(const std::string& nest_file, int estimate_time) const {
  const auto form = CreateHostObject<IMultiPartFormData>();
  if (!form) throw ECloudError(cntHttpNotSupport, "multi-part form data not supports!");
  try {
    form->AddFile("nest_file", nest_file, "utf-8");
  } catch (const EFileError& error) {
    throw ECloudError(cntFileNotFound, error.what());
  }
  form->AddField("estimate_time", std::to_string(estimate_time));
  form->AddField("itera_result", "1");
  THttpRequest request{.Body = form->Body()};
  request.Headers = {{"Content-Type", "multipart/form-data; boundary=" + form->Boundary()},
                     {"Content-Length", std::to_string(request.Body.size())}};
  return Post("/api/olvarin/v3/init", std::move(request));
}

TJson TCloudService::PostJson(std::string_view path, const TJson& body) const {
  return Post(path, {.Headers = {{"Content-Type", "application/json"}}, .Body = JsonToString(body)});
}

std::string TCloudService::Download(const std::string& url) const {
  return Fetch({.Url = url, .Timeout = FConnection.DownloadTimeout});
}

std::string TCloudService::Redact(std::string_view text) const {
  return ReplaceAll(text, FConnection.SessionCode, "***");
}

std::string TCloudService::UrlOf(std::string_view path) const {
  return (FConnection.Https ? "https://" : "http://") + FConnection.Host + std::string(path);
}

bool TCloudService::IsOwnUrl(const std::string& url) const {
  const auto origin = UrlOrigin(url);
  return origin && origin == UrlOrigin(UrlOf("/"));
}

TJson TCloudService::Post(std::string_view path, THttpRequest request) const {
  if (FConnection.Host.empty()) throw ECloudError(cntServerError, "The cloud nesting service's host is not set.");
  request.Method = "POST";
  request.Url = UrlOf(path);
  request.Timeout = FConnection.RequestTimeout;
  const TJson answer = ParseJson(Fetch(std::move(request)));
  if (!answer.is_object()) throw ECloudError(cntServerError, "The cloud nesting service's answer is not readable.");
  const TJson& status = JsonMember(answer, "status");
  if (!status.is_null() && status != 0) throw ECloudError(cntServerNestError, JsonString(answer, "msg"));
  return JsonMember(answer, "data");
}

std::string TCloudService::Fetch(THttpRequest request) const {
  for (int redirects = 0;; ++redirects) {
    if (!UrlOrigin(request.Url)) {
      throw ECloudError(request.Method == "GET" ? cntDownloadFail : cntServerError,
                        "The address is not an http or https URL.");
    }
    THttpResponse response = SendOnce(request);
    if (response.Status == kHttpOk) return std::move(response.Body);
    // A body holds the customer's drawings or the session code, so it follows no redirect to another host.
    const bool repeat_here = (response.Status == kTemporaryRedirect || response.Status == kPermanentRedirect) &&
                             IsOwnUrl(response.RedirectUrl);
    const bool follow = !response.RedirectUrl.empty() && (request.Method == "GET" || repeat_here);
    if (!follow || redirects == kMaxRedirects) throw ECloudError(cntServerError, response.StatusText);
    request.Url = response.RedirectUrl;
  }
}

THttpResponse TCloudService::SendOnce(THttpRequest request) const {
  auto client = CreateHostObject<IHttpClient>();
  if (client) {
    request.Proxy = FConnection.Proxy;
  } else {
    client = NewMsHttpClient();
  }
  if (!client) throw ECloudError(cntHttpNotSupport, "IMsHttpClient not support!");
  request.Headers.emplace_back("Content-Encoding", "utf-8");
  if (IsOwnUrl(request.Url)) request.Headers.emplace_back("SessionCode", FConnection.SessionCode);
  return client->Send(request);
}

}  // namespace sheetnest

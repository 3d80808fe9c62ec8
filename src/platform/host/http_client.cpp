/*
 * Sends one HTTP request through libcurl and turns the outcome into a response value. `Send`
 * checks the URL and the head, then a transfer object sets the options, runs the exchange and
 * gathers the status line and body through callbacks. The callbacks share one count of received
 * bytes, which both enforces the size limit and helps to tell whether the exchange is idle. A
 * failed check, a refused option or a failed transfer comes back as a response with status 0 and a
 * reason.
 */
#include "platform/host/http_client.h"

#include <algorithm>
#include <new>

#include <curl/curl.h>

#include "platform/base/text.h"

namespace sheetnest {
namespace {

using TClock = std::chrono::steady_clock;
using THeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

THttpResponse NoAnswer(std::string reason) { return {.StatusText = std::move(reason)}; }

/// A line break in a request's head would begin a header, or a request, of somebody else's making.
bool IsOneLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

bool HasSoundHead(const THttpRequest& request) {
  return IsOneLine(request.Method) && std::ranges::all_of(request.Headers, [](const auto& header) {
           // Joining name and value lets one search cover both. The URL is not looked at here,
           // because `UrlOrigin` has checked it before.
           return IsOneLine(header.first + header.second);
         });
}

/// Null when memory runs out.
THeaderList MakeHeaderList(const THttpRequest& request) {
  // The library would otherwise wait for leave to send a large body.
  THeaderList list(curl_slist_append(nullptr, "Expect:"), curl_slist_free_all);
  for (const auto& [name, value] : request.Headers) {
    // "Name:" would remove the header; "Name;" is the library's spelling of an empty one.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // Appending to an existing list returns the same head, so the result only tells of failure.
    // After the reset the remaining headers are skipped, and `Run` sees the null list instead of
    // sending a shortened one.
    if (list && !curl_slist_append(list.get(), line.c_str())) list.reset();
  }
  return list;
}

/// One exchange with a server.
class TTransfer {
 public:
  // The request is kept by reference and must outlive the transfer.
  explicit TTransfer(const THttpRequest& request) : FRequest(request), FHeaders(MakeHeaderList(request)) {}

  // Works once for each object, because the response is moved out at the end.
  THttpResponse Run() {
    if (!FHandle || !FHeaders) return NoAnswer(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    SetConnection();
    SetRequest();
    SetCallbacks();
    if (FOutcome == CURLE_OK) FOutcome = curl_easy_perform(FHandle.get());
    // `Receive` brings this about by returning 0, for an answer over the limit and also when
    // memory runs out.
    if (FOutcome == CURLE_WRITE_ERROR) return NoAnswer("The answer is too large");
    // `AbortWhenIdle` is the callback that aborts, so its outcome is reported with the library's
    // text for a timeout.
    if (FOutcome == CURLE_ABORTED_BY_CALLBACK) FOutcome = CURLE_OPERATION_TIMEDOUT;
    if (FOutcome != CURLE_OK) return NoAnswer(curl_easy_strerror(FOutcome));

    long status = 0;
    const char* redirect = nullptr;
    curl_easy_getinfo(FHandle.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(FHandle.get(), CURLINFO_REDIRECT_URL, &redirect);
    FResponse.Status = static_cast<int>(status);
    // The pointer belongs to the handle, so the text is copied while the handle lives.
    if (redirect) FResponse.RedirectUrl = redirect;
    if (FResponse.StatusText.empty()) FResponse.StatusText = "HTTP " + std::to_string(status);
    return std::move(FResponse);
  }

 private:
  /// The first option that is refused fails the transfer, so that none runs less guarded than it asks to be.
  template <class Value>
  void Set(CURLoption option, Value value) {
    // `curl_easy_setopt` takes variable arguments and converts nothing, so callers must pass the
    // exact type: `1L` and not `1`, and `curl_off_t` for a `_LARGE` option.
    if (FOutcome == CURLE_OK) FOutcome = curl_easy_setopt(FHandle.get(), option, value);
  }

  void SetConnection() {
    Set(CURLOPT_URL, FRequest.Url.c_str());
    // Set even when empty, since an empty string also overrides a proxy named in the environment.
    Set(CURLOPT_PROXY, FRequest.Proxy.c_str());
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    Set(CURLOPT_FOLLOWLOCATION, 0L);
    Set(CURLOPT_NOSIGNAL, 1L);
    // Limits the connecting phase only; `AbortWhenIdle` watches the rest, so a long download may
    // go on while bytes move.
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FRequest.Timeout.count()));
    // Later versions of the protocol have no reason phrase to show the user.
    Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  }

  void SetRequest() {
    Set(CURLOPT_HTTPHEADER, FHeaders.get());
    if (FRequest.Method == "GET") return;
    Set(CURLOPT_CUSTOMREQUEST, FRequest.Method.c_str());
    // The explicit size lets a body contain zero bytes. The library does not copy the data, so it
    // is read from the request during the transfer.
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FRequest.Body.size()));
    Set(CURLOPT_POSTFIELDS, FRequest.Body.data());
  }

  void SetCallbacks() {
    Set(CURLOPT_HEADERFUNCTION, &Receive<&TTransfer::TakeHeader>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Receive<&TTransfer::TakeBody>);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &AbortWhenIdle);
    Set(CURLOPT_XFERINFODATA, this);
    // The library calls the progress function only when this is off.
    Set(CURLOPT_NOPROGRESS, 0L);
  }

  /// Answering fewer bytes than were offered ends the transfer.
  template <void (TTransfer::*Take)(std::string_view)>
  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<TTransfer*>(self);
    const std::string_view bytes(data, size * count);
    transfer.FReceived += bytes.size();
    // Header and body bytes count together; an answer of exactly the limit still passes.
    if (transfer.FReceived > transfer.FRequest.MaxResponseSize) return 0;
    try {
      (transfer.*Take)(bytes);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return bytes.size();
  }

  void TakeHeader(std::string_view line) {
    if (!line.starts_with("HTTP/")) return;
    // The reason follows the second blank: "HTTP/1.1 404 Not Found" has blanks at 8 and 12 and
    // gives "Not Found". Without a second blank the text stays empty and `Run` fills in "HTTP
    // 404". A later status line, as after an interim answer, replaces the earlier one.
    const std::size_t reason = line.find(' ', line.find(' ') + 1);
    FResponse.StatusText = reason == line.npos ? "" : Trim(line.substr(reason));
  }

  void TakeBody(std::string_view bytes) { FResponse.Body += bytes; }

  static int AbortWhenIdle(void* self, curl_off_t /*to_receive*/, curl_off_t /*received*/, curl_off_t /*to_send*/,
                           curl_off_t sent) {
    auto& transfer = *static_cast<TTransfer*>(self);
    const std::size_t moved = transfer.FReceived + sent;
    // The clock restarts only when the total differs from the last call: 500 then 620 restarts it,
    // 500 then 500 lets it run on.
    if (std::exchange(transfer.FMoved, moved) != moved) transfer.FLastMove = TClock::now();
    return TClock::now() - transfer.FLastMove > transfer.FRequest.Timeout;
  }

  const THttpRequest& FRequest;
  THeaderList FHeaders;
  THttpResponse FResponse;
  CURLcode FOutcome = CURLE_OK;
  std::size_t FReceived = 0;
  std::size_t FMoved = 0;
  TClock::time_point FLastMove = TClock::now();
  // Declared last so that it is destroyed first, while the header list it points to still exists.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> FHandle{curl_easy_init(), curl_easy_cleanup};
};

class TCurlClient : public IHttpClient {
 public:
  THttpResponse Send(const THttpRequest& request) override {
    // Each call makes its own handle, so no state passes from one request to the next.
    if (!UrlOrigin(request.Url)) return NoAnswer("The address is not an http or https URL");
    if (!HasSoundHead(request)) return NoAnswer("A request header holds a line break");
    return TTransfer(request).Run();
  }
};

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  curl_url_get(url, part, &text, CURLU_DEFAULT_PORT);
  // Frees the library's string after the return value has been copied from it.
  const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
  return text ? text : "";
}

}  // namespace

std::shared_ptr<IHttpClient> NewMsHttpClient() {
  // Runs once, at the first call. A failure is remembered too, so later calls also return null.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started ? std::make_shared<TCurlClient>() : nullptr;
}

std::optional<std::string> UrlOrigin(const std::string& url) {
  // The parser that makes the connection decides, so the two cannot disagree about the host.
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  // The line check also refuses a zero byte, at which `c_str()` would cut the URL short.
  if (!parsed || !IsOneLine(url) || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  const std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
  if (!SameText(scheme, "http") && !SameText(scheme, "https")) return {};
  // The port is filled in when the URL has none, so an https URL without a port equals one that
  // writes 443.
  return UpperCase(scheme + "://" + UrlPart(parsed.get(), CURLUPART_HOST) + ":" +
                   UrlPart(parsed.get(), CURLUPART_PORT));
}

}  // namespace sheetnest

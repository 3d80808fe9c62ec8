/*
 * Checks what the HTTP client refuses, how URLs are reduced to an origin and how a form escapes
 * file names. A server on the loopback records the requests it gets, which shows whether a refusal
 * came before anything was sent. Failures come back as a response with status 0 and a reason in
 * StatusText, not as exceptions.
 */
#include "platform/host/http_client.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "platform/host/multipart_form.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

void AnswerAKilobyte(const httplib::Request& /*request*/, httplib::Response& response) {
  response.set_content(std::string(1000, 'x'), "text/plain");
}

TEST(HttpClient, RefusesOtherSchemesForgedHeadersAndEndlessAnswers) {
  const TLoopbackServer server(AnswerAKilobyte);
  const auto client = NewMsHttpClient();
  // The first two have other schemes. The third carries a line break in a header value, which
  // would start a second header, and the last allows 999 bytes for an answer of 1000.
  const THttpRequest refused[] = {{.Url = "file:///etc/hostname"},
                                  {.Url = "ftp://" + server.Host()},
                                  {.Url = server.Url("/forged"), .Headers = {{"Code", "x\r\nAdmin: yes"}}},
                                  {.Url = server.Url("/"), .MaxResponseSize = 999}};
  for (const THttpRequest& request : refused) {
    const THttpResponse response = client->Send(request);
    EXPECT_EQ(response.Status, 0) << request.Url;
    EXPECT_EQ(response.Body, "");
    EXPECT_NE(response.StatusText, "");
  }
  EXPECT_TRUE(server.Requests("/forged").empty());
  // The same address answers in full under the default limit, so it was the limit of 999 that
  // failed it above.
  EXPECT_EQ(client->Send({.Url = server.Url("/")}).Body.size(), 1000U);
}

TEST(HttpClient, SendsNothingToAServerWhoseCertificateIsNotTrusted) {
  const TTempFolder folder;
  const std::string key = folder.File("key.pem");
  const std::string certificate = folder.File("certificate.pem");
  // The certificate is signed with its own key, so no known authority vouches for it.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout '" + key +
                              "' -out '" + certificate + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl is not installed";
  const TLoopbackServer server(AnswerAKilobyte, std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));

  const THttpResponse response = NewMsHttpClient()->Send({.Url = "https://" + server.Host()});
  EXPECT_EQ(response.Status, 0);
  EXPECT_THAT(response.StatusText, testing::HasSubstr("certificate"));
  // The handshake fails first, so no request line or header reaches the server.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClient, AnOriginIsSchemeHostAndPortHoweverTheUrlIsDisguised) {
  const auto origin = UrlOrigin("https://nest.test/api");
  // Without an origin here, the comparisons below would say nothing about the parser.
  ASSERT_TRUE(origin);
  // Letter case, user name, path, query and the default port 443 do not belong to the origin.
  EXPECT_EQ(UrlOrigin("HTTPS://user@Nest.Test:443/other?x"), origin);
  // What stands before an @ is a user name and what follows a # is a fragment, so in those two the
  // host is evil.test.
  for (const char* url : {"http://nest.test/", "https://nest.test:444/", "https://nest.test.evil.test/",
                          "https://nest.test@evil.test/", "https://evil.test/#@nest.test", "nest.test/api"}) {
    EXPECT_NE(UrlOrigin(url), origin) << url;
  }
}

TEST(MultipartForm, AFileNameCannotBreakOutOfItsHeader) {
  const TTempFolder folder;
  // A raw quote would end the file name early and a raw line break would end the header, so all
  // three characters must be percent-encoded.
  WriteFile(folder.File("a\"\r\nb"), "content");
  const auto form = NewMultiPartFormData();
  form->AddFile("file", folder.File("a\"\r\nb"), "utf-8");
  EXPECT_THAT(form->Body(), testing::HasSubstr("name=\"file\"; filename=\"a%22%0D%0Ab\"\r\n"));
}

}  // namespace
}  // namespace sheetnest

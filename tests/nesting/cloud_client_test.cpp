#include "nesting/cloud_client.h"

#include <map>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/host/multipart_form.h"
#include "platform/host/session_access.h"
#include "platform/host/settings.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using enum TCloudNestError;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using TAnswer = std::function<void(httplib::Response&)>;

const std::string kSessionCode = "s3cret-code";
const std::string kSubmit = "/api/olvarin/v3/init";
const std::string kPoll = "/api/olvarin/v3/result";
const std::string kJobBytes("PK\0\r\n--\xFF", 8);

TAnswer Text(const std::string& body) {
  return [body](httplib::Response& response) { response.set_content(body, "application/json"); };
}
TAnswer Data(const TJson& data) { return Text(JsonToString({{"status", 0}, {"data", data}})); }
TAnswer Refusal(const std::string& msg) { return Text(JsonToString({{"status", 7}, {"msg", msg}})); }
TAnswer Status(int status) {
  return [status](httplib::Response& response) { response.status = status; };
}
TAnswer Redirect(const std::string& url, int status) {
  return [=](httplib::Response& response) { response.set_redirect(url, status); };
}
TAnswer Progress(bool finished, const std::vector<TOlvarinResultRec>& results = {}) {
  TJson files = TJson::array();
  for (const auto& [url, engine, version] : results) {
    files.push_back({{"nest_engine", engine}, {"result_file_url", url}, {"version", version}});
  }
  const TJson info = {{"status", finished ? 1 : 0}, {"show_msg", "working for " + kSessionCode}, {"wait_time", 12}};
  return Data({{"server_info", info}, {"result_files", files}});
}

// The server answers on threads of its own, so every one of these tests is for the thread sanitizer too.
class CloudClientThreads : public testing::Test {
 protected:
  CloudClientThreads() {
    WriteFile(NestFile, kJobBytes);
    On(kSubmit, {Data({{"nest_id", "job-1"}, {"request_gap", 5}})});
    NewClient();
  }
  ~CloudClientThreads() override { AppSys().SetProcessMessagesHandler(nullptr); }

  void NewClient(std::chrono::milliseconds timeout = 60s) {
    const TCloudClock clock{[this] { return std::chrono::milliseconds(Milliseconds); },
                            [this](std::chrono::milliseconds time) { Milliseconds += time.count(); }};
    Client.emplace(
        TCloudConnection{.Https = false, .Host = Server.Host(), .SessionCode = kSessionCode, .RequestTimeout = timeout},
        clock);
  }

  /// The answers to a path in turn; the last one repeats. Any other path answers with its own name.
  void On(const std::string& path, std::vector<TAnswer> answers) {
    const std::lock_guard lock(ScriptMutex);
    Script[path] = std::move(answers);
  }
  TAnswer NextAnswer(const std::string& path) {
    const std::lock_guard lock(ScriptMutex);
    std::vector<TAnswer>& answers = Script[path];
    if (answers.empty()) return Text(path);
    TAnswer answer = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return answer;
  }

  [[nodiscard]] TOlvarinResultRec Result(const std::string& engine, int version = 1) const {
    return {Server.Url("/files/" + engine + std::to_string(version)), engine, version};
  }

  /// Answers what the listed files hold, having checked that the folder holds no others.
  std::vector<std::string> RunJob() {
    const TTempFolder out;
    TResultFileList files;
    Client->MultiCloudEngineNest(NestFile, out.Path(), files, 90);
    std::vector<std::string> contents;
    for (const std::string& path : files.Paths()) contents.push_back(ReadFile(path));
    EXPECT_EQ(out.Names().size(), contents.size());
    return contents;
  }

  void ExpectOutcome(TCloudNestError error, const std::string& message) {
    EXPECT_EQ(Client->Status(), error == cntNone ? kCloudSucceeded : kCloudFailed);
    EXPECT_EQ(Client->ErrorType(), error);
    EXPECT_THAT(Client->GetErrorMsg(), HasSubstr(message));
  }

  [[nodiscard]] std::vector<int> PolledWaitTimes() const {
    std::vector<int> times;
    for (const auto& poll : Server.Requests(kPoll)) times.push_back(JsonInteger(ParseJson(poll.body), "wait_time", 99));
    return times;
  }

  TTempFolder Folder;
  std::string NestFile = Folder.File("job.zip");
  std::atomic<std::int64_t> Milliseconds = 0;
  std::mutex ScriptMutex;
  std::map<std::string, std::vector<TAnswer>> Script;
  TLoopbackServer Server{[this](const auto& request, auto& response) { NextAnswer(request.path)(response); }};
  std::optional<TCloudEngineRequest> Client;
};

TEST_F(CloudClientThreads, AJobSpeaksTheServicesProtocol) {
  On(kPoll, {Progress(false), Progress(true, {Result("a")})});
  AppSys().SetProcessMessagesHandler([this] { EXPECT_EQ(Client->Status(), kCloudRunning); });
  EXPECT_THAT(RunJob(), ElementsAre("/files/a1"));
  Client->RecordResult(R"({"used": true})");
  ExpectOutcome(cntNone, "Success!");
  EXPECT_EQ(Client->TimeUsed(), 5000);
  EXPECT_EQ(Client->TimeToWait(), 12);
  EXPECT_EQ(Client->NestStatusMsg(), "working for ***");

  const auto requests = Server.Requests();
  std::vector<std::string> lines;
  for (const auto& request : requests) {
    lines.push_back(request.method + " " + request.path);
    EXPECT_EQ(request.get_header_value("SessionCode"), kSessionCode);
    EXPECT_EQ(request.get_header_value("Content-Encoding"), "utf-8");
  }
  ASSERT_THAT(lines, ElementsAre("POST " + kSubmit, "POST " + kPoll, "POST " + kPoll, "POST " + kPoll, "GET /files/a1",
                                 "POST /api/olvarin/v3/record"));
  const auto& submit = requests.front();
  EXPECT_EQ(submit.get_header_value_count("Content-Length"), 1U);
  EXPECT_THAT(submit.files, SizeIs(3));
  EXPECT_EQ(submit.get_file_value("nest_file").content, kJobBytes);
  EXPECT_EQ(submit.get_file_value("nest_file").filename, "job.zip");
  EXPECT_EQ(submit.get_file_value("estimate_time").content, "90");
  EXPECT_EQ(submit.get_file_value("itera_result").content, "1");
  EXPECT_EQ(requests[1].get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(requests[1].body, R"({"nest_id":"job-1","itera_result":1,"wait_time":-1})");
  EXPECT_EQ(requests.back().body,
            R"({"nest_id":"job-1","session_code":"s3cret-code","Svr":{"server_info":{"status":1,)"
            R"("show_msg":"working for s3cret-code","wait_time":12},"result_files":[{"nest_engine":"a",)"
            R"("result_file_url":")" +
                Result("a").Url + R"("}]},"data":{"used":true}})");
}

TEST_F(CloudClientThreads, EveryAnnouncedFileIsFetchedOnceAndTheFirstBecomesTheResult) {
  On(kPoll, {Progress(false, {Result("a"), Result("b"), Result("c", 0), {"", "d", 1}}),
             Progress(true, {Result("a"), Result("a", 2), Result("b")})});
  EXPECT_THAT(RunJob(), ElementsAre("/files/a1", "/files/b1", "/files/a2"));
  EXPECT_THAT(Server.Requests("/files"), SizeIs(3));

  NewClient();
  const TTempFolder out;
  Client->CloudEngineNest(NestFile, out.File("best.json"), 90);
  ExpectOutcome(cntNone, "Success!");
  EXPECT_EQ(ReadFile(out.File("best.json")), "/files/a1");
  EXPECT_THAT(out.Names(), SizeIs(3));
}

TEST_F(CloudClientThreads, TheServiceSetsThePollIntervalButCannotMakeItSpin) {
  const std::pair<TJson, int> cases[] = {{nullptr, 30'000}, {"soon", 30'000}, {0, 1000}, {-4, 1000}, {1e30, 3'600'000}};
  for (const auto& [gap, interval] : cases) {
    NewClient();
    On(kSubmit, {Data({{"nest_id", "job-1"}, {"request_gap", gap}})});
    On(kPoll, {Progress(false), Progress(true)});
    RunJob();
    EXPECT_EQ(Client->TimeUsed(), interval) << gap;
    ExpectOutcome(cntResultNull, "Nest Result is null!");
  }
}

TEST_F(CloudClientThreads, AFailedSubmitEndsTheJobWithItsReason) {
  const std::tuple<TAnswer, TCloudNestError, std::string> cases[] = {
      {Status(500), cntServerError, "Internal Server Error"},
      {Text("<html>"), cntServerError, "not readable"},
      {Text("[0]"), cntServerError, "not readable"},
      {TLoopbackServer::DropConnection, cntServerError, "partial"},
      {Refusal(kSessionCode + " has expired"), cntServerNestError, "*** has expired"},
      {Text(R"({"status": "error", "msg": "no"})"), cntServerNestError, "no"},
      {Data(5), cntServerNestError, "Nest_Id is null!"}};
  for (const auto& [answer, error, message] : cases) {
    NewClient();
    On(kSubmit, {answer});
    EXPECT_THAT(RunJob(), IsEmpty());
    ExpectOutcome(error, message);
  }
  EXPECT_THAT(Server.Requests(kPoll), IsEmpty());
}

TEST_F(CloudClientThreads, ASilentServerTimesOut) {
  const auto released = std::make_shared<std::atomic<bool>>(false);
  On(kSubmit, {[released](httplib::Response&) { released->wait(false); }});
  NewClient(100ms);
  RunJob();
  *released = true;
  released->notify_all();
  ExpectOutcome(cntServerError, "Timeout");
}

TEST_F(CloudClientThreads, WithoutTheFileOrTheFormNoRequestIsMade) {
  AppSys().RegisterCreator(IMultiPartFormData::kCreatorName, nullptr);
  RunJob();
  AppSys().RegisterCreator(IMultiPartFormData::kCreatorName, NewMultiPartFormData);
  ExpectOutcome(cntHttpNotSupport, "multi-part form data not supports!");
  DeleteFile(NestFile);
  RunJob();
  ExpectOutcome(cntFileNotFound, "File not found!");
  EXPECT_THAT(Server.Requests(), IsEmpty());
}

TEST_F(CloudClientThreads, PollingOutlastsAnOutageButNotARefusal) {
  On(kPoll, {Status(500), Text("<html>"), TLoopbackServer::DropConnection, Data({{"result_files", {{"a", 1}}}}),
             Progress(true, {Result("a")}), Refusal("already closed")});
  EXPECT_THAT(RunJob(), SizeIs(1));
  ExpectOutcome(cntNone, "Success!");

  NewClient();
  On(kPoll, {Progress(false, {Result("a")}), Refusal("out of credit"), Progress(true)});
  EXPECT_THAT(RunJob(), SizeIs(1));
  ExpectOutcome(cntServerNestError, "out of credit");
}

TEST_F(CloudClientThreads, AFileThatStaysMissingLeavesNothingAndFailsTheJob) {
  const std::tuple<std::string, TCloudNestError, std::string> cases[] = {
      {Server.Url("/gone"), cntServerError, "Not Found"},
      {Server.Url("/dropped"), cntServerError, "partial"},
      {Server.Url("/loop"), cntServerError, "Found"},
      {Server.Url("/local"), cntDownloadFail, "not an http"},
      {"file://" + NestFile, cntDownloadFail, "not an http"}};
  On("/gone", {Status(404)});
  On("/dropped", {TLoopbackServer::DropConnection});
  On("/loop", {Redirect("/loop", 302)});
  On("/local", {Redirect("file://" + NestFile, 302)});
  for (const auto& [url, error, message] : cases) {
    NewClient();
    On(kPoll, {Progress(false, {{url, "bad", 1}}), Progress(true, {Result("a")})});
    EXPECT_THAT(RunJob(), ElementsAre("/files/a1"));
    ExpectOutcome(error, message);
  }

  NewClient();
  On("/files/a1", {Status(503), Text("at last")});
  On(kPoll, {Progress(false, {Result("a")}), Progress(true)});
  EXPECT_THAT(RunJob(), ElementsAre("at last"));
  ExpectOutcome(cntNone, "Success!");
}

TEST_F(CloudClientThreads, NoOtherHostSeesTheSessionCode) {
  const TLoopbackServer other([](const auto& request, auto& response) { Text("other" + request.path)(response); });
  On("/files/b1", {Redirect(other.Url("/redirected"), 302)});
  On("/moved", {Progress(true, {{other.Url("/named"), "a", 1}, Result("b")})});
  On(kPoll, {Redirect("/moved", 307)});
  On("/api/olvarin/v3/record", {Redirect(other.Url("/record"), 307)});
  EXPECT_THAT(RunJob(), ElementsAre("other/named", "other/redirected"));
  Client->RecordResult("{}");

  EXPECT_THAT(other.Requests(), SizeIs(2));
  for (const auto& request : other.Requests()) EXPECT_FALSE(request.has_header("SessionCode"));
}

TEST_F(CloudClientThreads, NoMessageShownToTheUserHoldsTheSessionCode) {
  std::vector<std::string> shown;
  AppSys().SetMsgHandler([&shown](const std::string& text, int) { shown.push_back(text); });
  const TScopeExit forget([] { AppSys().SetMsgHandler(nullptr); });
  Client->ShowMsg("session " + kSessionCode + " expired");
  EXPECT_THAT(shown, ElementsAre("session *** expired"));
}

TEST_F(CloudClientThreads, StopFromAnotherThreadWaitsForTheResultsSoFar) {
  On(kPoll, {Progress(false, {Result("a")})});
  std::jthread job([this] { EXPECT_THAT(RunJob(), SizeIs(1)); });
  while (Client->TimeToWait() < 0) std::this_thread::yield();
  EXPECT_EQ(Client->Stop(), kCloudSucceeded);
  EXPECT_EQ(PolledWaitTimes().front(), -1);
  EXPECT_EQ(PolledWaitTimes().back(), 0);
}

TEST_F(CloudClientThreads, StopDoesNotWaitWithoutAJobOrOnTheJobsOwnThread) {
  EXPECT_EQ(Client->Stop(), kCloudRunning);

  NewClient();
  On(kPoll, {Progress(false, {Result("a")})});
  AppSys().SetProcessMessagesHandler([this] { EXPECT_EQ(Client->Stop(), kCloudRunning); });
  RunJob();
  EXPECT_THAT(PolledWaitTimes(), ElementsAre(-1, 0, 0));
  ExpectOutcome(cntNone, "Success!");
}

TEST_F(CloudClientThreads, TerminateFromAnotherThreadCancelsAtOnceAndEndsThePolling) {
  On(kPoll, {Progress(false)});
  AppSys().SetProcessMessagesHandler([this] {
    std::thread([this] { Client->Terminate(); }).join();
    ExpectOutcome(cntCancel, "Cancel Calculation.");
  });
  RunJob();
  EXPECT_THAT(PolledWaitTimes(), ElementsAre(-1, -1));
  ExpectOutcome(cntResultNull, "Nest Result is null!");
}

struct TSession : ISessionAccess {
  [[nodiscard]] bool UseHttps() const override { return false; }
  [[nodiscard]] bool UseTestHost() const override { return true; }
  [[nodiscard]] std::string GetProxy() const override { return {}; }
  [[nodiscard]] std::string GetSessionCode() const override { return kSessionCode; }
  [[nodiscard]] bool HasPermission(std::string_view right) const override { return right == "CloudOlvarin"; }
};

TEST_F(CloudClientThreads, TheHostsClientUsesItsSessionAndChecksTheVersionOnce) {
  const auto create = [] {
    return std::dynamic_pointer_cast<ICloudEngineRequest>(AppSys().CreateNamedObject("CreateCloudOlvarinClient"));
  };
  EXPECT_THAT(create()->IsVersionSupported().Msg, HasSubstr("host is not set"));

  const TScopeExit restore([version = AppSys().GetVersion()] {
    AppSys().SetVersion(version);
    AppSys().RegisterCreator("CreateSessionAccess", nullptr);
    AppSys().RegisterProc("IsCloudNestMode", nullptr);
    DialogSettings().Clear();
  });
  AppSys().RegisterCreator("CreateSessionAccess", [] { return std::make_shared<TSession>(); });
  AppSys().SetVersion({{7, 10, 0, 342}});
  AppSys().RegisterProc("IsCloudNestMode", [](const TVariant&) { return 2; });
  DialogSettings().GetDialogSettings("CloudNest").WriteString("TestHost", Server.Host());
  On("/api/olvarin/is_supported", {Refusal("too old for " + kSessionCode), Data({})});

  const auto client = create();
  EXPECT_TRUE(client->IsCloudOlvarinUser());
  EXPECT_FALSE(client->IsVersionSupported().Supported);
  EXPECT_EQ(client->IsVersionSupported().Msg, "too old for ***");
  EXPECT_EQ(client->Status(), kCloudRunning);
  ASSERT_THAT(Server.Requests(), SizeIs(1));
  EXPECT_EQ(Server.Requests()[0].body, R"({"Tolvane_Version":"7.10.0.342","CloudNest":2})");
  EXPECT_TRUE(create()->IsVersionSupported().Supported);
}

}  // namespace
}  // namespace sheetnest

/*
 * Checks the download worker, which fetches pictures or shapes into the shared categories while
 * the test goes on using them. Start creates the worker and counts its done events in Runs; a test
 * hands it a page and then waits for Runs, for Idle or for the cached result. Service calls of
 * such a run come from the worker's thread, so OnCall is set before the tasks are handed over.
 */
#include "templates/download_thread.h"

#include <atomic>

#include "platform/base/errors.h"
#include "templates/fake_catalogue.h"
#include "templates/template_management.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Eq;
using testing::Pointee;

// Polls without a time limit, so the condition has to be one that is sure to come true.
template <class Condition>
void WaitUntil(Condition condition) {
  while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class DownloadThread : public TCatalogueTest {
 protected:
  void Start(int download_type) {
    Worker.emplace(Categories, download_type);
    Worker->SetOnDownloadDoneNotify([this](TDownLoadThread& sender) {
      EXPECT_FALSE(sender.Idle());
      ++Runs;
    });
  }
  // Drops the log of calls, so that a later check sees the downloads without the request for the
  // page itself.
  TTemplateList Page(int page) {
    TTemplateList templates = Pages.GetTemplatelist(0, page);
    std::ignore = Service->TakeCalls();
    return templates;
  }

  TCategoryManagement Categories{kStandardPartMaterial};
  TTemplateManagement Pages{Categories, 3, false};
  std::atomic<int> Runs = 0;
  std::atomic<bool> Released = false;
  // Declared last and so destroyed first, while the counters, pages and categories that its thread
  // uses still exist.
  std::optional<TDownLoadThread> Worker;
};

TEST_F(DownloadThread, ARunOutlivesItsPageSkipsWhatIsCachedAndEndsInOneEvent) {
  Service->OnCall = [this](const std::string& call) {
    // Holds the run inside its first download until the test sets Released, so that the steps in
    // between surely happen during the run.
    if (call == "image 1.png") WaitUntil([this] { return Released.load(); });
    return true;
  };
  // Template 2 already has a picture, which is why the log below has no call for it.
  Categories.SetImage(2, std::make_shared<TTemplatePicture>());
  Start(kDownloadPictures);
  Worker->DownloadTasks(Page(0), false);
  Worker->DownloadTasks({std::make_shared<TOnlineTemplate>()}, false);
  WaitUntil([this] { return Worker->Idle(); });
  Pages.SetKeyWord("frees the page");
  // Idle is true by now although the run cannot have ended, so it does not mean finished.
  // ResetData refuses until the run is over.
  EXPECT_FALSE(Worker->ResetData());
  Released = true;
  WaitUntil([this] { return Runs > 0; });
  EXPECT_TRUE(Worker->ResetData());
  Worker.reset();

  EXPECT_EQ(Runs, 1);
  EXPECT_THAT(Service->TakeCalls(), ElementsAre("image 1.png", "image 3.png"));
  EXPECT_EQ(Categories.GetImage(3)->Bytes, "3.png");
}

TEST_F(DownloadThread, TheWorkerGoesOnAfterAFailureAndAnException) {
  Service->OnCall = [](const std::string& call) {
    // One download throws and the next returns false; the third must still arrive, and the event
    // must still come.
    if (call == "shape 1") throw Exception("line down");
    return call != "shape 2";
  };
  Start(kDownloadShapes);
  Worker->DownloadTasks(Page(0), false);
  WaitUntil([this] { return Runs > 0; });
  EXPECT_EQ(Worker->GetLastErr(), "line down");
  EXPECT_FALSE(Categories.GetShape(1) || Categories.GetShape(2));
  EXPECT_THAT(Categories.GetShape(3), Pointee(Eq("shape 3")));
}

TEST_F(DownloadThread, ABatchGivesTemplatesOfOneNameTheirOwnShapesAndAlwaysEndsInTheEvent) {
  Start(kDownloadShapes);
  Worker->DownloadTasks(Page(0), true);
  // A batch returns its shapes by name, and 2 and 3 are both called flange. Together one would
  // replace the other, so 3 goes in a batch of its own.
  EXPECT_THAT(Service->TakeCalls(), ElementsAre("batch 1 2", "batch 3"));
  for (const int id : {1, 2, 3}) EXPECT_THAT(Categories.GetShape(id), Pointee(Eq("shape " + std::to_string(id))));

  // The page is fetched before OnCall is made to throw, because fetching it goes through OnCall
  // too.
  const TTemplateList next = Page(1);
  Service->OnCall = [](const std::string&) -> bool { throw Exception("line down"); };
  Worker->DownloadTasks(next, true);
  // No wait is needed: a batch has ended, event included, when DownloadTasks returns.
  EXPECT_EQ(Runs, 2);
  EXPECT_EQ(Worker->GetLastErr(), "line down");
  EXPECT_FALSE(Categories.GetShape(11));
}

TEST_F(DownloadThread, TheHostPagesSearchesAndKeepsPicturesWhileItRuns) {
  Start(kDownloadPictures);
  std::vector<TPicturePtr> handed_out;
  for (int page = 0; page < 5; ++page) {
    const int id = 10 * page + 1;
    Worker->DownloadTasks(Page(page), false);
    WaitUntil([&] {
      Pages.SetKeyWord("gear");
      Page(page + 1);
      return !Pages.ToJson().empty() && Categories.GetImage(id);
    });
    handed_out.push_back(Categories.GetImage(id));
    // Replaces the cached picture while the test still holds the old one, whose bytes must stay as
    // they were.
    Categories.SetImage(id, std::make_shared<TTemplatePicture>());
  }
  Worker.reset();
  EXPECT_EQ(handed_out.front()->Bytes, "1.png");
}

TEST_F(DownloadThread, NeedsTheService) {
  WithdrawService();
  EXPECT_THROW(Start(kDownloadShapes), Exception);
}

}  // namespace
}  // namespace sheetnest

/*
 * Tests how TAutoNestEngine runs a nesting job and turns the engine's result into sheets, plates
 * and counts in the document. Some tests run the whole job, with the real engine or with a
 * scripted one that RunScript puts in its place. Others hand a ready-made TNestResult to
 * GenerateResult and look at the document and the recorded changes. For runs with progress,
 * NewThreadJobProc is replaced, so that the work goes on a thread while the test plays the part of
 * the view.
 */
#include "nesting/auto_nest_engine.h"

#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "model/messages.h"
#include "model/parts/group_part.h"
#include "nesting/engine_layouts.h"
#include "nesting/progress_view.h"
#include "platform/base/scope_guard.h"
#include "platform/engine/nest_strategy.h"
#include "platform/kernel/config.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TProc = TAutoNestEngine::TProc;

constexpr int kSaved = TNestedPartResult::kFirstSavedGroup;

/// An engine that reports whatever its script answers.
class TScriptedStrategy : public TNestStrategy {
 public:
  using TScript = std::function<TNestResult(const TNsParam& param)>;
  /// The result that it reports also goes to `reported`.
  TScriptedStrategy(TScript script, std::shared_ptr<TNestResult>& reported)
      : FScript(std::move(script)), FReported(reported) {}

  std::shared_ptr<TNestResult> DoJob(TNestEngine*, const TNestSpaceList&, const TNestPartList&,
                                     const TNestedPartParamList&, const TNsParam& param) override {
    const auto result = std::make_shared<TNestResult>(FScript(param));
    if (FOnProgress) FOnProgress("busy", 3, 10);
    // The upload comes before the return, so that a polling view can find the result while the run
    // is still going on. FReported then keeps the same object for the test after the strategy is
    // gone.
    NestResultMgr().UploadLastBestResult(result);
    FReported = result;
    return result;
  }

 private:
  TScript FScript;
  std::shared_ptr<TNestResult>& FReported;
};

class AutoNestEngine : public testing::Test {
 protected:
  TAutoNestResultStatus RunScript(TScriptedStrategy::TScript script, bool refresh = false) {
    // The factory refers to the local script, so it must not outlive this call; the guard takes it
    // away again on return.
    const TScopedValue engine(AutoNesterExe, [&] { return std::make_unique<TScriptedStrategy>(script, reported); });
    return job.Run(refresh);
  }

  /// The next run with progress goes on a thread, while `watch` runs on this one.
  static auto WatchWith(std::function<void(const TProc& stop)> watch) {
    return TScopedValue(TAutoNestEngine::NewThreadJobProc, [watch](const TProc& work, const TProc& stop) {
      // The thread is joined when this lambda ends, after the watcher has returned. A watcher that
      // waits for something the work never delivers therefore blocks the run for good.
      const std::jthread worker(work);
      watch(stop);
    });
  }

  /// Polls as a progress view does, until there is a result.
  static TNestedInfo AwaitView() {
    while (!TNestInfoManager::IsValidUpdate()) std::this_thread::yield();
    TNestedInfo view;
    TNestInfoManager::BeginUpdate();
    UpdateNestedInfo(view);
    TNestInfoManager::EndUpdate();
    return view;
  }

  // Builds the pair on a draft sheet, because a saved group is filled from placed parts and their
  // coedge relation. Both must be copied into the group before the draft is erased, which also
  // keeps the draft out of the tests' sheets.
  TWyxNestPartsGroup& SavePair() {
    TWyxNestResult& draft = *document.GetNestResults().NewPlate(plate);
    const auto& node = JoinIntoGroup({draft.PlacePart(part, 0, {}), draft.PlacePart(part, 0, {100, 0})});
    TWyxNestPartsGroup& group = document.GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
    group.AddNestParts(node.GetGroup(), draft.GetCoedgeRelation(), false);
    draft.Erase();
    return group;
  }

  // Members are initialised in the order of declaration, and the references below reach into this
  // job, so it has to stay first.
  TNestingJob job;
  TCADNestDocument& document = *job.Document;
  TWyxNestPlate& plate = AddRectPlate(document, 1000, 500, 10);
  TWyxNestPart& part = AddRectPart(document, 100, 50, 8);
  std::shared_ptr<INestPart> adapter = AdapterOf(part);
  TNestRunChanges changes;
  TContinueNestDic continued;
  std::shared_ptr<TNestResult> reported;
};

TEST_F(AutoNestEngine, ARunWithoutNewPartsSaysWhyAndMakesNoSheet) {
  // The layout does hold a part, but the 0 marks it as one that was there already, so the run has
  // placed nothing new.
  const auto status =
      RunScript([&](const TNsParam&) { return TNestResult{{LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {}, 0)})}}; });
  EXPECT_FALSE(status.IsOK());
  EXPECT_TRUE(status.Has(TResultStatus::NothingPlaced));
  plate.Erase();
  EXPECT_TRUE(job.Run().Has(TResultStatus::NoPlates));
  // Plate and part are both gone by now, and the missing parts are the reason to be reported.
  part.Erase();
  EXPECT_TRUE(job.Run().Has(TResultStatus::NoParts));
  EXPECT_THAT(job.Sheets(), IsEmpty());
}

TEST_F(AutoNestEngine, OnlyARunWithProgressUsesTheHostsThreadAndReportsToTheDocument) {
  std::vector<std::tuple<bool, int, int>> reports;
  const auto caller = std::this_thread::get_id();
  document.SetOnProgress([&](const std::string&, int total, int step) {
    reports.emplace_back(std::this_thread::get_id() == caller, total, step);
  });
  const auto hook = WatchWith([](const TProc&) {});
  job.Param.NestParam.LimitSecondary = true;
  job.Param.NestParam.LimitValue = 10;
  for (const bool refresh : {false, true}) {
    RunScript(
        [&](const TNsParam& param) {
          // The limits set on the job must not reach the engine, whichever thread it runs on. The
          // engine reports step 3 of 10, while the document's callback takes the total first,
          // hence (10, 3) below. The run without progress adds no report.
          EXPECT_EQ(std::this_thread::get_id() != caller, refresh);
          EXPECT_EQ(std::pair(param.LimitSecondary, param.LimitValue), std::pair(false, 2147483647.0));
          return TNestResult{.Info = {.Text = "done"}};
        },
        refresh);
    EXPECT_EQ(job.ResultInfo, refresh ? "done" : "");
  }
  EXPECT_THAT(reports, ElementsAre(std::tuple(false, 10, 3)));
}

TEST_F(AutoNestEngine, AJobThatThrowsOnEitherThreadFails) {
  const auto hook = WatchWith([](const TProc&) {});
  // An exception that left the thread's function would end the whole program, so the threaded
  // round also shows that the job catches it there.
  for (const bool refresh : {false, true}) {
    const auto status = RunScript([](const TNsParam&) -> TNestResult { throw std::bad_alloc(); }, refresh);
    EXPECT_FALSE(status.IsOK());
    EXPECT_TRUE(status.Has(TResultStatus::Failed));
  }
}

TEST_F(AutoNestEngine, AThreadedRunIsStoppedOrCancelledFromTheView) {
  AddTrianglePart(document, 170, 90, 25);
  job.Param.NestParam.TimeLimit = 3600;
  // The cancelled round comes first because it must use up nothing: the second one again needs all
  // 8 + 25 = 33 parts. The long time limit leaves it to stop() to end the search.
  for (const bool cancel : {true, false}) {
    const auto hook = WatchWith([cancel](const TProc& stop) {
      EXPECT_EQ(AwaitView().back().PartAmontUsed, 33);
      // Set before stop(), since otherwise the run could finish as merely stopped and keep its
      // result.
      if (cancel) TNestInfoManager::SetNestCancel();
      stop();
    });
    const auto status = job.Run(true);
    EXPECT_EQ(status.Has(TResultStatus::Canceled), cancel);
    EXPECT_EQ(status.IsOK(), !cancel);
    EXPECT_EQ(part.GetAmountUsed(), cancel ? 0 : 8);
  }
  EXPECT_THAT(LayoutFaults(document), IsEmpty());
  EXPECT_EQ(NestResultMgr().GetNestResultCount(), 0);
}

TEST_F(AutoNestEngine, AThreadedRunWaitsForTheResultChosenByHand) {
  AddLPart(document, 170, 90, 30, 25);
  job.Param.NestParam.TimeLimit = 0.5;
  TNestedInfo view;
  const TScopedValue hook(TAutoNestEngine::NewThreadJobProc, [&](const TProc& work, const TProc&) {
    // Has to be set before the work starts, so that the run knows it must wait for a choice.
    TNestInfoManager::SelectResultByManual(true);
    const std::jthread worker(work);
    view = AwaitView();
    while (!TNestInfoManager::IsNestFinished()) {
      if (TNestInfoManager::IsValidUpdate()) view = AwaitView();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Releases the waiting run. It must happen before the worker goes out of scope, because
    // joining a thread that still waits for the choice would never end.
    TNestInfoManager::ApplySelectedNestResult(view.front().ID);
  });
  ASSERT_TRUE(job.Run(true).IsOK());
  const TNestedPartResults& chosen = view.front().ID->Sheets.at(0)->PartResults;
  const std::vector<TWyxNestedPart*> placed = job.Sheets().at(0)->GetNestedParts();
  ASSERT_EQ(placed.size(), chosen.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(placed[i]->GetPartInfo().GetEngineTrans().Equals(chosen[i]->GetTranslation())) << i;
  }
}

TEST_F(AutoNestEngine, AGroupPartGetsNoTwinAndTheHostsFlagOverridesTheRun) {
  const auto group_part = New<TWyxNestGroupPart>();
  const TNestPartList parts{AdapterOf(*group_part), adapter};
  // Two parts go in but one twin comes out, since the group part gets none. Switching mirroring
  // off afterwards also takes the twin away from the adapter, unless the adapter's own flag asks
  // for it.
  EXPECT_THAT(TAutoNestEngine::SetMirrorNest(parts, true), ElementsAre(testing::NotNull()));
  EXPECT_EQ(PartObjOf(*adapter->GetMirrorPart()), part.DoMirror());
  EXPECT_THAT(TAutoNestEngine::SetMirrorNest(parts, false), IsEmpty());
  EXPECT_EQ(adapter->GetMirrorPart(), nullptr);
  adapter->SetMirrorFlag(true);
  EXPECT_EQ(TAutoNestEngine::SetMirrorNest(parts, false).size(), 1U);
}

TEST_F(AutoNestEngine, TheMembersOfASavedGroupArePlacedEvenWhenItCannotBeRestored) {
  TWyxNestPartsGroup& group = SavePair();
  const auto twin = AdapterOf(*part.DoMirror());
  const auto stranger = AdapterOf(AddRectPart(document, 100, 50));
  struct TCase {
    TNestPartList Members;
    int Index;
    std::vector<std::string> Messages;
  };
  // The saved group is a plain pair of one part. The cases break that in turn: mirrored members, a
  // member of another part, three members instead of two, and an index that no group has. Only the
  // first two give a message.
  for (const TCase& c : {TCase{{twin, twin}, 0, {SuNestBasic0}},
                         {{adapter, stranger}, 0, {SuNestBasic1}},
                         {{adapter, adapter, adapter}, 0, {}},
                         {{adapter, adapter}, 5, {}}}) {
    // A second copy of the group, as it was saved, lies above.
    TNestResult result{.PartGroupIndex = {{kSaved, 1}, {kSaved - 1, 0}}};
    TNestedPartResults& members = result.PartGroups[kSaved];
    for (const auto& member : c.Members) members.push_back(PlacedAt(member, {100.0 * members.size(), 0}, kSaved));
    TNestedPartResults all = {PlacedAt(adapter, {0, 200}, kSaved - 1), PlacedAt(adapter, {100, 200}, kSaved - 1)};
    result.PartGroups[kSaved - 1] = all;
    all.insert(all.end(), members.begin(), members.end());
    result.Sheets = {LayoutOn(SpaceOf(plate), all)};

    std::vector<std::string> messages;
    AppSys().SetMsgHandler([&messages](const std::string& text, int) { messages.push_back(text); });
    TAutoNestEngine run(document, {}, {}, job.Param);
    // The numbers are looked up in two steps: kSaved leads to 1 and from there to c.Index, and
    // kSaved - 1 leads to 0 and the saved group. With an index of 5 the list of one group has no
    // such entry.
    run.SetNestPartGroupParam({Share(group)}, {{0, 0}, {1, c.Index}});
    run.GenerateResult(result, changes, continued);
    // The handler refers to the local messages, so it has to go before they do.
    AppSys().SetMsgHandler({});
    EXPECT_EQ(messages, c.Messages);
    EXPECT_EQ(changes.NestDocResults.back()->GetPartCount(), std::ssize(all));
    // The one relation belongs to the intact copy above, which is restored in each case; the
    // faulty one adds none.
    EXPECT_EQ(changes.NestDocResults.back()->GetCoedgeRelation().GetAllRelations().size(), 1U);
  }
}

TEST_F(AutoNestEngine, ContinueModeReusesOnlyTheSheetsThatSpacesWrap) {
  TWyxNestResult& sheet = *document.GetNestResults().NewPlate(plate);
  const auto old = sheet.PlacePart(part, 0, {});
  const auto make_result = [&] {
    // The part marked 0 is the old one, and the group joins it to a new one beside it. The second
    // layout stands for four sheets with one part each.
    TNestResult result{{LayoutOn(SpaceOf(sheet), {PlacedAt(adapter, {}, 0), PlacedAt(adapter, {100, 0})}),
                        LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {})}, 4)}};
    result.Sheets[0]->GroupSet.AddNewGroup(result.Sheets[0]->PartResults);
    return result;
  };
  TAutoNestEngine run(document, {}, {}, job.Param);
  run.SetContinueMode(true);
  TNestResult result = make_result();
  // No entry in continued wraps the sheet yet, so the run must refuse it.
  EXPECT_THROW(run.GenerateResult(result, changes, continued), EListError);

  TNestResultParam& param = continued.try_emplace(&sheet, sheet).first->second;
  // Maps the 0 given to PlacedAt to the first part on the sheet.
  param.FshapeDic = {{0, 0}};
  result = make_result();
  run.GenerateResult(result, changes, continued);
  EXPECT_THAT(LayoutFaults(document), IsEmpty());
  // One old part, one new beside it and four on the new sheets. The exact count also shows that
  // the refused run left nothing behind.
  EXPECT_EQ(part.GetAmountUsed(), 6);
  EXPECT_EQ(changes.NestDocResults.size(), 1U);
  // The old part has been made anew as a member of the group.
  EXPECT_THAT(changes.DeleteShapes, ElementsAre(old));
  EXPECT_EQ(changes.AddShapes.size(), 2U);
  EXPECT_EQ(changes.CodegeNodeList.size(), 1U);
  EXPECT_EQ(param.FNewCoedgeRation.GetAllRelations().size(), 1U);
}

TEST_F(AutoNestEngine, AShortenedPlateJoinsTheLastEqualOneOrIsNotMadeAtAll) {
  AddRectPlate(document, 300, 500);
  TWyxNestPlate& last = AddRectPlate(document, 300.0005, 500, 2);
  AddRectPlate(document, 300, 500).SetAlterableSize(-1);
  TWyxNestPlate& remnant = AddRemnantPlate(document, {MakeLoop({{0, 0}, {900, 0}, {0, 500}})});
  job.Param.NestParam.NewPlateEnabled = true;
  // Three sheets cut to 300 are added to the last plate of equal size, 0.0005 apart: 2 + 3 = 5, of
  // which 3 are used, and the source drops from 10 to 7. The plate with the alterable size of -1
  // is passed over although it comes later. The remnant is no rectangle and is used as it is.
  TNestResult result{{LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {})}, 3), LayoutOn(SpaceOf(remnant), {})}};
  for (const auto& sheet : result.Sheets) sheet->NewPlateLength = 300;
  TAutoNestEngine(document, {}, {}, job.Param).GenerateResult(result, changes, continued);
  EXPECT_EQ(std::pair(last.GetAmount(), last.GetAmountUsed()), std::pair(5, 3));
  EXPECT_EQ(std::pair(plate.GetAmount(), plate.IsLive()), std::pair(7, true));
  EXPECT_EQ(job.Sheets().at(1)->GetPlate(), &remnant);
  EXPECT_TRUE(remnant.IsLive());
}

TEST_F(AutoNestEngine, ASheetThatUsesTheWholePlateIsNotCutToLength) {
  job.Param.NestParam.NewPlateEnabled = true;
  plate.SetAmount(2);
  for (int sheets = 1; sheets <= 2; ++sheets) {
    TNestResult result{{LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {})})}};
    // The new length equals the plate's own, so nothing would be gained. The amount stays at 2
    // while the used count goes from 1 to 2.
    result.Sheets[0]->UsedLength = result.Sheets[0]->NewPlateLength = 1000;
    TAutoNestEngine(document, {}, {}, job.Param).GenerateResult(result, changes, continued);
    EXPECT_EQ(std::pair(plate.GetAmount(), plate.GetAmountUsed()), std::pair(2, sheets));
    EXPECT_EQ(changes.NestDocResults.back()->GetPlate(), &plate);
  }
  EXPECT_EQ(document.GetNestPlates().GetCountActive(), 1);
}

TEST_F(AutoNestEngine, ASheetCutToLengthUsesUpPlatesOfItsSourceUntilNoneIsLeft) {
  struct TCase {
    int Stock;
    int Sheets;
    std::vector<std::pair<int, int>> AmountAndUsedAfterReopening;
  };
  // Each pair is amount and used amount. One sheet from a stock of 10 leaves 9 of the source and
  // adds a short plate with 1 of 1 used. Three sheets from a stock of 3 use up the source, and
  // only the short plate with 3 of 3 is there after reopening.
  for (const TCase& c : {TCase{10, 1, {{9, 0}, {1, 1}}}, {2, 1, {{1, 0}, {1, 1}}}, {3, 3, {{3, 3}}}}) {
    TNestingJob other;
    TWyxNestPlate& source = AddRectPlate(*other.Document, 1000, 500, c.Stock, 10);
    const auto layout =
        LayoutOn(SpaceOf(source), {PlacedAt(AdapterOf(AddRectPart(*other.Document, 100, 50, 3)), {10, 10})}, c.Sheets);
    layout->NewPlateLength = 300;
    job.Param.NestParam.NewPlateEnabled = true;
    TNestResult result{{layout}};
    TAutoNestEngine(*other.Document, {}, {}, job.Param).GenerateResult(result, changes, continued);
    const auto reopened = SaveAndReload(*other.Document);
    std::vector<std::pair<int, int>> stock;
    for (const TWyxNestPlate* kept : reopened->GetNestPlates().Live<TWyxNestPlate>()) {
      stock.emplace_back(kept->GetAmount(), kept->GetAmountUsed());
    }
    EXPECT_EQ(stock, c.AmountAndUsedAfterReopening) << c.Stock << " " << c.Sheets;
    EXPECT_THAT(LayoutFaults(*reopened), IsEmpty());
  }
}

TEST_F(AutoNestEngine, AShortenedPlateJoinsNoPlateWithOtherMargins) {
  // Has the size of the shortened plate but margins of 30, so it must not take the sheet in.
  TWyxNestPlate& wider = AddRectPlate(document, 300, 500, 1, 30);
  job.Param.NestParam.NewPlateEnabled = true;
  TNestResult result{{LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {})})}};
  result.Sheets[0]->NewPlateLength = 300;
  TAutoNestEngine(document, {}, {}, job.Param).GenerateResult(result, changes, continued);
  EXPECT_EQ(wider.GetAmount(), 1);
  EXPECT_EQ(job.Sheets().at(0)->GetPlate()->GetPlateParam(), plate.GetPlateParam());
}

TEST_F(AutoNestEngine, ARunSaysWhenSheetsFoundNoPlateAndCountsOnlyWhatIsOnTheSheets) {
  const TCADNestPlateList entries{{.Amount = 1, .NestPlate = &plate}};
  job.Param.NestPlateList = &entries;
  const auto status = RunScript([&](const TNsParam&) {
    // Claims three sheets with two parts each, while the list offers one plate. Only one sheet is
    // made, so the counts of 3 and 6 must be corrected to 1 and 2 in the reported result itself,
    // and six of the eight parts are left.
    TNestResult result{{LayoutOn(SpaceOf(plate), {PlacedAt(adapter, {}), PlacedAt(adapter, {200, 0})}, 3)}};
    result.Info = {.SheetsUsed = 3, .PartsPlaced = 6};
    return result;
  });
  EXPECT_TRUE(status.IsOK());
  EXPECT_TRUE(status.Has(TResultStatus::PartsLeft));
  EXPECT_EQ(part.GetAmountUsed(), 2);
  EXPECT_EQ(std::pair(reported->Info.SheetsUsed, reported->Info.PartsPlaced), std::pair(1, 2));
  EXPECT_THAT(reported->Info.Text, testing::StartsWith("Parts placed: 2,"));
}

TEST_F(AutoNestEngine, ARunWhoseSheetsFindNoPlateCountsOnlyTheSheetsLeftAndHasPlacedNothingWithoutThem) {
  // A sheet has room for 100 such parts at most, so 250 need at least three plates, more than
  // either round offers.
  part.SetAmount(250);
  const TScopedValue quiet(CADConfig().QuietMode, true);
  for (const int offered : {0, 1}) {
    SCOPED_TRACE(offered);
    const TCADNestPlateList entries{{.Amount = offered, .NestPlate = &plate}};
    job.Param.NestPlateList = &entries;
    const TAutoNestResultStatus status = job.Run();
    const std::vector<TWyxNestResult*> sheets = job.Sheets();
    ASSERT_EQ(sheets.size(), offered);
    EXPECT_EQ(status.IsOK(), offered > 0);
    EXPECT_EQ(status.Has(offered > 0 ? TResultStatus::PartsLeft : TResultStatus::NothingPlaced), true);
    const int placed = offered > 0 ? sheets[0]->GetPartCount() : 0;
    EXPECT_EQ(part.GetAmountUsed(), placed);
    // A part covers 5000 of 500000, so the percentage equals the number of parts placed.
    const double utilization = offered > 0 ? 100.0 * placed * 100 * 50 / (1000 * 500) : 0;
    EXPECT_EQ(job.ResultInfo,
              fmt::format("Parts placed: {}, sheets used: {}, utilization: {:.2f}%", placed, offered, utilization));
    for (TWyxNestResult* sheet : sheets) document.GetNestResults().EraseAndDelOne(*sheet);
  }
}

TEST_F(AutoNestEngine, AShortenedPlateIsCutFromTheEndAtWhichTheSheetFills) {
  TWyxNestPlate& tall = AddRectPlate(document, 1000, 1500);
  TNestedPlateResult sheet(SpaceOf(tall), {});
  sheet.UsedLength = 1200;
  sheet.NewPlateLength = 800;
  constexpr int kHomeLeftTop = 1;
  // Direction 0 shortens the plate along X and direction 1 along Y. With the home at the top, the
  // sheet fills downwards from the used length, so the new plate spans 1200 - 800 = 400 to 1200.
  const std::tuple<int, int, TRect2D> cases[] = {
      {0, kHomeLeftBottom, {0, 0, 800, 1500}},
      {1, kHomeLeftBottom, {0, 0, 1000, 800}},
      {1, kHomeLeftTop, {0, 400, 1000, 1200}},
  };
  for (const auto& [direction, home, expected] : cases) {
    job.Param.NestParam.NewPlateDirection = direction;
    job.Param.HomeRef = home;
    const TWyxNestPlate* made = TAutoNestEngine(document, {}, {}, job.Param).GetNewPlate(sheet, tall);
    ASSERT_NE(made, nullptr) << direction << " " << home;
    // A plate that is no rectangle falls back to a default one and fails the comparison.
    EXPECT_TRUE(made->IsRect().value_or(TRect2D()).Equals(expected)) << direction << " " << home;
  }
}

}  // namespace
}  // namespace sheetnest

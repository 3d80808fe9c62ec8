/*
 * Checks the document as a whole: what it reports to its host, its two edit modes, clearing,
 * engine resets, limits, saving and the lifetime of its objects. The fixture supplies a document
 * with one part, one plate and one sheet. Amounts are the common thread, since they must come out
 * the same after erasing, reloading or changing the mode. Tests of saving build a job, pass it
 * through XML and look at the copy, in which the objects keep their order but are new.
 */
#include <algorithm>
#include <array>
#include <numeric>

#include "model/document/nest_tags.h"
#include "model/messages.h"
#include "model/parts/group_part.h"
#include "model/sheet_fixture.h"

namespace sheetnest {
namespace {

using NestDocument = TSheetFixture;
using testing::ElementsAre;

TEST_F(NestDocument, TellsTheHostOfChangesButNotWhileLoading) {
  std::vector<std::string> events;
  document->OnNestAdd = [&](TWyxObject*) { events.emplace_back("add"); };
  document->OnNestDelete = [&](TWyxObject*) { events.emplace_back("delete"); };
  // Any sender other than the fixture's part is logged as the plate.
  document->OnNestAmountChanged = [&](TWyxObject* sender) { events.emplace_back(sender == &part ? "part" : "plate"); };

  TWyxNestResult* second = document->GetNestResults().NewPlate(plate);
  second->PlacePart(part, 0, {});
  document->GetNestResults().EraseAndDelOne(*second);
  // The new sheet gives the first two events and the placement the third. Deleting the sheet first
  // returns its part, then its plate, and reports the deletion last.
  EXPECT_THAT(events, ElementsAre("plate", "add", "part", "part", "plate", "delete"));
  EXPECT_EQ(plate.GetAmountUsed(), 1);
  EXPECT_EQ(part.GetAmountUsed(), 0);

  Place(0, 0);
  // The job is written out before loading, because the same document is both source and target.
  // Loading replaces its contents, so the amounts are then read through the document and not
  // through the fixture's references.
  const TXmlDocument xml = TXmlDocument::Parse(JobToXml(*document));
  events.clear();
  document->LoadFromXmlNode(xml.Root());
  EXPECT_THAT(events, ElementsAre());
  EXPECT_EQ(document->GetNestParts().GetPart(0).GetAmountUsed(), 1);
  EXPECT_EQ(document->GetNestPlates().GetPlate(0).GetAmountUsed(), 1);
}

TEST_F(NestDocument, RefusesASwitchToTheModeItIsIn) {
  const auto& banners = CADConfig().ViewMsgs.Messages();
  EXPECT_THAT([&] { document->PathEditToNestMode(); }, testing::ThrowsMessage<Exception>(SuNestEntity8));
  document->NestToPathEditMode();
  EXPECT_THAT([&] { document->NestToPathEditMode(); }, testing::ThrowsMessage<Exception>(SuNestEntity6));
  EXPECT_EQ(sheet.GetEditMode(), emPathEdit);
  // A sheet made while paths are edited is given that mode explicitly, to match the document.
  EXPECT_EQ(document->GetNestResults().NewPlate(plate, emPathEdit)->GetEditMode(), emPathEdit);
  ASSERT_EQ(banners.size(), 1U);
  EXPECT_EQ(banners.begin()->second.Text, SPathEditState);
  // The banner list belongs to the configuration and outlives the document, which has to take its
  // own message away when it goes.
  document.reset();
  EXPECT_TRUE(banners.empty());
}

TEST_F(NestDocument, IsAsNewAfterClear) {
  // Kept in a variable so that one placement outlives the clearing of its document.
  const auto placement = Place(0, 0);
  document->NestToPathEditMode();
  document->Clear();
  EXPECT_TRUE(document->IsBlankResult());
  EXPECT_EQ(document->GetNestParts().GetCount() + document->GetNestPlates().GetCount(), 0);
  EXPECT_EQ(document->GetEditMode(), emNest);
  EXPECT_NE(document->GetNestTags().GetByName(kNestLockTag), nullptr);
  // Clearing must leave a working engine behind, so a part placed afterwards has to be known to
  // it.
  EXPECT_TRUE(document->GetNestEngine()->IsPlaced(
      AddSheet(*document).PlacePart(AddDiscPart(*document, 5), 0, {})->GetPartInfo().GetId()));
}

TEST_F(NestDocument, AResetGivesAnEngineNamedAfterTheProgram) {
  document->ResetEngineAndLogId();
  // A pattern is used because the identity ends in the current date and time, to the minute.
  EXPECT_THAT(
      document->GetNestEngine()->GetIdentity(),
      testing::MatchesRegex(AppSys().GetVersion().ToString(".") + " [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}"));
}

/// The engine ids of the parts, their twins, the sheets and every placement on them, erased ones included.
std::vector<std::int64_t> EngineIdsOf(const TCADNestDocument& job) {
  std::vector<std::int64_t> ids;
  for (const auto& item : job.GetNestParts().Items()) {
    auto& part = Cast<TWyxNestOriginPart>(*item);
    ids.push_back(part.GetId());
    ids.push_back(part.GetMirrorPart().GetId());
  }
  for (const auto& item : job.GetNestResults().Items()) {
    const auto& sheet = Cast<TWyxNestResult>(*item);
    ids.push_back(sheet.GetId());
    // GetShapes is used here because GetNestedParts leaves out erased placements, whose ids must
    // stay unique too for a later Restore.
    for (const auto& shape : sheet.GetShapes()) {
      if (const auto* placement = As<TWyxNestedPart>(shape)) ids.push_back(placement->GetPartInfo().GetId());
    }
  }
  // Sorting brings equal ids next to each other and lets the list be compared with a plain count.
  std::ranges::sort(ids);
  return ids;
}

TEST_F(NestDocument, AfterAResetTheEngineKnowsEveryLiveSheetAndPlacementUnderAnIdOfItsOwn) {
  for (const bool restart_ids : {false, true}) {
    SCOPED_TRACE(restart_ids);
    // Ids are small, as in a new session, so that a counter that starts again soon meets the ones in use.
    ResestLogUID();
    const auto job = New<TCADNestDocument>();
    TWyxNestOriginPart& bar = AddRectPart(*job, 100, 50, 40);
    TWyxNestResult& first = AddSheet(*job);
    TWyxNestResult& second = AddSheet(*job);
    first.PlacePart(bar, 0, {0, 0});
    const auto erased = first.PlacePart(bar, 0, {0, 100});
    erased->Erase();
    second.PlacePart(bar.GetMirrorPart(), 0, {0, 0});
    restart_ids ? job->ResetEngineAndLogId() : job->ResetEngine();
    if (restart_ids) {
      // One part with its twin, two sheets and three placements make seven ids, so a restarted
      // counter must have given out exactly 1 to 7, the erased placement included.
      std::vector<std::int64_t> fresh(EngineIdsOf(*job).size());
      std::iota(fresh.begin(), fresh.end(), 1);
      EXPECT_EQ(EngineIdsOf(*job), fresh);
    }

    const auto probe = Share(AddRectPart(*job, 1, 1));
    const auto collides = [&](const TWyxNestResult& on, double x, double y) {
      return job->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, on);
    };
    // The bars measure 100 by 50, so (50, 25) is the middle of the one at the origin. The bar at y
    // = 100 is erased and must not be in the way at (50, 125).
    EXPECT_TRUE(collides(first, 50, 25));
    EXPECT_TRUE(collides(second, 50, 25));
    EXPECT_FALSE(collides(first, 50, 125));
    TWyxNestResult& third = AddSheet(*job);
    EXPECT_FALSE(collides(third, 50, 25));
    // New placements draw fresh ids. If the counter ran into one still in use, the engine would
    // refuse the placement; the erased bar is restored after that to see that its id is still its
    // own.
    for (int row = 0; row < 12; ++row) ASSERT_NO_THROW(first.PlacePart(bar, 0, {200, 60.0 * row + 5}));
    ASSERT_NO_THROW(erased->Restore());
    third.PlacePart(bar, 0, {0, 0});
    EXPECT_TRUE(collides(first, 250, 30));
    EXPECT_TRUE(collides(first, 50, 125));
    EXPECT_TRUE(collides(third, 50, 25));

    // The first sheet has its original bar, twelve new ones and the restored one. The twin on the
    // second sheet and the bar on the third also count for the same part, which gives 16.
    EXPECT_EQ(first.GetPartCount(), 14);
    EXPECT_EQ(bar.GetAmountUsed(), 16);
    for (const auto* live : job->GetNestResults().Live<TWyxNestResult>()) {
      for (const auto* placement : live->GetNestedParts()) {
        EXPECT_TRUE(job->GetNestEngine()->IsPlaced(placement->GetPartInfo().GetId()));
      }
    }
    const std::vector<std::int64_t> ids = EngineIdsOf(*job);
    EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end());
  }
}

TEST_F(NestDocument, MakesPlatesFromSizesAndFromShapes) {
  TWyxNestPlates& plates = document->GetNestPlates();
  const int too_many = MaxNestPlateAmount() + 1;
  // A negative width makes the plate reach to the left of the origin. The amount is taken as given
  // here, whereas Addshapes below cuts it to the maximum.
  const TWyxNestPlate* standard = plates.AddRect(-100, 50, too_many, "", 3);
  EXPECT_THAT(standard->GetBoundBox(), IsBox(TRect2D{-100, 0, 0, 50}));
  EXPECT_EQ(standard->GetAmount(), too_many);
  EXPECT_EQ(standard->GetPortionName(), SRect);
  EXPECT_EQ(standard->GetPlateParam().GapDist, 3);

  TWyxShapes shapes;
  EXPECT_EQ(plates.Addshapes(shapes, 1, "none"), nullptr);
  for (const auto& shape : {MakeRect({0, 0, 200, 100}), MakeCircle({50, 50}, 10), MakeCircle({150, 50}, 10)}) {
    shapes.Add(shape);
  }
  shapes[2].Erase();
  const TWyxNestPlate* remnant = plates.Addshapes(shapes, too_many, "rest");
  EXPECT_EQ(remnant->GetPlateType(), RemnantPlate);
  EXPECT_EQ(remnant->GetAmount(), MaxNestPlateAmount());
  // The erased circle is left out. The shapes are copied: the plate's circle has lost its cut port
  // while the source still has the first one.
  ASSERT_EQ(remnant->GetShapes().GetCount(), 2);
  EXPECT_EQ(remnant->GetShapes()[1].GetChannelPort(), kNoCutPort);
  EXPECT_EQ(shapes[1].GetChannelPort(), kFirstCutPort);
  EXPECT_THAT(plates.AddShape(*Place(5, 5), 1, "")->GetBoundBox(), IsBox(TRect2D{5, 5, 105, 55}));
}

TEST_F(NestDocument, LimitsCountLiveItemsOnly) {
  TWyxNestPlates& plates = document->GetNestPlates();
  while (plates.GetCount() < MaxNestPlateCount()) ASSERT_NE(plates.AddRect(10, 10, 1, "p", 0), nullptr);
  EXPECT_EQ(plates.AddRect(10, 10, 1, "p", 0), nullptr);
  // Erasing one plate makes room for another, although the erased one stays in the list.
  plates.GetPlate(5).Erase();
  EXPECT_NE(plates.AddRect(10, 10, 1, "p", 0), nullptr);

  TWyxNestResults& sheets = document->GetNestResults();
  int oversteps = 0;
  sheets.OnAddResultOverstep = [&](TWyxObject*) { ++oversteps; };
  sheet.Erase();
  // The loop adds one sheet more than the limit. The overstep is reported once, yet the sheet is
  // still added, so the handler only learns of it.
  for (int i = 0; i <= MaxNestResultAmount(); ++i) sheets.Add(New<TWyxNestResult>());
  EXPECT_EQ(oversteps, 1);
  EXPECT_EQ(sheets.GetCountActive(), MaxNestResultAmount() + 1);
}

TEST_F(NestDocument, ReloadsWithTheSameAmountsUtilizationAndCuts) {
  TWyxNestOriginPart& bracket = AddPart(
      *document, {MakeCircle({15, 15}, 5), MakeLoop({{0, 0}, {120, 0}, {120, 30}, {30, 30}, {30, 80}, {0, 80}})}, 9);
  // A shifted base point and a compensation change where and how paths are cut, so a value lost in
  // saving would show in the comparison of cuts.
  bracket.SetBasePoint({7, 9});
  bracket.SetCompensationStyle(0.2, 0.1, kCompensateByFill, 1);
  TWyxNestResult& rest = *document->GetNestResults().NewPlate(
      AddRemnantPlate(*document, {MakeLoop({{0, 0}, {900, 0}, {0, 700}}), MakeCircle({50, 500}, 20)}, 3));
  rest.PlacePart(bracket, 0.3, {100, 100})->GetLabelShapes().Add(New<TWyxLine>(TPoint2D{110, 120}, TPoint2D{115, 120}));
  auto& outline = Cast<TWyxCurve>(rest.PlacePart(bracket.GetMirrorPart(), -kPi / 2, {300, 300})->GetShapes()[1]);
  outline.SetLeadParam(0.5, {.Kind = kLineLead, .Length = 3, .Angle = kPi / 2}, {});
  outline.AddMicroConnect(2.5, 1);
  rest.SetAmount(2);
  // Its edges along the plate's sides are cut apart from the rest.
  CADConfig().Coedge.SplitAtPlateSides = true;
  const auto corner = rest.PlacePart(part, 0, {});
  // Moves the lower left of the box to the origin, so that two edges lie on the plate's sides. Cut
  // apart, they and the remaining outline make the three paths expected below.
  corner->TranslateBy(Org2D - corner->GetBoundBox().MinPoint());
  const auto urgent = New<TWyxNamedObject>();
  urgent->SetName("Urgent");
  document->GetNestTags().Add(urgent);
  rest.GetNestTags().push_back(urgent);
  rest.SetNestLocked(true);
  rest.SetCustomName("Night shift");
  rest.SetNestDealWithTextStyle(ntsLayer15);
  rest.SetNestIsSort(true);
  document->SetSessionName("Order 17");
  plate.SetPlateType(CoilCutPlate);
  sheet.SetCoilTransDis(12.5);
  // A distance is kept only for a sheet on a coil plate, so this one reads as 0 after reloading
  // while the 12.5 of the other sheet stays.
  rest.SetCoilTransDis(99);
  // Read after the last edit, since edits give the sheet a new version id, as the end of the test
  // shows.
  const TGUID version = rest.GetVerID();

  const auto loaded = SaveAndReload(*document);
  TWyxNestResult& again = loaded->GetNestResults().GetResult(1);
  // Two placements of the bracket, one of them mirrored, on two sheets each.
  EXPECT_EQ(loaded->GetNestParts().GetPart(1).GetAmountUsed(), 4);
  EXPECT_EQ(again.GetPlate()->GetAmountUsed(), 2);
  EXPECT_NEAR(again.GetUtilization(), rest.GetUtilization(), 1e-9);
  EXPECT_EQ(DescribeCuts(again), DescribeCuts(rest));
  TWyxShapes corner_cuts;
  again.GetNestedParts().back()->ExportPathTo(corner_cuts);
  EXPECT_EQ(corner_cuts.GetCount(), 3);
  EXPECT_TRUE(again.GetNestedParts().at(1)->GetPartInfo().IsMirrorPart());
  EXPECT_EQ(again.GetPortionName(), "Night shift");
  EXPECT_EQ(again.GetNestDealWithTextStyle(), ntsLayer15);
  EXPECT_TRUE(again.GetNestIsSort());
  EXPECT_EQ(again.GetUUID(), rest.GetUUID());
  EXPECT_EQ(again.GetVerID(), version);
  EXPECT_EQ(again.GetCoilTransDis(), 0);
  EXPECT_EQ(loaded->GetNestResults().GetResult(0).GetCoilTransDis(), 12.5);
  EXPECT_EQ(loaded->GetSessionName(), "Order 17");
  EXPECT_TRUE(again.GetNestLocked());
  again.SetNestLocked(false);
  // The lock is kept as a tag, so once it is lifted only the custom tag is left.
  ASSERT_EQ(again.GetNestTags().size(), 1U);
  EXPECT_EQ(again.GetNestTags().front()->GetObjectName(), "Urgent");

  again.GetNestedParts().front()->TranslateBy({1, 0});
  EXPECT_NE(again.GetVerID(), version);
}

TEST_F(NestDocument, KeepsAPlacementWhosePartAndPlateAreGone) {
  sheet.PlacePart(part.GetMirrorPart(), 0, {});
  part.Erase();
  plate.Erase();
  // The first round trip drops the erased part and plate. The second shows that a placement
  // without a part can be saved again.
  const auto loaded = SaveAndReload(*SaveAndReload(*document));
  TWyxNestResult& again = loaded->GetNestResults().GetResult(0);
  ASSERT_EQ(again.GetNestedParts().size(), 1U);
  const TWyxNestedPart& placement = *again.GetNestedParts().front();
  EXPECT_EQ(again.GetPlate(), nullptr);
  EXPECT_EQ(placement.RefPart(), nullptr);
  EXPECT_FALSE(placement.HitInShape({1, 1}));
  TWyxShapes paths;
  again.ExportPathTo(paths, loaded->GetBlocks(), false);
  EXPECT_TRUE(paths.IsEmpty());

  const TXmlDocument xml("Part");
  part.SaveToXmlNode(xml.Root());
  const auto late = New<TWyxNestOriginPart>();
  loaded->GetNestParts().Add(late);
  // The part takes on its stored handle only now, when it is already in the document. The
  // placement must still find it, and must still know that it was the mirror twin.
  late->LoadFromXmlNode(xml.Root());
  EXPECT_EQ(placement.RefPart(), &late->GetMirrorPart());
  EXPECT_EQ(late->GetAmountUsed(), 1);
}

TEST_F(NestDocument, ASheetSkipsTheHandlesThatNameNothingItCanUse) {
  const auto placement = Place(0, 0);
  sheet.SetNestLocked(true);
  const TXmlDocument xml = TXmlDocument::Parse(JobToXml(*document));
  const TXmlNode element = xml.Root().FindNode("Tasks").Elements().at(0);
  // A part is no plate and no tag, and a tag is listed once.
  element.WriteInteger("PlateHandle", part.GetHandle());
  // In turn no handle, an unknown one, an object of the wrong kind and the lock tag that the sheet
  // lists already. None of them may add a tag.
  for (const int handle : {0, 99999, part.GetHandle(), document->GetNestTags().GetByName(kNestLockTag)->GetHandle()}) {
    element.NodeNew("NestTag").WriteInteger("Handle", handle);
  }
  // One relation names no placements and the other only one that exists; neither joins two
  // placements, so both are dropped.
  static_cast<void>(element.NodeNew("CoedgeRelation"));
  const TXmlNode dangling = element.NodeNew("CoedgeRelation");
  dangling.WriteInteger("NestedPart1", placement->GetHandle());
  dangling.WriteInteger("NestedPart2", 99999);

  const auto loaded = JobFromXml(xml.ToString());
  const TWyxNestResult& again = loaded->GetNestResults().GetResult(0);
  EXPECT_EQ(again.GetPlate(), nullptr);
  EXPECT_EQ(loaded->GetNestPlates().GetPlate(0).GetAmountUsed(), 0);
  EXPECT_EQ(loaded->GetNestParts().GetPart(0).GetAmountUsed(), 1);
  EXPECT_TRUE(again.GetNestLocked());
  EXPECT_EQ(again.GetNestTags().size(), 1U);
  EXPECT_TRUE(again.GetCoedgeRelation().GetAllRelations().empty());
}

TEST_F(NestDocument, SavingErasesOnlyTheGroupPartsThatNothingNeeds) {
  const auto add_pair = [&] {
    const auto pair = New<TWyxNestGroupPart>();
    pair->GetShapes().Add(MakeRect({0, 0, 200, 50}));
    pair->AddOnePart(part, 2);
    document->GetNestParts().Add(pair);
    return pair;
  };
  const auto unused = add_pair();
  const auto placed = add_pair();
  sheet.PlacePart(*placed, 0, {});
  sheet.SetAmount(9);
  // Each sheet takes a pair of rectangles, and the stock allows five sheets instead of nine.
  EXPECT_EQ(sheet.GetAmount(), 5);
  document->NestToPathEditMode();
  sheet.GetNestedParts().front()->Erase();

  const auto loaded = JobFromXml(JobToXml(*document));
  // Saving also changes the document being saved: the unused group is erased from it. The placed
  // one stays although its placement is erased, because that happened in path editing only. Back
  // in nest mode the placement counts again, with 5 × 2 = 10 rectangles.
  EXPECT_TRUE(unused->IsErased());
  EXPECT_TRUE(placed->IsLive());
  loaded->PathEditToNestMode();
  EXPECT_EQ(loaded->GetNestParts().GetPart(0).GetAmountUsed(), 10);
}

TEST(NestDocumentLifetime, ItsObjectsMayBeLetGoInAnyOrder) {
  // Must start in ascending order, as next_permutation stops when it comes back to that order.
  // This gives all 120 sequences.
  std::array order{0, 1, 2, 3, 4};
  do {
    auto document = New<TCADNestDocument>();
    auto sheet = Share(AddSheet(*document));
    auto part = Share(AddRectPart(*document, 10, 10));
    auto placement = sheet->PlacePart(*part, 0, {});
    auto node = Share(JoinIntoGroup({placement, sheet->PlacePart(part->GetMirrorPart(), 0, {10, 0})}));
    sheet->NestToPathEditMode();
    // The pointers are moved and not copied, so the array holds the test's only owning references
    // and each reset really lets go.
    std::array<std::shared_ptr<TWyxObject>, 5> held{std::move(document), std::move(sheet), std::move(part),
                                                    std::move(placement), std::move(node)};
    const std::vector<std::weak_ptr<TWyxObject>> watched(held.begin(), held.end());
    for (const int index : order) {
      held.at(index).reset();
      // After each release the remaining objects are put to work, since they must cope with
      // neighbours that are gone. A slot already emptied gives null and is passed over.
      if (auto* survivor = As<TWyxNestResult>(held[1])) survivor->SetAmountArbitrarily(index);
      if (auto* survivor = As<TWyxNestedPart>(held[3])) survivor->TranslateBy({1, 1});
      if (auto* survivor = As<TGsPartGroupNode>(held[4])) static_cast<void>(survivor->GetPathStart());
    }
    // An object still alive here would mean that some of them own each other in a circle.
    EXPECT_TRUE(std::ranges::all_of(watched, &std::weak_ptr<TWyxObject>::expired));
  } while (std::ranges::next_permutation(order).found);
}

}  // namespace
}  // namespace sheetnest

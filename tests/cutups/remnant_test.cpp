/*
 * Checks remnant plates: regions of a sheet kept for later use behind a line with gaps, which may
 * carry a label. While a label is present it can take over cutting the line, so most tests measure
 * the length cut at x = 500 and expect it neither doubled nor lost. This is followed through
 * labelling, erasing, restoring, saving, copying and reading other forms of the file. The
 * remaining tests place label texts within regions and compare the result with independent
 * geometry checks.
 */
#include <regex>

#include <gmock/gmock.h>

#include "cutups/remnant_gaps.h"
#include "cutups/remnant_label.h"
#include "cutups/remnant_plate.h"
#include "model/document/nest_document.h"
#include "model/document/result_table.h"
#include "support/geos_oracle.h"
#include "support/sample_parts.h"
#include "support/sample_sheets.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

// The job must hold a live sheet and must outlive the returned reference.
TWyxNestResult& FirstSheet(const TCADNestDocument& job) { return *job.GetNestResults().Live<TWyxNestResult>().front(); }

/// One part, and the right half of the sheet as a remnant behind a line with gaps.
class Remnant : public testing::Test {
 protected:
  Remnant() {
    FSheet.PlacePart(AddRectPart(*FJob, 200, 100), 0, {10, 10});
    FLine->SetlayerName(kRemnantLayer);
    // The line runs from 5 to 493 and the sheet from 0 to 500, so the gaps of 5 and 7 fill up both
    // ends: 5 + 488 + 7 = 500.
    TWyxRemnantHelper(*FLine).AddGap(5, 7);
    FSheet.GetShapes().Add(FLine);
    FRegion.InitBoundShape(TVPolyline2D::FromRect({500, 0, 1000, 500}));
    FRegion.AddRemnantLine(FLine);
  }

  void Label(const std::string& name) {
    // The temporary text lives until the whole statement ends, long enough for AddRemnantText to
    // read it through the plain pointer.
    FSheet.GetShapes().Add(FRegion.AddRemnantText(New<TWyxText>(name, TPoint2D{600, 200}).get(), *FJob));
  }

  /// How much is cut along the remnant line.
  static double CutOnLine(TWyxNestResult& sheet) {
    double length = 0;
    // A path counts in full when it starts at exactly x = 500. The part ends at 210 and so adds
    // nothing.
    for (const TLABPolyline& cut : sheet.CalcCutPaths()) length += cut.StartPoint().X == 500 ? cut.CurveLength() : 0;
    return length;
  }

  // The order of these members matters: the sheet needs the job, and the region needs the sheet.
  std::shared_ptr<TCADNestDocument> FJob = New<TCADNestDocument>();
  TWyxNestResult& FSheet = AddSheet(*FJob);
  std::shared_ptr<TWyxLwPolyline> FLine = New<TWyxLwPolyline>(TVPolyline2D{{500, 5}, {500, 493}});
  TRemnantPlateBound& FRegion = FSheet.GetRemnantPlateManager().AddRemnantPlateBound();
};

TEST_F(Remnant, ItsLineIsCutOnceWhateverHappensToTheLabel) {
  TWyxInsert* former = nullptr;
  // The steps build on one another and share former by reference, so they can't be reordered or
  // run alone. The string beside a step is the remnant name expected after it.
  const std::vector<std::pair<std::function<void()>, std::string>> steps{
      {[&] { Label("A"); }, "A"},
      {[&] {
         // The label has to be remembered before the next one replaces it; a later step tries to
         // bring it back.
         former = FRegion.GetRemnantInsert();
         Label("B");
       },
       "B"},
      {[&] { EXPECT_THROW(FLine->Restore(), EListError) << "the label cuts the line"; }, "B"},
      {[&] { EXPECT_THROW(former->Restore(), EListError) << "the newer label cuts the line"; }, "B"},
      {[&] { FRegion.Erase(); }, ""},
      {[&] { EXPECT_THROW(FRegion.GetRemnantInsert()->Restore(), EListError) << "the line cuts itself"; }, ""},
      {[&] { FRegion.Restore(); }, "B"},
      {[&] {
         former = FRegion.GetRemnantInsert();
         // Passing no text takes the label away, and the line has to be cut by itself again.
         EXPECT_EQ(FRegion.AddRemnantText(nullptr, *FJob), nullptr);
       },
       ""},
      {[&] { EXPECT_THROW(former->Restore(), EListError) << "the line cuts itself"; }, ""},
      {[&] {
         Label("R");
         former = FRegion.GetRemnantInsert();
         Label("S");
         // With S erased neither a label nor the line does the cutting, so the older label R may
         // return and take over.
         FRegion.GetRemnantInsert()->Erase();
         EXPECT_NO_THROW(former->Restore()) << "nothing cuts the line";
       },
       "R"},
      {[&] { FRegion.Erase(); }, ""},
      {[&] { FRegion.Restore(); }, "R"},
      {[&] {
         FRegion.Erase();
         // A label given to an erased region takes over the line at once, which is why neither the
         // line nor the older label can be restored.
         Label("T");
         EXPECT_THROW(FLine->Restore(), EListError) << "the label of the erased region cuts the line";
         EXPECT_THROW(former->Restore(), EListError) << "the label of the erased region cuts the line";
       },
       "T"},
      {[&] { FRegion.Restore(); }, "T"}};
  for (const auto& [step, name] : steps) {
    step();
    EXPECT_EQ(FRegion.GetRemnantName(), name);
    // The value 488 is the line once. A sum of 976 would mean that line and label both cut it, and
    // 0 that neither does.
    EXPECT_DOUBLE_EQ(CutOnLine(FSheet), 488);
    // This holds after FRegion.Erase() too, since the line goes on being cut; ClearRemnant below
    // is what makes the region count as erased.
    EXPECT_FALSE(FRegion.GetShapeErase());
  }
  EXPECT_EQ(FSheet.GetRemnantPlateManager().IsInRemnantPlateBound(*FLine), &FRegion);
  FSheet.ClearRemnant();
  EXPECT_TRUE(FRegion.GetShapeErase());
}

TEST_F(Remnant, SurvivesSavingInBothModesWithAndWithoutLabel) {
  const TVHPolygonList outlines{{TVPolyline2D::FromRect({10, 10, 210, 110})}};
  FSheet.GetRemnantPlateManager().AddNestedShapeBounds(outlines);
  for (const std::string name : {"", "余料"}) {
    if (!name.empty()) Label(name);
    // Path editing comes first and the nest mode second, so FJob is back in nest mode when the
    // next name is set, and the second save follows a full change there and back.
    for (const TEditMode mode : {emPathEdit, emNest}) {
      mode == emPathEdit ? FJob->NestToPathEditMode() : FJob->PathEditToNestMode();
      const auto job = JobFromXml(JobToXml(*FJob));
      // The loaded copy is switched back on its own; FJob keeps its mode for the next pass.
      if (mode == emPathEdit) job->PathEditToNestMode();
      TRemnantPlateManager& manager = FirstSheet(*job).GetRemnantPlateManager();
      ASSERT_EQ(manager.GetCount(), 1);
      EXPECT_EQ(manager.GetNestedShapeBound(), outlines);
      TRemnantPlateBound& region = manager.GetRemnantPlateBound(0);
      EXPECT_EQ(region.GetUUID(), FRegion.GetUUID());
      EXPECT_EQ(region.GetBoundBox(), FRegion.GetBoundBox());
      EXPECT_EQ(region.GetRemnantName(), name);
      EXPECT_DOUBLE_EQ(region.CalcRemnantAngle(), 90);
      ASSERT_EQ(region.GetRemnantList().size(), 1);
      const TWyxRemnantHelper gaps(Cast<TWyxLwPolyline>(region.GetRemnantList()[0]));
      // The gaps are added to the ends of the line: 5 - 5 = 0 at the start and 493 + 7 = 500 at
      // the end.
      EXPECT_EQ(gaps.GetRemanantStartPt(), (TPoint2D{500, 0}));
      EXPECT_EQ(gaps.GetRemanantEndPt(), (TPoint2D{500, 500}));
      EXPECT_DOUBLE_EQ(CutOnLine(FirstSheet(*job)), 488);
      region.Erase();
      EXPECT_DOUBLE_EQ(CutOnLine(FirstSheet(*job)), 488);
    }
  }
}

TEST_F(Remnant, KnowsAfterReopeningWhichLinesItsLabelHolds) {
  // The second line also starts at x = 500, so CutOnLine counts its 495 as well.
  const auto top = New<TWyxLwPolyline>(TVPolyline2D{{500, 495}, {995, 495}});
  top->SetlayerName(kRemnantLayer);
  FSheet.GetShapes().Add(top);
  FRegion.AddRemnantLine(top);
  for (const bool erase_top : {true, false}) {
    SCOPED_TRACE(erase_top ? "the top line erased before labelling" : "the side line erased before labelling");
    // Both passes work on a fresh copy, because the erased line and the label would otherwise
    // carry over.
    const auto job = JobFromXml(JobToXml(*FJob));
    TWyxNestResult& copy = FirstSheet(*job);
    TRemnantPlateBound& region = copy.GetRemnantPlateManager().GetRemnantPlateBound(0);
    // The line is erased before the label is made, so the label must hold the other line alone,
    // and the file has to record that.
    region.GetRemnantList()[erase_top ? 1 : 0]->Erase();
    copy.GetShapes().Add(region.AddRemnantText(New<TWyxText>("R", TPoint2D{600, 200}).get(), *job));
    const double labelled = CutOnLine(copy);
    TWyxNestResult& other = AddSheet(*job);
    other.GetRemnantPlateManager().Assign(copy.GetRemnantPlateManager());
    EXPECT_EQ(CutOnLine(other), labelled) << "copied to another sheet";
    // The job has to be saved before the loop below restores lines in it.
    const std::string file = JobToXml(*job);
    // A file written before the lines were told apart has the label hold every line that it hides.
    const auto older = JobFromXml(std::regex_replace(file, std::regex(R"( HeldByLabel="[^"]*")"), ""));
    for (const auto& line : FirstSheet(*older).GetRemnantPlateManager().GetRemnantPlateBound(0).GetRemnantList()) {
      EXPECT_THROW(line->Restore(), EListError);
    }
    const auto reopened = JobFromXml(file);
    // The job in memory and the reopened one must behave alike, so the same checks run on both.
    for (TWyxNestResult* sheet : {&copy, &FirstSheet(*reopened)}) {
      const TWyxCurveList& lines = sheet->GetRemnantPlateManager().GetRemnantPlateBound(0).GetRemnantList();
      const auto& [erased, held] = erase_top ? std::pair(lines[1], lines[0]) : std::pair(lines[0], lines[1]);
      EXPECT_EQ(CutOnLine(*sheet), labelled);
      EXPECT_THROW(held->Restore(), EListError) << "the label cuts the line";
      EXPECT_NO_THROW(erased->Restore()) << "nothing cuts the line";
      // With the erased line back, both lines are cut: 488 + 495 = 983.
      EXPECT_DOUBLE_EQ(CutOnLine(*sheet), 488 + 495);
    }
  }
}

TEST_F(Remnant, ReadsTheSingleLineOfOlderFiles) {
  const TXmlDocument by_handle("Region");
  by_handle.Root().WriteInteger("Remnantline", FLine->GetHandle());
  const TXmlDocument by_element("Region");
  // The same name holds either the handle of a line on the sheet or the line itself, and both have
  // to load.
  FLine->SaveToXmlNode(by_element.Root().NodeNew("Remnantline"));
  for (const TXmlDocument* xml : {&by_handle, &by_element}) {
    TRemnantPlateBound& region = FSheet.GetRemnantPlateManager().AddRemnantPlateBound();
    region.LoadFromXmlNode(xml->Root());
    EXPECT_EQ(region.GetRemnantStartPt(), FLine->GetStartPoint());
    // The added region refers to a line that is already cut, so the length must not grow.
    EXPECT_DOUBLE_EQ(CutOnLine(FSheet), 488);
  }
}

TEST_F(Remnant, IsCopiedToAnotherSheetWithLineAndLabel) {
  Label("A");
  TWyxNestResult& other = AddSheet(*FJob);
  other.GetRemnantPlateManager().Assign(FSheet.GetRemnantPlateManager());
  EXPECT_EQ(other.GetRemnantPlateManager().GetRemnantPlateBound(0).GetRemnantName(), "A");
  EXPECT_DOUBLE_EQ(CutOnLine(other), 488);
}

TEST_F(Remnant, GapsFollowAReversedLine) {
  FLine->ReverseDir();
  TWyxRemnantHelper gaps(*FLine);
  // After the reversal the line begins at the end that had the gap of 7. The 2 replaces that gap,
  // stored as the end gap of the record, while the 0 leaves the 5 at the other end as it was.
  gaps.AddGap(2, 0);
  EXPECT_EQ(gaps.GetRemnantInfo()->FRemnantEndGap, 2);
  EXPECT_EQ(gaps.GetStartGap(), 2);
  EXPECT_EQ(gaps.GetEndGap(), 5);
}

TEST_F(Remnant, IsNotSavedWithoutABoundaryOrAFolder) {
  const TTempFolder folder;
  EXPECT_FALSE(New<TRemnantPlateBound>()->SavePlateBound(folder.File("rest")));
  EXPECT_FALSE(FRegion.SavePlateBound(folder.File("absent/rest")));
  // A refused save must leave nothing behind, not even the absent folder.
  EXPECT_THAT(folder.Names(), testing::IsEmpty());
}

TEST(RemnantLabel, LiesInItsRegionClearOfEveryObstacle) {
  // An L-shaped region with a square hole; one obstacle is an open line across the lower arm, the
  // other a closed box near its right end.
  const TVHPolygon region{{{0, 0}, {300, 0}, {300, 80}, {120, 80}, {120, 200}, {0, 200}, {0, 0}},
                          TVPolyline2D::FromRect({10, 10, 40, 40})};
  const TVPolyline2DList obstacles{{{60, -5}, {70, 90}}, TVPolyline2D::FromRect({270, 60, 290, 75})};
  for (const std::variant<int, TPoint2D> choice :
       std::vector<std::variant<int, TPoint2D>>{0, 1, 2, 3, 4, TPoint2D{400, 400}}) {
    for (const double angle : {0.0, 0.4, kPi / 2}) {
      const auto text = New<TWyxText>("R-2041", TPoint2D{700, -30});
      const auto place = CalcLabelPlace(region, obstacles, *text, {angle, choice, 60, 5, 2});
      ASSERT_TRUE(place);
      // The height comes before the move, since the hull tested below depends on it.
      text->SetTextHeight(place->Height);
      // The start of the text goes to the origin, is turned there and then moved, so Position is
      // where the text starts after turning.
      text->Transform(TMatrix2D().Translate(-text->GetStartPoint()).Rotate(angle).Translate(place->Position));
      const TGeosShape label = TGeosShape::Polygon(text->GetConvexHull());
      // The margin asked for is 2; testing with 1.99 leaves room for rounding.
      EXPECT_TRUE(TGeosShape::Polygon(region).Covers(label.Buffer(1.99)));
      EXPECT_GT(label.Distance(TGeosShape::Lines(obstacles)), 1.99);
    }
  }
}

TEST(RemnantLabel, StaysOutOfAClosedObstacle) {
  // A part in the middle of the region leaves a ring 10 wide around it, and room inside itself for a larger label.
  const TVPolyline2DList region{TVPolyline2D::FromRect({0, 0, 200, 200})};
  const TVPolyline2DList part{TVPolyline2D::FromRect({10, 10, 190, 190})};
  for (const int choice : {0, 4}) {
    const auto text = New<TWyxText>("R-7", TPoint2D{});
    const auto place = CalcLabelPlace(region, part, *text, {.Choice = choice, .MaxHeight = 60, .MinHeight = 2});
    ASSERT_TRUE(place);
    text->SetTextHeight(place->Height);
    text->TranslateBy(place->Position - text->GetStartPoint());
    const TGeosShape label = TGeosShape::Polygon(text->GetConvexHull());
    EXPECT_EQ(label.OverlapArea(TGeosShape::Polygon(part.front())), 0) << choice;
  }
}

TEST(RemnantLabel, TakesTheFirstHeightThatFits) {
  // A single narrow letter keeps the width of 100 out of play, so the room in height decides.
  const auto text = New<TWyxText>("I");
  const auto height_in = [&](double room, int lines) {
    const auto place = CalcLabelPlace({TVPolyline2D::FromRect({0, 0, 100, room})}, {}, *text,
                                      {.MaxHeight = 20, .MinHeight = 5, .Margin = 1, .LineCount = lines});
    return place ? place->Height : -1;
  };
  EXPECT_EQ(height_in(50, 1), 20);
  // The margin of 1 on both sides leaves 19, too little for 20, so 17 is taken. A room of 7.5
  // leaves 5.5 and gives 5, while 6.5 leaves 4.5, below MinHeight, and gives no place.
  EXPECT_EQ(height_in(21, 1), 17);
  EXPECT_EQ(height_in(7.5, 1), 5);
  EXPECT_EQ(height_in(6.5, 1), -1);
  // Three lines share the 38 left by the margins: 3 * 11 = 33 fits, while 3 * 14 = 42 would not.
  EXPECT_EQ(height_in(40, 3), 11);
  EXPECT_THROW(static_cast<void>(CalcLabelPlace({}, {TVPolyline2D()}, *text, {})), Exception);
}

}  // namespace

}  // namespace sheetnest

/*
 * Pins down the nesting rules one by one, on jobs small enough that the right layout can be worked
 * out by hand. Except for the layout check, the tests fill a TJob and call Run(), so the soundness
 * checks of the fixture apply to each result before a test looks at sheets, boxes or status. The
 * default gap between parts enters many of the numbers: two squares of 100 side by side measure
 * 202. The last test hands finished layouts straight to TLayoutCheck.
 */
#include <ranges>

#include "platform/engine/engine_fixture.h"
#include "platform/engine/rules/layout_check.h"

namespace sheetnest::engine_test {
namespace {

TEST(NestingRules, PartsThatFitExactlyAllFit) {
  // Not exact in binary, so summed positions carry rounding errors, which must not cost a part.
  const double third = 100.0 / 3;
  // The jobs leave no room for a lost hair. "gap and margin" needs 4 * 100 + 3 * 2 + 2 * 5 = 416
  // by 3 * 100 + 2 * 2 + 2 * 5 = 314. The part in "grid" is drawn far from its own origin, which
  // must not matter, and in "one part" the gap of 5 has no neighbour to apply to.
  const struct {
    const char* Name;
    TJob Job;
  } cases[] = {
      {"one part", {{Plate(200, 100)}, {Part({Rect(100, 200)}, {.Amount = 1, .GapDist = 5})}}},
      {"grid",
       {{Plate(1000, 500)}, {Part({Rect(100, 50, {1e4, -3e3})}, {.Amount = 100, .RotCount = 1, .GapDist = 0})}}},
      {"thirds", {{Plate(30 * third, 9 * third)}, {Part({Rect(third, third)}, {.Amount = 270, .GapDist = 0})}}},
      {"gap and margin", {{Plate(416, 314, 1, Margin(5))}, {Part({Rect(100, 100)}, {.Amount = 12, .GapDist = 2})}}},
      {"discs", {{Plate(400, 100)}, {Part({Circle(50)}, {.Amount = 4, .GapDist = 0})}}},
      {"triangles", {{Plate(300, 100)}, {Part({Loop({{0, 0}, {300, 0}, {0, 100}})}, {.Amount = 2, .GapDist = 0})}}},
      {"hole",
       {{Plate(100, 100)},
        {Part({Rect(100, 100), Rect(34, 24, {13, 57})}, {.Amount = 1}), Part({Rect(30, 20)}, {.Amount = 1})}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const TNestResult result = test.Job.Run();
    EXPECT_EQ(result.Info.SheetsUsed, 1);
    EXPECT_TRUE(result.Unplaced.empty());
  }
}

TEST(NestingRules, TwoPartsKeepTheLargerOfTheirGapsAndNoMore) {
  const TNestResult result = TJob{{Plate(1000, 100)},
                                  {Part({Rect(110, 100)}, {.Amount = 1, .RotCount = 1, .GapDist = 9}),
                                   Part({Rect(100, 100)}, {.Amount = 2, .GapDist = 1})}}
                                 .Run();
  // The larger gap, 9, counts beside the wide part and 1 between the two squares, which makes 320.
  // With the wide part in the middle the 9 would count twice, for 328.
  EXPECT_NEAR(result.Sheets.at(0)->UsedLength, 110 + 9 + 100 + 1 + 100, 1e-5);
}

TEST(NestingRules, GapsAndMarginsHoldOnArcsAndOnARemnantsTrueEdge) {
  const TLABHPolygon remnant{Angle(900, 450), Circle(120, {230, 230})};
  // Chords cut inside the round hole, so a margin kept from this polygon alone would fall short of
  // the true arc, against which the parts are measured below.
  const TVHPolygon coarse{remnant[0].Sample(0.1), remnant[1].Sample(0.1)};
  TJob job{{std::make_shared<TTestSpace>(coarse, 1, Margin(4))},
           {Part({Cup(90, 60)}, {.Amount = 12, .RotCount = 6, .GapDist = 3}), Part({Circle(25)}, {.Amount = 300})}};
  const TNestResult result = job.Run();
  const TGeosShape edge = TGeosShape::Polygon(Sampled(remnant)).Boundary();
  for (const auto& part : result.Sheets.at(0)->PartResults) {
    EXPECT_GE(edge.Distance(TGeosShape::Polygon(PolygonOf(*part))), 4 - kSlack);
  }
  EXPECT_GT(result.Info.AvgUtilization, 55);
}

TEST(NestingRules, SheetsFillFromTheHomeCornerWithinEachSidesMargin) {
  const TNsPlateParam margins{{true, 0, 1, 2, 3, 4}};
  // The two squares stand on top of each other, 202 high, against the margins of the home corner.
  // At the left and bottom the box starts at 1 and 3; at the right and top it ends at 1000 - 2 =
  // 998 and 300 - 4 = 296.
  const std::pair<int, TRect2D> wide_cases[] = {
      {3, {1, 3, 101, 205}}, {0x801, {1, 94, 101, 296}}, {9, {898, 3, 998, 205}}, {7, {898, 94, 998, 296}}};
  TJob job{{Plate(1000, 300, 1, margins)}, {Part({Rect(100, 100)}, {.Amount = 2})}};
  for (const auto& [home_ref, box] : wide_cases) {
    job.Param.HomeCorner = HomeCornerOf(home_ref);
    EXPECT_TRUE(NewPartsBox(*job.Run().Sheets.at(0)).Equals(box, 1e-5)) << home_ref;
  }
  // The home corner is still that of the last case. On an upright plate the squares lie side by
  // side, so the box is 202 wide and ends at 298 and 996.
  job.Spaces = {Plate(300, 1000, 1, margins)};
  EXPECT_TRUE(NewPartsBox(*job.Run().Sheets.at(0)).Equals({96, 896, 298, 996}, 1e-5)) << "along the longer side";
}

TEST(NestingRules, PartsTurnOnlyByTheirSteps) {
  TLABPolyline slanted = Rect(280, 20);
  slanted.Transform(TMatrix2D().Rotate(DegToRad(-30)));
  // The plate takes the bar only when it lies nearly level. Four steps of 90 degrees level the
  // upright bar but not the slanted one, which needs 30 degrees, as 12 steps give, or free
  // rotation. A RotCount of 1 forbids turning even with FreeRotate set.
  const struct {
    TLABPolyline Shape;
    int RotCount;
    bool FreeRotate;
    bool Fits;
  } cases[] = {{Rect(20, 280), 1, false, false}, {Rect(20, 280), 2, false, false}, {Rect(20, 280), 4, false, true},
               {Rect(20, 280), 1, true, false},  {slanted, 4, false, false},       {slanted, 12, false, true},
               {slanted, 4, true, true}};
  for (const auto& test : cases) {
    const auto part = Part({test.Shape}, {.Amount = 1, .RotCount = test.RotCount, .FreeRotate = test.FreeRotate});
    // The pointer difference is the index of the case, for the failure message.
    EXPECT_EQ((TJob{{Plate(300, 30)}, {part}}.Run().Unplaced.empty()), test.Fits) << &test - cases;
  }
}

TEST(NestingRules, ATwinStandsInForItsPart) {
  const auto part = Part({Loop({{0, 0}, {200, 0}, {0, 100}})}, {.Amount = 1, .RotCount = 1});
  // The plate has its right angle at the lower right and the part at the lower left. With a single
  // rotation the part can't fit, but its mirror image does.
  const TJob job{{std::make_shared<TTestSpace>(Sampled({Loop({{0, 0}, {220, 0}, {220, 110}})}), 1, Margin(1))}, {part}};
  EXPECT_TRUE(job.Run().Status.Has(TResultStatus::NothingPlaced));
  part->SetMirrorPart(Part({Loop({{0, 0}, {-200, 0}, {0, 100}})}, part->GetPartParam()));
  EXPECT_EQ(job.Run().Sheets.at(0)->PartResults.at(0)->GetPart(), part->GetMirrorPart());
}

TEST(NestingRules, ATwinThatEqualsAnAllowedTurnOfItsPartIsNeverPlaced) {
  // A kite whose axis lies at an eighth of a half turn, so that its mirror image is the kite turned by 135 degrees.
  TVPolyline2D kite{{0, 0}, {60, -25}, {150, 0}, {60, 25}};
  kite.Transform(TMatrix2D().Rotate(kPi / 8));
  TVPolyline2D mirrored;
  // Mirroring reverses the sense of a loop, so the corners are read backwards to restore it.
  for (const TPoint2D corner : std::views::reverse(kite)) mirrored.push_back({-corner.X, corner.Y});
  // Steps of 45 and 22.5 degrees both reach 135, as 3 and 6 steps, so the twin adds nothing. Steps
  // of 90 miss it, and there the twin is worth placing.
  for (const auto& [rotations, twins_gain] : {std::pair(8, false), {16, false}, {4, true}}) {
    const auto part = Part({Loop(kite)}, {.Amount = 30, .RotCount = rotations});
    part->SetMirrorPart(Part({Loop(mirrored)}, part->GetPartParam()));
    int twins = 0;
    for (const auto& sheet : TJob{{Plate(1000, 500)}, {part}}.Run().Sheets) {
      for (const auto& placed : sheet->PartResults) twins += placed->GetPart() == part->GetMirrorPart() ? 1 : 0;
    }
    EXPECT_EQ(twins > 0, twins_gain) << rotations << " rotations";
  }
}

TEST(NestingRules, HolesTakePartsUnlessForbidden) {
  for (const bool forbidden : {false, true}) {
    // The frame covers the whole plate, so the six small parts go into its hole or need a second
    // sheet.
    const auto frame = Part({Rect(300, 300), Circle(120, {150, 150})}, {.Amount = 1, .ForbidInsert = forbidden});
    const TJob job{{Plate(300, 300)}, {frame, Part({Rect(60, 40)}, {.Amount = 6})}};
    EXPECT_EQ(job.Run().Info.SheetsUsed, forbidden ? 2 : 1);
  }
}

TEST(NestingRules, PriorityDecidesWhenTheStockRunsShort) {
  const auto large = Part({Rect(190, 190)}, {.Amount = 2, .Priority = 10});
  const auto urgent = Part({Rect(90, 90)}, {.Amount = 3, .Priority = 90});
  // A large part takes a sheet to itself, while the three urgent ones share one. That leaves one
  // sheet for two large parts; the one left over is reported, but the status remains OK.
  const TNestResult result = TJob{{Plate(200, 200, 2)}, {large, urgent}}.Run();
  ASSERT_EQ(result.Unplaced.size(), 1U);
  EXPECT_EQ(result.Unplaced[0].Part, large);
  EXPECT_EQ(result.Unplaced[0].Amount, 1);
  EXPECT_TRUE(result.Status.IsOK());
  EXPECT_TRUE(result.Status.Has(TResultStatus::PartsLeft));
}

TEST(NestingRules, PlatesAreUsedInOrderAndWithinStock) {
  // The first plate is too small and the third has no stock. Three sheets with two parts each take
  // 6, and the last plate holds three per sheet: 90,001 parts make 30,000 full sheets and one with
  // a single part.
  const TJob job{{Plate(50, 50), Plate(210, 105, 3), Plate(210, 210, 0), Plate(310, 105)},
                 {Part({Rect(100, 100)}, {.Amount = 90'007})}};
  const TNestResult result = job.Run();
  std::vector<std::pair<std::shared_ptr<INestSpace>, int>> sheets;
  for (const auto& sheet : result.Sheets) sheets.emplace_back(sheet->Space, sheet->Amount);
  EXPECT_EQ(sheets, (decltype(sheets){{job.Spaces[1], 3}, {job.Spaces[3], 30'000}, {job.Spaces[3], 1}}));
  EXPECT_EQ(result.Info.SheetsUsed, 30'004);
}

TEST(NestingRules, SaysWhyNothingWasPlaced) {
  const auto part = Part({Rect(100.5, 40)}, {.Amount = 1});
  // A margin of 100 leaves nothing of a 200 wide plate, which counts as having no plates. A part
  // without contours and one that is too wide are parts that can't be placed.
  const std::pair<TJob, TResultStatus> cases[] = {
      {{{Plate(200, 200)}, {}}, TResultStatus::NoParts},
      {{{}, {part}}, TResultStatus::NoPlates},
      {{{Plate(200, 200, 1, Margin(100))}, {part}}, TResultStatus::NoPlates},
      {{{Plate(200, 200)}, {Part({}, {.Amount = 1})}}, TResultStatus::NothingPlaced},
      {{{Plate(100, 100, 1, Margin(5))}, {part}}, TResultStatus::NothingPlaced},
  };
  for (const auto& [job, status] : cases) {
    const TNestResult result = job.Run();
    EXPECT_FALSE(result.Status.IsOK());
    EXPECT_TRUE(result.Status.Has(status));
  }
  // The recommended plate adds the margins and rounds up: 100.5 + 2 * 5 = 110.5 gives 111, and 40
  // + 2 * 5 gives 50.
  EXPECT_EQ(cases[4].first.Run().RecommendPlates.at(0)->GetOutline().GetBound(), (TRect2D{0, 0, 111, 50}));
}

TEST(NestingRules, TheLimitBoundsTheLongerOrTheShorterSide) {
  TJob job{{Plate(1000, 400, 1)}, {Part({Rect(100, 100)}, {.Amount = 40, .GapDist = 0})}};
  // This replaces the whole Param, so the time limit of 0 has to be set again.
  job.Param = {.LimitEnabled = true, .LimitValue = 250, .TimeLimit = 0, .HomeCorner = THomeCorner::TopRight};
  // The squares would fill the plate exactly. Within 250 there is room for two columns, 800..1000,
  // and with LimitSecondary for two rows, 200..400.
  EXPECT_TRUE(NewPartsBox(*job.Run().Sheets.at(0)).Equals({800, 0, 1000, 400}, 1e-5));
  job.Param.LimitSecondary = true;
  EXPECT_TRUE(NewPartsBox(*job.Run().Sheets.at(0)).Equals({0, 200, 1000, 400}, 1e-5));
}

TEST(NestingRules, ANewPlateHoldsThePartsAndTheirMargin) {
  // One row of squares with its margins needs 5 + 100 + 5 = 110. In the TopLeft case the row stays
  // at 295..395, so the used length reaches 400 while the new plate still needs just 110. A
  // direction of -1 asks for no new plate, and its length is 0.
  const struct {
    int Direction;
    THomeCorner Home;
    double Used;
    double NewLength;
    TRect2D Parts;
  } cases[] = {{0, THomeCorner::BottomRight, 110, 110, {5, 5, 105, 207}},
               {1, THomeCorner::BottomLeft, 110, 110, {5, 5, 207, 105}},
               {1, THomeCorner::TopLeft, 400, 110, {5, 295, 207, 395}},
               {-1, THomeCorner::BottomLeft, 110, 0, {5, 5, 105, 207}}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    TJob job{{Plate(1000, 400, 1, Margin(5))}, {Part({Rect(100, 100)}, {.Amount = 2})}};
    job.Param = {.NewPlateEnabled = true, .NewPlateDirection = test.Direction, .TimeLimit = 0, .HomeCorner = test.Home};
    const auto sheet = job.Run().Sheets.at(0);
    EXPECT_NEAR(sheet->UsedLength, test.Used, 1e-5);
    EXPECT_NEAR(sheet->NewPlateLength, test.NewLength, 1e-5);
    EXPECT_TRUE(NewPartsBox(*sheet).Equals(test.Parts, 1e-5));
  }
}

TEST(NestingRules, AnExistingSheetKeepsItsPartsAndCountsEachNewOneForEveryCopy) {
  const auto space =
      std::make_shared<TTestSpace>(std::make_shared<TTestSheet>(Sampled({Rect(600, 300)})), 2, Margin(5));
  const auto old = Part({Rect(120, 120), Rect(70, 70, {25, 25})}, {.GapDist = 6});
  TJob job{{space, Plate(300, 300)}, {Part({Rect(50, 50)}, {.Amount = 21})}};
  // The first old part carries the group id 4. The second also names group 0 of the sheet's
  // GroupSet, and so turns up alone in Groups().
  job.Nested.Placed = {{space, old, 0.3, {60, 10}, 4}, {space, old, 0, {300, 100}, 7, 0}};
  const TNestResult result = job.Run();

  ASSERT_EQ(result.Sheets.size(), 2U);
  const TNestedPlateResult& sheet = *result.Sheets[0];
  EXPECT_FALSE(sheet.IsNew());
  EXPECT_EQ(sheet.Amount, 2);
  // The sheet exists twice, so ten new parts on it account for 20 of the 21. An eleventh would
  // make 22, so the odd one goes to the other plate.
  ASSERT_EQ(sheet.PartResults.size(), 2U + 10);
  EXPECT_EQ(sheet.PartResults[0]->GroupId(), 4);
  EXPECT_EQ(sheet.PartResults[0]->GetTranslation(), (TPoint2D{60, 10}));
  EXPECT_EQ(sheet.GroupSet.Groups(), (TGroupList<TNestedPartResultPtr>{{sheet.PartResults[1]}}));
  EXPECT_TRUE(result.Sheets[1]->IsNew());
}

TEST(NestingRules, RegionsOfOneSheetKeepTheGapBetweenThem) {
  const auto sheet = std::make_shared<TTestSheet>(Sampled({Rect(1000, 300)}));
  TJob job{{}, {Part({Rect(50, 50)}, {.Amount = 100, .GapDist = 10})}};
  // The regions meet at X = 630. Four squares with their gaps take 4 * 50 + 3 * 10 = 230, the full
  // width of a region, so without a rule across the border parts of both could touch there. They
  // also reach up to 600 on a plate that ends at 300.
  for (const double left : {400, 630}) {
    const auto region = std::make_shared<TTestSpace>(sheet, 1, Margin(0));
    region->Region = Sampled({Rect(230, 500, {left, 100})});
    job.Spaces.push_back(region);
  }
  const TNestResult result = job.Run();
  const TRect2D first = NewPartsBox(*result.Sheets.at(0));
  EXPECT_LE(first.XMax + 10, NewPartsBox(*result.Sheets.at(1)).XMin + kSlack);
  EXPECT_LE(first.YMax, 300 + kSlack) << "the region reaches beyond the plate";
}

TEST(NestingRules, ASavedGroupMovesAsOneWhileItsMembersLast) {
  const auto bar = Part({Rect(200, 40)}, {.Amount = 5});
  const auto disc = Part({Circle(20)}, {.Amount = 9});
  TJob job{{Plate(150, 2000)}, {bar, disc}};
  // The first group is 5000 long and fits nowhere, so its two discs are nested singly. The second
  // needs two bars per copy; of the four copies wanted, five bars allow two, and the fifth bar is
  // nested alone.
  job.Nested.Groups = {{{{disc}, {disc, 0, {5000, 0}}}, 1}, {{{bar}, {disc, 0, {50, 70}}, {bar, kPi, {200, 140}}}, 4}};
  const TNestResult result = job.Run();

  EXPECT_TRUE(result.Unplaced.empty()) << "a group that fits nowhere is nested singly";
  // Each copy gets an id of its own, counting down from -2, and the map leads from there to the
  // saved group at index 1.
  EXPECT_EQ(result.PartGroupIndex, (std::map<int, int>{{-3, 1}, {-2, 1}}));
  for (const auto& [id, members] : result.PartGroups) {
    ASSERT_EQ(members.size(), 3U);
    // The first member was saved unturned at the origin, so undoing its placement takes the whole
    // copy back to the saved positions.
    const TMatrix2D to_saved = PlacementMatrix(members[0]->GetRotation(), members[0]->GetTranslation()).Inverse();
    for (std::size_t i = 0; i < members.size(); ++i) {
      const TNestGroupMember& saved = job.Nested.Groups[1].Members[i];
      EXPECT_EQ(members[i]->GroupId(), id);
      EXPECT_EQ(members[i]->GetPart(), saved.Part);
      EXPECT_TRUE(to_saved.Apply(members[i]->GetTranslation()).Equals(saved.Translation));
      EXPECT_NEAR(RadNormalize(members[i]->GetRotation() - members[0]->GetRotation()), saved.Rotation, 1e-9);
    }
  }
}

TEST(LayoutCheck, RefusesWhatBreaksARule) {
  // Positions are centres here: a square at 55 covers 5..105 and so touches the margins on a plate
  // 110 high.
  const TNestJob job = MakeNestJob({Plate(300, 110, 1, Margin(5))}, {Part({Rect(100, 100)}, {.Amount = 2})}, {}, {});
  const auto sheet = [](double x, double y, int repeats = 1) {
    return TSheet{0, repeats, {{0, 0, {55, 55}}, {0, 0, {x, y}}}};
  };
  TLayoutCheck check(job);
  EXPECT_TRUE(check.IsSound({{sheet(157, 55)}, {0}}));
  // At 157 the second square starts at 107 and keeps the gap of 2; at 156.9 it is 0.1 short.
  EXPECT_FALSE(check.IsSound({{sheet(156.9, 55)}, {0}})) << "gap";
  EXPECT_FALSE(check.IsSound({{sheet(157, 55.1)}, {0}})) << "margin";
  // Two placed and one left over make three, but two are wanted.
  EXPECT_FALSE(check.IsSound({{sheet(157, 55)}, {1}})) << "amount";
  // One square on each of two sheets gives the right amount, so the stock of one plate is what
  // fails.
  EXPECT_FALSE(check.IsSound({{{0, 2, {{0, 0, {55, 55}}}}}, {0}})) << "stock";
}

}  // namespace
}  // namespace sheetnest::engine_test

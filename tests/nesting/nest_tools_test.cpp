/*
 * Checks three helpers on small documents: folding repeated block inserts, collecting placements
 * into a pack, and finding placements whose part has been erased.
 */
#include "nesting/nest_tools.h"

#include <gmock/gmock.h>

#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

TEST(NestTools, RepeatedUnscaledInsertsFoldIntoTheirLast) {
  const auto a = New<TWyxBlock>();
  const auto b = New<TWyxBlock>();
  const TWyxShapeList all{a->NewInsert({}, 0), b->NewInsert({}, 0),     a->NewInsert({}, 1),
                          MakeCircle({}, 1),   a->NewInsert({5, 5}, 0), a->NewInsert({}, 0, 2, 2)};
  TWyxShapeList shapes = all;
  TNestDupDict folded;
  folded.AutoDup(shapes);
  // The three unscaled inserts of the first block fold into the one at index 4, whatever their
  // place and angle. That one leaves the list too and is kept with the count 3. The single insert
  // of the other block and the scaled one stay where they are.
  EXPECT_THAT(shapes, ElementsAre(all[1], all[3], all[5]));
  EXPECT_THAT(std::vector(folded.begin(), folded.end()), ElementsAre(testing::Pair(all[4], 3)));
}

TEST(NestTools, APackTakesThePlacementsThatLieOnASheet) {
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 10, 10, 3);
  TNestGeometricPack pack;
  EXPECT_FALSE(TNestPackGenerator::GenerateNestPack({part.Instance(0, {})}, pack));
  EXPECT_TRUE(TNestPackGenerator::GenerateNestPack({AddSheet(*document).PlacePart(part, 0, {30, 40})}, pack));
  ASSERT_EQ(pack.Count(), 1);
  EXPECT_TRUE(pack.Items()[0].Translation.Equals({30, 40}));
}

TEST(NestTools, TheCheckMarksTheFirstPlacementWhosePartIsGone) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document);
  TWyxNestPart& part = AddLPart(*document, 30, 30, 10, 3);
  const auto twin = sheet.PlacePart(*part.DoMirror(), 0, {});
  const auto plain = sheet.PlacePart(part, 0, {50, 0});
  EXPECT_NO_THROW(TNestPartChecker::CheckResult(sheet));
  part.Erase();
  const auto check = [&sheet] { TNestPartChecker::CheckResult(sheet); };
  // The twin comes from the mirrored part, yet erasing the original invalidates it. It was placed
  // first, so the check stops there and the second placement stays unmarked.
  EXPECT_THAT(check, testing::ThrowsMessage<Exception>("Part missing！"));
  EXPECT_TRUE(twin->GetPosInvalid());
  EXPECT_FALSE(plain->GetPosInvalid());

  part.Restore();
  EXPECT_NO_THROW(check());
  sheet.PlacePart(New<TWyxNestedPart>());
  EXPECT_THROW(check(), Exception);
}

}  // namespace
}  // namespace sheetnest

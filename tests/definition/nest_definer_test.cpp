/*
 * Checks how drawing shapes are sorted into groups, judged and replaced by block inserts, and how
 * plate outlines become polygons. The grouping tests feed literal shapes to a definer and compare
 * the groups, their order or the messages that come out. Messages arrive through a handler held by
 * the shared AppSys object, so a test that sets one clears it again on leaving. The last two tests
 * go straight to TPlateDefiner::UsablePolygon and measure the polygon it returns.
 */
#include "definition/nest_definer.h"

#include <gtest/gtest.h>

#include "definition/part_definer.h"
#include "model/messages.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

TWyxShapes ListOf(const TWyxShapeList& shapes) {
  TWyxShapes list;
  for (const auto& shape : shapes) list.Add(shape);
  return list;
}

std::shared_ptr<TWyxShape> Line(TPoint2D from, TPoint2D to) { return New<TWyxLine>(from, to); }

// The illegal type and IsLegal(false) are separate verdicts: the island row has type Legal yet
// fails IsLegal, while the crossing row has type NoPart yet passes it.
TEST(NestDefiner, GroupsAndJudgesPlates) {
  const auto plate = [] { return MakeRect({0, 0, 100, 60}); };
  const struct {
    const char* Name;
    TWyxShapeList Shapes;
    std::size_t Groups;
    std::size_t Loops;
    TIllegalType Type;
    bool Legal;
  } cases[] = {
      {"holes", {MakeCircle({30, 30}, 9), plate(), MakeCircle({70, 30}, 9)}, 1, 3, TIllegalType::Legal, true},
      {"island", {plate(), MakeCircle({30, 30}, 9), MakeCircle({30, 30}, 4)}, 1, 1, TIllegalType::Legal, false},
      {"neighbours",
       {New<TWyxPoint>(TPoint2D{200, 0}), plate(), Line({0, 90}, {9, 90})},
       3,
       1,
       TIllegalType::Legal,
       true},
      {"loose lines",
       {Line({0, 0}, {9, 0}), Line({9, 0}, {0, 9}), Line({0, 9}, {0, 0})},
       1,
       1,
       TIllegalType::Legal,
       false},
      {"crossing", {plate(), MakeCircle({100, 30}, 9)}, 1, 1, TIllegalType::NoPart, true},
      {"pinched", {plate(), MakeRect({100, 60, 110, 70})}, 1, 1, TIllegalType::NoPlate, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TPlateDefiner definer;
    definer.AutoGroup(ListOf(test.Shapes));
    ASSERT_EQ(definer.GetGroups().size(), test.Groups);
    // Just the front group is judged, so in the neighbours row the group with a loop must come
    // first although a point is listed before the plate.
    const TViewGroup& group = *definer.GetGroups().front();
    EXPECT_EQ(group.Polygons.front().size(), test.Loops);
    EXPECT_EQ(group.GetIllegalType(), test.Type);
    EXPECT_EQ(group.IsLegal(false), test.Legal);
  }
}

TEST(NestDefiner, AnInsertTiesTogetherWhatItsPiecesHold) {
  const auto block = New<TWyxBlock>();
  // The pieces span x 0 to 20 and x 100 to 130, so the circle at x 60 lies between them, inside
  // the insert's bounding box but on neither piece.
  for (const double left : {0.0, 100.0}) block->GetShapes().Add(MakeRect({left, 0, left + 20 + left / 10, 20}));
  const TWyxShapeList shapes{block->NewInsert({0, 0}, 0), MakeCircle({10, 10}, 3), MakeCircle({60, 10}, 2)};
  using TLists = std::vector<TWyxShapeList>;
  // Exploded, the insert holds just the circle at x 10. As a bounding box, 130 wide, it holds both
  // circles. As its start point (0,0) it touches neither, which leaves three groups.
  EXPECT_EQ(TNestDefiner().AutoGroup(shapes, TInsertDegradeType::Exploded),
            (TLists{{shapes[2]}, {shapes[1], shapes[0]}}));
  EXPECT_EQ(TNestDefiner().AutoGroup(shapes, TInsertDegradeType::BoundBox),
            (TLists{{shapes[2], shapes[1], shapes[0]}}));
  EXPECT_EQ(TNestDefiner().AutoGroup(shapes, TInsertDegradeType::StartPoint).size(), 3U);
}

TEST(NestDefiner, ReplacesLegalGroupsByInsertsAndReportsEach) {
  std::vector<std::string> messages;
  AppSys().SetMsgHandler([&messages](const std::string& text, int) { messages.push_back(text); });
  // The handler refers to a local vector, so it has to be cleared even when an ASSERT leaves the
  // test early.
  const TScopeExit restore([] { AppSys().SetMsgHandler({}); });
  const TScopedValue drop(CADConfig().Import.DropLoneTexts, true);
  const auto single = MakeRect({200, 0, 205, 5});
  TWyxShapeList shapes{MakeRect({0, 0, 100, 60}),
                       MakeCircle({30, 30}, 1),
                       single,
                       New<TWyxText>("A", TPoint2D{300, 0}),
                       MakeRect({400, 0, 420, 20}),
                       MakeRect({410, 10, 430, 30}),
                       MakeRect({500, 0, 550, 50}),
                       MakeCircle({520, 20}, 1)};
  const auto document = New<TCADNestDocument>();
  TPartDefiner().ReplaceGroup(shapes, *document);

  const std::string finished = "\r\n" + SFinished;
  // The eight shapes form five groups, hence five finished messages. The overlapping rectangles
  // add an error ahead of the fourth, with no point after the colon, unlike an outline that
  // touches itself at a corner.
  EXPECT_EQ(messages,
            (std::vector{finished, finished, finished, "\r\n" + SNestPartOutlineError + ":", finished, finished}));
  // The lone text and the faulty pair are gone, the single rectangle stays as it was, and the two
  // legal groups have become inserts.
  ASSERT_EQ(shapes.size(), 3U);
  EXPECT_EQ(shapes[0], single);
  const TWyxBlock& block = *Cast<TWyxInsert>(shapes[1]).GetRefBlock();
  EXPECT_EQ(block.GetObjectName(), SPart + "1");
  EXPECT_TRUE(block.GetFlagBit(kGroupedBit));
  EXPECT_EQ(block.GetShapes().GetCount(), 2);

  // The two blocks share a name, and must not be taken for each other.
  for (const auto& shape : shapes) document->GetActiveModel().GetShapes().Add(shape);
  const auto reloaded = SaveAndReload(*document);
  // Resolving the insert to the first block instead would give a box 100 by 60 rather than 50 by
  // 50.
  EXPECT_EQ(reloaded->GetActiveModel().GetShapes()[2].GetBoundBox(), (TRect2D{500, 0, 550, 50}));
}

TEST(NestDefiner, NamesThePointWhereAFaultyOutlineTouchesItself) {
  std::string message;
  AppSys().SetMsgHandler([&message](const std::string& text, int) { message = text; });
  const TScopeExit restore([] { AppSys().SetMsgHandler({}); });
  TWyxShapeList taken;
  TWyxShapeList faulty;
  // The rectangles share nothing but the corner (10,10), so the outline pinches there.
  const TWyxShapeList pinched{MakeRect({0, 0, 10, 10}), MakeRect({10, 10, 15, 15})};
  TPlateDefiner().AutoGroup(pinched, taken, faulty);
  EXPECT_EQ(message, "\r\n" + SNestPlateOutlineError);
  EXPECT_EQ(faulty, pinched);

  const auto block = New<TWyxBlock>();
  for (const auto& shape : pinched) block->GetShapes().Add(shape);
  // Circles of radius 2 whose centres are 1 apart cross, which gives the block a second fault; the
  // message must still name the pinch.
  for (const double left : {30.0, 31.0}) block->GetShapes().Add(MakeCircle({left, 0}, 2));
  TPartDefiner().AutoGroup({block->NewInsert({0, 0}, 0)}, taken, faulty);
  EXPECT_EQ(message, "\r\n" + SNestPartOutlineError + ":(10,10)");
  EXPECT_TRUE(taken.empty());
}

TEST(PlateDefiner, StraightPlatesStayExact) {
  const TVHPolygon coil = TPlateDefiner::UsablePolygon(ListOf({MakeRect({0, 0, 600000, 1500})}));
  EXPECT_EQ(coil.Area(), 600000.0 * 1500);
  const TVHPolygon loose = TPlateDefiner::UsablePolygon(ListOf(
      {Line({0, 0}, {600000, 0}), Line({0, 900}, {600000, 0}), Line({0, 0}, {0, 900}), MakeRect({10, 10, 20, 20})}));
  // The triangle has legs of 600000 and 900, so half their product, less the 10 by 10 hole, is
  // left.
  EXPECT_NEAR(loose.Area(), 300000.0 * 900 - 100, 1e-3);
  EXPECT_TRUE(TPlateDefiner::UsablePolygon(TWyxShapes()).empty());
}

TEST(PlateDefiner, NothingUsableLiesOffThePlate) {
  const auto outline = New<TWyxLwPolyline>();
  // With chords of 600 a bulge of 0.2 gives an arc 60 high. The bottom edge bows into the plate
  // and the top edge out of it, so both curvatures are covered.
  outline->SetVertices({{{0, 0}, -0.2}, {{600, 0}}, {{600, 400}, 0.2}, {{0, 400}}}, true);
  const TWyxCurveList holes{MakeCircle({100, 200}, 50), MakeCircle({300, 200}, 40), MakeCircle({330, 200}, 40),
                            MakeCircle({590, 200}, 40)};
  TWyxShapeList shapes{outline, MakeCircle({100, 200}, 10)};
  shapes.insert(shapes.end(), holes.begin(), holes.end());
  const TVHPolygon usable = TPlateDefiner::UsablePolygon(ListOf(shapes));
  // The hole at x 590 breaks through the right edge and becomes a notch, the two overlapping holes
  // merge, and the circle inside the first hole adds no loop. That leaves one outer loop and two
  // holes.
  ASSERT_EQ(usable.size(), 3U);
  EXPECT_GT(usable.Area(), 220000);
  for (const TVPolyline2D& loop : usable) {
    for (int i = 0; i < loop.LineCount(); ++i) {
      // A chord strays furthest from its arc at the middle, so corners lying on the curves would
      // not be enough to pass here.
      const TPoint2D point = loop.Line(i).EvalPoint(0.5);
      EXPECT_NE(outline->GetPath().RelationWithPoint(point), TPointRelation::Outside);
      for (const auto& hole : holes) EXPECT_FALSE(hole->IsIn(point));
    }
  }
}

}  // namespace
}  // namespace sheetnest

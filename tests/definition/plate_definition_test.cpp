/*
 * Checks how drawn shapes are turned into plates for nesting. The single-plate tests look at the
 * result code, the shapes reported as faulty, and the copy that is handed out for nesting. The
 * last test gives several outlines at once and expects one plate for each with the holes that lie
 * in it. A result object may be used again, so a new definition must replace what the previous one
 * left.
 */
#include "definition/plate_definition.h"

#include <gtest/gtest.h>

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

TEST(PlateDefinition, CodesAndFaultyShapes) {
  // The outline and the hole are shared by most cases, which are told apart by the further shapes
  // and their order.
  const auto plate = MakeRect({0, 0, 1000, 500});
  const auto hole = MakeCircle({100, 100}, 50);
  const auto clockwise = New<TWyxCircle>(TCircle2D{{300, 100}, 50, true});
  // Faulty holds indexes into Shapes in the order in which the error list must give them. The
  // offending shape comes first and the outline last: the hole at 130, 100 overlaps the one at
  // 100, 100, which gives 2, 1, 0.
  const struct {
    TWyxShapeList Shapes;
    int Code;
    std::vector<int> Faulty;
  } cases[] = {
      {{}, kPlateNoShapes, {}},
      {{MakeRect({0, 0, 9, 9})}, kPlateTooSmall, {0}},
      {{New<TWyxLwPolyline>(TVPolyline2D{{0, 0}, {900, 0}, {900, 500}, {0, 500}}), hole}, 2, {0}},
      {{hole, plate, clockwise}, kPlateDefined, {}},
      {{plate, New<TWyxLine>(TPoint2D{5, 5}, TPoint2D{50, 5})}, kPlateDefined, {1}},
      {{plate, MakeCircle({0, 100}, 50)}, 2, {1, 0}},
      {{plate, MakeCircle({-100, 100}, 50)}, 2, {1, 0}},
      {{plate, hole, MakeCircle({130, 100}, 50)}, 3, {2, 1, 0}},
      {{plate, hole, MakeCircle({100, 100}, 5)}, kPlateNestedHoles, {2, 0}},
      {{plate, MakeCircle({100, 100}, 5), hole}, kPlateNestedHoles, {1, 0}},
  };
  // Reused on purpose: codes, error shapes or a plate left from one case would make the next one
  // fail.
  TDefinePlateResult result;
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    EXPECT_EQ(result.DefinePlate(test.Shapes), test.Code);
    TWyxShapeList faulty;
    for (const int index : test.Faulty) faulty.push_back(test.Shapes[index]);
    EXPECT_EQ(result.GetErrorShapeList(), faulty);
    // A stray open line is listed as faulty, yet the plate is still defined and handed out.
    EXPECT_EQ(result.GetNestPlate(true) != nullptr, test.Code == kPlateDefined);
  }
}

TEST(PlateDefinition, CopiesAreUncutMovedAndSimplified) {
  const auto outline = New<TWyxLwPolyline>();
  // The bulge of 0.3 turns the right side into an arc, which the nesting copy has to replace with
  // straight pieces.
  outline->SetVertices({{{100, 100}}, {{600, 100}, 0.3}, {{600, 400}}, {{100, 400}}}, true);
  const auto pinned = MakeCircle({400, 200}, 20);
  pinned->SetFlagBit(kPinnedBit, true);
  TDefinePlateResult result;
  ASSERT_EQ(result.DefinePlate({MakeCircle({200, 200}, 20), outline, pinned}), kPlateDefined);

  const auto plate = result.GetNestPlate(true);
  const TWyxShapes& shapes = plate->GetShapes();
  // The outline comes first although a circle was given first, and its lower left corner has moved
  // from 100, 100 to the origin.
  EXPECT_TRUE(shapes[0].GetBoundBox().MinPoint().Equals({0, 0}));
  EXPECT_TRUE(shapes[0].GetIsClosed());
  EXPECT_EQ(shapes[0].GetChannelPort(), kNoCutPort);
  EXPECT_GT(Cast<TWyxLwPolyline>(shapes[0]).GetSemgentCount(), 4);
  EXPECT_EQ(Cast<TWyxCircle>(shapes[1]).GetCenterPoint(), (TPoint2D{100, 100}));
  // The pinned circle keeps its place, whereas the other one moved by -100, -100 along with the
  // outline.
  EXPECT_EQ(Cast<TWyxCircle>(shapes[2]).GetCenterPoint(), (TPoint2D{400, 200}));
  // The raw plate still has the arc as one segment, so simplifying must not touch it.
  EXPECT_EQ(Cast<TWyxLwPolyline>(result.GetRawNestPlate()->GetShapes()[0]).GetSemgentCount(), 4);
}

TEST(PlateDefinition, SeparatesPlatesThatLieSideBySide) {
  // The triangle ends at x = 190 and the rectangle begins at 200, and each has one circle inside.
  TWyxShapeList shapes{MakeCircle({250, 50}, 9), MakeRect({200, 0, 300, 100}), MakeCircle({20, 20}, 9),
                       MakeLoop({{0, 0}, {190, 0}, {0, 190}})};
  TDefinePlatesResult result;
  EXPECT_EQ(result.DefinePlates(shapes, true), 2);
  EXPECT_EQ(result.GetErrorShapeList().size(), 4U);
  for (const auto& plate : result.GetNestPlates(true)) EXPECT_EQ(plate->GetShapes().GetCount(), 2);

  // Within the triangle's box, but beside the triangle.
  shapes.push_back(MakeRect({150, 150, 180, 180}));
  EXPECT_EQ(result.DefinePlates(shapes, false), kPlateDefined);
  EXPECT_EQ(result.GetNestPlates(false).size(), 3U);
  EXPECT_TRUE(result.GetErrorShapeList().empty());
  result.DefinePlates(shapes, true);
  EXPECT_EQ(result.GetErrorShapeList(), (TWyxShapeList{shapes[2], shapes[0]}));
}

}  // namespace
}  // namespace sheetnest

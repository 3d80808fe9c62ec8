/*
 * Checks the order in which shapes are cut and the tree of contours lying inside contours.
 * AddCircle numbers curves through their colour, and the expected lists give those numbers in
 * cutting order. Random lines are checked against a plain scan, small layouts against orders
 * written by hand, and a large block for completeness and for its outline coming last.
 */
#include "platform/kernel/sorter.h"

#include <gmock/gmock.h>

#include "document_fixtures.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/shape_tree.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

std::shared_ptr<TWyxCurve> AddCircle(TWyxShapes& shapes, TPoint2D center, double radius, int port = kFirstCutPort) {
  auto circle = New<TWyxCircle>(center, radius);
  // Taken before the curve is added, so the first circle gets 1, the second 2 and so on.
  circle->SetColor(shapes.GetCount() + 1);
  circle->SetChannelPort(port);
  shapes.Add(circle);
  return circle;
}

TEST(Sorter, NearestAgreesWithAScan) {
  TRandomOutlines random(7);
  TWyxShapeList left;
  for (int i = 0; i < 500; ++i) left.push_back(New<TWyxLine>(random.PointWithin(100), random.PointWithin(100)));
  TPoint2D position{-100, -100};
  for (const auto& shape : SortShapes(left, position, TSortKind::Nearest)) {
    const auto distance = [position](const auto& other) { return other->GetPathStart().DistanceTo(position); };
    // min_element returns the first of equals, so on a tie the sorter must choose the line that
    // stands earlier in the list.
    ASSERT_EQ(shape, *std::ranges::min_element(left, {}, distance));
    std::erase(left, shape);
    position = shape->GetPathEnd();
  }
  EXPECT_TRUE(left.empty());
}

TEST(Sorter, GridRunsUpOneBandAndDownTheNext) {
  TWyxShapes shapes;
  for (const double y : {0, 30}) {
    for (const double x : {0, 30, 60}) AddCircle(shapes, {x + y / 10, y}, 10);
  }
  SortCutOrder(shapes, {-20, -20}, TSortKind::Grid);
  // The bands are columns: 1 and 4 upwards near x = 0, 5 and 2 downwards near x = 30, 3 and 6
  // upwards near x = 60. The slight shift of the upper row, 3 at y = 30, must not split a column.
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(1, 4, 5, 2, 3, 6));
  SortCutOrder(shapes, {90, 90}, TSortKind::Grid);
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(6, 3, 2, 5, 4, 1));
}

TEST(Sorter, APartInAHoleIsCutBeforeThePartAroundIt) {
  for (const TSortKind kind : {TSortKind::Nearest, TSortKind::Grid}) {
    TWyxShapes shapes;
    shapes.Add(HoledBlock()->NewInsert(Org2D, 0));
    const auto small = New<TWyxBlock>();
    AddCircle(small->GetShapes(), Org2D, 3)->SetColor(9);
    shapes.Add(small->NewInsert({60, 25}, 0));
    SortCutOrder(shapes, Org2D, kind);
    // The small part, number 9, was added last and still comes before all the curves of the block
    // around it.
    EXPECT_THAT(CutNumbers(shapes), ElementsAre(9, 1, 2, 3));
  }
}

TEST(Sorter, InsideAPartMarksComeFirstThenThePortsAndNoContourBeforeWhatItHolds) {
  TWyxShapes shapes;
  AddCircle(shapes, Org2D, 100)->SetKind(kOutlineKind);
  AddCircle(shapes, {50, 0}, 20);
  AddCircle(shapes, {50, 0}, 15, kMarkingPort);
  AddCircle(shapes, {50, 0}, 5, 2);
  AddCircle(shapes, {0, 50}, 5);
  AddCircle(shapes, {-50, 0}, 5);
  SortByLayerAndChannel(shapes, false);
  // Mark 3 leads, then 5 and 6 on the first port, then 4 on port 2. Circle 2 is on the first port
  // too but holds 4, so it has to wait; outline 1 holds everything and ends the list.
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(3, 5, 6, 4, 2, 1));
  SortByLayerAndChannel(shapes, false, {shapes.Items()[5]});
  // Naming circle 6 moves it ahead of 5, its equal in port and nesting, but not ahead of the mark.
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(3, 6, 5, 4, 2, 1));
  SortByLayerAndChannel(shapes, true, {shapes.Items()[5]});
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(3, 5, 6, 4, 2, 1));
}

TEST(ShapeTree, GoesByTheContoursNotByTheirBoxes) {
  TWyxShapes shapes;
  AddCircle(shapes, Org2D, 100);
  AddCircle(shapes, {90, 90}, 5);
  AddCircle(shapes, Org2D, 10);
  shapes.Add(New<TWyxLwPolyline>(TRect2D{-10, -10, 10, 10}));
  shapes.Add(New<TWyxPoint>(TPoint2D{9, 9}));
  AddCircle(shapes, {90, 90}, 5);
  std::vector<int> parents;
  const TWyxShapeTree tree(shapes.Live());
  for (const auto& node : tree.Nodes()) parents.push_back(node.Parent);
  // Circle 1 lies in the box of circle 0 but 127 from its centre, so it has no parent. Point 4 is
  // 12.7 from the origin: outside circle 2 of radius 10, inside square 3. Circles 1 and 5
  // coincide, and neither becomes the parent of the other.
  EXPECT_THAT(parents, ElementsAre(-1, -1, 3, 0, 3, -1));

  AddCircle(shapes, Org2D, 50, kMarkingPort);
  FillInOut(shapes);
  std::vector<bool> filled;
  for (const TWyxCurve* curve : shapes.Live<TWyxCurve>()) filled.push_back(curve->IsFill());
  // The point is no curve, so six values remain. Fill alternates with depth: circle 0 is filled,
  // square 3 is not, circle 2 is. The marking circle surrounds the square but does not count as a
  // level, or the square would be filled.
  EXPECT_THAT(filled, ElementsAre(true, true, true, false, true, false));
}

TEST(Sorter, CopesWithAHundredThousandCurves) {
  constexpr int kSide = 317;
  const auto block = New<TWyxBlock>();
  TWyxShapes& shapes = block->GetShapes();
  shapes.Add(New<TWyxLwPolyline>(TRect2D{-1, -1, kSide, kSide}));
  // 317 * 317 = 100489 circles, one unit apart with radius 0.25, so none touches another or the
  // rectangle.
  for (int i = 0; i < kSide * kSide; ++i) AddCircle(shapes, {1.0 * (i % kSide), 1.0 * (i / kSide)}, 0.25);
  SortByLayerAndChannel(shapes, true);
  const auto order = shapes.LiveInCutOrder();
  EXPECT_EQ(std::ssize(order), shapes.GetCount());
  EXPECT_EQ(order.back(), block->GetBound());
}

}  // namespace
}  // namespace sheetnest

/*
 * Feeds the curve tools small hand-made geometry and checks what they join, drop, extend, merge or
 * offset. The helpers build the input: lines with a channel port, open chains through given
 * points, and arcs of radius 5 around the origin. Case tables put an accepted distance next to a
 * refused one, so a changed tolerance shows up by case name. The offsetter is reached through the
 * services of AppSys(), which the last test alters and puts back.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/kernel/block.h"
#include "platform/kernel/curve_connector.h"
#include "platform/kernel/curve_extender.h"
#include "platform/kernel/duplicate_remover.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/shape_offsetter.h"
#include "platform/kernel/shape_overlap.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

std::shared_ptr<TWyxCurve> Line(TPoint2D start, TPoint2D end, int port = kFirstCutPort) {
  auto line = New<TWyxLine>(start, end);
  line->SetChannelPort(port);
  return line;
}

std::shared_ptr<TWyxCurve> Chain(const TVPolyline2D& points) { return New<TWyxLwPolyline>(points); }
std::shared_ptr<TWyxCurve> Arc(double start, double sweep) { return New<TWyxArc>(TArc2D{{}, 5, start, sweep}); }

// Each arc is 2 * pi * 5 / 3000, about 0.0105 long, so roughly nine further piece ends lie within
// 0.1 on either side of a joint. Joining to just some end in reach would skip pieces; the closest
// one has to win.
TEST(CurveConnector, ShuffledPiecesShorterThanTheToleranceGiveTheirLoopBack) {
  constexpr int kCount = 3000;
  std::mt19937 random(7);
  TWyxCurveList pieces;
  for (int i = 0; i < kCount; ++i) {
    pieces.push_back(Arc(kTwoPi * i / kCount, kTwoPi / kCount));
    if (random() % 2 == 1) pieces.back()->ReverseDir();
  }
  std::ranges::shuffle(pieces, random);
  const TWyxCurveList curves = TWyxConnear(0.1).Connect(pieces);
  ASSERT_EQ(curves.size(), 1U);
  EXPECT_TRUE(curves[0]->GetIsClosed());
  // The loop runs the way pieces[0] runs after the shuffle, so the sign of 25 * pi follows that
  // arc.
  EXPECT_NEAR(curves[0]->GetPath().Area(), Cast<TWyxArc>(pieces[0]).ToArc2D().IsClockwise() ? -25 * kPi : 25 * kPi,
              1e-6);
}

// The gaps are 0.05, 0.05 and 0.02. The edges meet in the true corner (-5, -10), which gives a 10
// by 10 square plus half a disc of radius 5. A bridge would add a fifth segment, and a bent edge
// would change the area.
TEST(CurveConnector, GapsCloseWithoutBridgesAndWithoutBendingArcsOrEdges) {
  const TWyxCurveList curves = TWyxConnear(0.1).Connect(
      {Arc(0, kPi), Line({-5, -0.05}, {-5, -9.96}), Line({-5.03, -10}, {5, -10}), Line({5, 0.02}, {5, -10})});
  ASSERT_EQ(curves.size(), 1U);
  EXPECT_EQ(curves[0]->GetPath().size(), 4U);
  EXPECT_NEAR(curves[0]->GetPath().Area(), 100 + 12.5 * kPi, 1e-9);
}

TEST(CurveConnector, JoinsOnlyWhatBelongsTogether) {
  const auto first = Line({-9, 0}, {0, 0});
  // Three ends at one spot (0.0001 apart) are ambiguous and join nothing, but a third end 0.05
  // away does not disturb two that coincide. The arc of 6.28 misses a full turn by 0.0032 rad, or
  // 0.016 in length, and so forms a chain by itself, while a line shorter than the tolerance does
  // not.
  const struct {
    const char* Name;
    TWyxCurveList Pieces;
    TConnectOptions Options;
    std::size_t Chains;
  } cases[] = {
      {"too far", {first, Line({0.11, 0}, {9, 0})}, {}, 0},
      {"branch", {first, Line({0, 0}, {9, 0}), Line({0, 0.0001}, {0, 9})}, {}, 0},
      {"a third end only nearby", {first, Line({0, 0}, {9, 0}), Line({0, 0.05}, {0, 9})}, {}, 1},
      {"other port", {first, Line({0, 0}, {9, 0}, kMarkingPort)}, {}, 0},
      {"other port allowed", {first, Line({0, 0}, {9, 0}, kMarkingPort)}, {.AcrossPorts = true}, 1},
      {"head on", {first, Line({9, 0}, {0, 0})}, {.MayReverse = false}, 0},
      {"short line", {Line({0, 0}, {0.05, 0})}, {}, 0},
      {"nearly closed arc", {Arc(0, 6.28)}, {}, 1},
      {"closed curve", {Line({5, 0}, {9, 0}), New<TWyxCircle>(Org2D, 5)}, {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TWyxConnear(0.1, c.Options).FindChains(c.Pieces).size(), c.Chains) << c.Name;
}

TEST(CurveConnector, AChainTakesThePlaceAndDirectionOfItsEarliestPiece) {
  const auto point = New<TWyxPoint>();
  // Both lines start at (1, 0), so one has to be reversed. The first keeps its direction, which
  // makes the chain run (0, 1), (1, 0), (2, 0).
  TWyxShapeList shapes{Line({1, 0}, {2, 0}, 3), point, Line({1, 0}, {0, 1}, 3)};
  TWyxConnear(0.01).ConnectShapes(shapes);
  ASSERT_THAT(shapes, ElementsAre(testing::_, point));
  EXPECT_EQ(shapes[0]->GetEndPoint(), (TPoint2D{2, 0}));
  EXPECT_EQ(shapes[0]->GetChannelPort(), 3);
}

TEST(DuplicateRemover, TakesOnlyWhatLiesWhollyOnAnotherShape) {
  const auto notched = Chain({{0, 0}, {1, 0}, {1, 1}, {1.5, 1}, {1.5, 0}, {10, 0}, {10, 5}});
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(New<TWyxCircle>(Org2D, 1));
  // Kept holds indices into Shapes. The limit is 0.01: an offset of 0.005 is a duplicate, 0.02 is
  // not. The longer shape stays even if it comes later, as in "round a corner". Sharing only both
  // ends ("two halves") or lying near one another because both are tiny ("tiny neighbours") is not
  // enough.
  const struct {
    const char* Name;
    TWyxShapeList Shapes;
    std::vector<int> Kept;
  } cases[] = {
      {"reversed", {Line({0, 0}, {9, 0}), Line({9, 0.005}, {0, 0})}, {0}},
      {"beside", {Line({0, 0}, {9, 0}), Line({9, 0.02}, {0, 0})}, {0, 1}},
      {"partly", {Line({0, 0}, {6, 0}), Line({4, 0}, {9, 0})}, {0, 1}},
      {"other port", {Line({0, 0}, {9, 0}), Line({0, 0}, {9, 0}, kMarkingPort)}, {0, 1}},
      {"round a corner", {Chain({{5, 0}, {10, 0}, {10, 2}}), notched}, {1}},
      {"over a notch", {Line({0, 0}, {10, 0}), notched}, {0, 1}},
      {"over the seam of a circle", {Arc(-1, 2), New<TWyxCircle>(Org2D, 5)}, {1}},
      {"two halves", {Arc(0, kPi), Arc(0, -kPi)}, {0, 1}},
      {"tiny neighbours", {Line({0, 0}, {0.005, 0}), Line({0.005, 0}, {0.01, 0})}, {0, 1}},
      {"points", {New<TWyxPoint>(), New<TWyxPoint>(TPoint2D{1, 0}), New<TWyxPoint>()}, {0, 1}},
      {"inserts", {block->NewInsert({}, 0), block->NewInsert({}, 0, 2, 2), block->NewInsert({}, 0)}, {0, 1}},
  };
  for (const auto& c : cases) {
    // The removal changes its list in place, so it gets a copy and c.Shapes can still be indexed.
    // The comparison is by pointer: the survivors must be the same objects in the same order.
    TWyxShapeList shapes = c.Shapes;
    TRemoveDupOptimizer::RemoveFrom(shapes, 0.01);
    TWyxShapeList kept;
    for (const int index : c.Kept) kept.push_back(c.Shapes[index]);
    EXPECT_EQ(shapes, kept) << c.Name;
  }
}

TEST(CurveExtender, ClosesShortOfOrBeyondTheCorner) {
  // An absent or still open result counts as area 0, so a refusal can be compared like a number.
  const auto area = [](const std::shared_ptr<TWyxCurve>& curve) {
    const auto closed = TWyxCurveExtends::Extendedshape(*curve, 1);
    return closed && closed->GetIsClosed() ? closed->GetPath().Area() : 0;
  };
  EXPECT_NEAR(area(Chain({{0.9, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.9}})), 100, 1e-6);
  EXPECT_NEAR(area(Chain({{-0.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, -0.9}})), 100, 1e-6);
  // Both ends lie on the same straight edge, 0.5 apart, so there is no corner to extend to and the
  // edge is simply completed.
  EXPECT_NEAR(area(Chain({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4.5, 0}})), 100, 1e-6);
  // The missing 0.1 rad is a gap of 0.5. Closing it with a chord instead of an arc would cost only
  // about 0.002 of area, so the tolerance of 0.01 accepts either.
  EXPECT_NEAR(area(Arc(0, kTwoPi - 0.1)), 25 * kPi, 0.01);
  // One end is 1.5 away from the corner, beyond the reach of 1, so the curve stays open although
  // the other end is close enough.
  EXPECT_EQ(area(Chain({{1.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5}})), 0);
  EXPECT_EQ(area(Line({0, 0}, {0.5, 0})), 0);
}

TEST(SegIntervalList, MergesAndLeavesTheRest) {
  TSegIntervalList covered;
  // The pair {2, 1} is given backwards and counts as 1 to 2; {2, 3} touches it and gives 1 to 3;
  // {2.5, 5.5} then bridges the way to {5, 6}, leaving 1 to 6.
  for (const auto& [from, to] : {TSegInterval{5, 6}, {2, 1}, {8, 12}, {2, 3}, {2.5, 5.5}}) covered.AddSeg(from, to);
  EXPECT_THAT(covered.Items(), ElementsAre(TSegInterval{1, 6}, TSegInterval{8, 12}));
  EXPECT_THAT(covered.GetComplement(0, 10), ElementsAre(TSegInterval{0, 1}, TSegInterval{6, 8}));
  // The range starts exactly where the covered part starts, and no empty interval from 1 to 1 may
  // appear.
  EXPECT_THAT(covered.GetComplement(1, 7), ElementsAre(TSegInterval{6, 7}));
}

TEST(ShapeOverlap, ShortSegmentsGoAndTheEndsStay) {
  const auto cleaned =
      TWyxShapeOverlap::RemoveCompressPoint(*Chain({{0, 0}, {0.0005, 0}, {5, 0}, {5, 5}, {5, 5.0005}}), 0.001);
  EXPECT_THAT(cleaned->GetSamplePoints(1), ElementsAre(Org2D, TPoint2D{5, 0}, TPoint2D{5, 5.0005}));
  // Null means that there was nothing to remove. A curve that is short as a whole gives a result
  // with end parameter 0 instead, so the two outcomes stay distinct.
  EXPECT_EQ(TWyxShapeOverlap::RemoveCompressPoint(*cleaned, 0.001), nullptr);
  EXPECT_EQ(TWyxShapeOverlap::RemoveCompressPoint(*Chain({{0, 0}, {0.0005, 0}}), 0.001)->GetEndParam(), 0);
}

TEST(ShapeOffsetter, PositiveIsOutwardsWhicheverWayTheCurveRuns) {
  const auto offsetter = AppSys().Supports<IShapeOffsetter>();
  ASSERT_TRUE(offsetter);
  const auto square = New<TWyxLwPolyline>(TRect2D{0, 0, 10, 10});
  for (const double sign : {1, -1}) {
    // Outwards the corners are rounded: 100 + 4 * 10 + pi. Inwards they stay sharp: 8 * 8 = 64. At
    // -6 nothing is left of a side of 10, hence null. Reversing the square flips only the sign of
    // the areas.
    EXPECT_NEAR(offsetter->Offset(*square, 1, 0.05)->GetPath().Area(), sign * (140 + kPi), 1e-6);
    EXPECT_NEAR(offsetter->Offset(*square, -1, 0.05)->GetPath().Area(), sign * 64, 1e-6);
    EXPECT_EQ(offsetter->Offset(*square, -6, 0.05), nullptr);
    square->ReverseDir();
  }
  EXPECT_EQ(Cast<TWyxCircle>(offsetter->Offset(*New<TWyxCircle>(Org2D, 5), -2, 0.05)).GetRadius(), 3);
}

TEST(ShapeOffsetter, AHostsOwnIsNeitherReplacedNorWithdrawn) {
  struct THostOffsetter : IShapeOffsetter {
    std::shared_ptr<TWyxCurve> Offset(const TWyxCurve& /*curve*/, double /*distance*/, double /*tol*/) override {
      return nullptr;
    }
  };
  // The present service is captured before it is replaced, and comes back however the test ends;
  // other tests in the same process need it.
  const TScopeExit restore(
      [own = AppSys().Supports<IShapeOffsetter>()] { AppSys().RegisterService<IShapeOffsetter>(own); });
  const auto hosts = std::make_shared<THostOffsetter>();
  AppSys().RegisterService<IShapeOffsetter>(hosts);
  // Registering must leave the host's service in place, and unregistering must withdraw only the
  // built-in one.
  RegisterShapeOffsetter();
  UnregisterShapeOffsetter();
  EXPECT_EQ(AppSys().Supports<IShapeOffsetter>(), hosts);
}

}  // namespace
}  // namespace sheetnest

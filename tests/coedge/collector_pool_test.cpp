/*
 * Checks which stretches two cut outlines share, and how long they are. Small hand-made outlines
 * probe the tolerances for lines and arcs, random layouts are compared with the intersections of
 * their boundaries, and further parts cover compensation, holes and exclusions. FindCoedges holds
 * one insert against given others, FindCoedgesWithEarlier each insert against those before it.
 * Many checks reduce the edges to one total with LengthOf.
 */
#include "coedge/collector_pool.h"

#include <numeric>

#include "coedge/editing_fixture.h"
#include "model/messages.h"
#include "platform/engine/random.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

// An edge holds one kind of stretch, so at most one of the three tests applies to it. Lines and
// arcs are measured on side A, whole circles by their circumference.
double LengthOf(const TCoedgeResults& edges) {
  double length = 0;
  for (const TCoedgeResult& edge : edges) {
    if (const auto* lines = std::get_if<TCoedgeLineResult>(&edge.Stretch)) length += lines->LineA.Length();
    if (const auto* arcs = std::get_if<TCoedgeArcResult>(&edge.Stretch)) length += arcs->ArcA.CurveLength();
    if (const auto* circle = std::get_if<TCoedgeCircleResult>(&edge.Stretch)) length += kTwoPi * circle->Circle.Radius;
  }
  return length;
}

class CollectorPool : public TEditingFixture {
 protected:
  /// An insert whose outline is those curves, whether or not they close.
  static std::shared_ptr<TWyxInsert> InsertOf(const TWyxCurveList& curves) {
    const auto block = New<TWyxBlock>();
    std::vector<TWyxCurve*> pieces;
    TRect2D box;
    for (const auto& curve : curves) {
      block->GetShapes().Add(curve);
      pieces.push_back(curve.get());
      box.Extend(curve->GetBoundBox());
    }
    // A lone line or arc encloses nothing, so the rectangle round the curves serves as the
    // outline, and the curves themselves go in as its pieces.
    block->SetOutLineB(MakeRect(box), pieces);
    return block->NewInsert(Org2D, 0);
  }
};

TEST_F(CollectorPool, SidesCountWithinTheirTolerances) {
  // The side runs from (0, 0) to (100, 0), so a line from x = 90 on shares 10. A gap of 0.002
  // still counts and one of 0.004 does not; an overlap of 0.11 counts and one of 0.09 does not.
  // The askew line stays within the allowed gap and fails by its slope, 0.002 over 10.
  const struct {
    const char* Name;
    TLine2D Other;
    double Length;
  } cases[] = {{"nearly touching", {{90, 0.002}, {150, 0.002}}, 10},
               {"apart", {{90, 0.004}, {150, 0.004}}, 0},
               {"the other way", {{60, 0}, {20, 0}}, 40},
               {"just long enough", {{99.89, 0}, {150, 0}}, 0.11},
               {"too short", {{99.91, 0}, {150, 0}}, 0},
               {"end to end", {{100, 0}, {150, 0}}, 0},
               {"nearly parallel", {{10, 0}, {20, 0.0009}}, 10},
               {"askew", {{10, 0}, {20, 0.002}}, 0}};
  for (const auto& [name, other, length] : cases) {
    const auto side = InsertOf({New<TWyxLine>(Org2D, TPoint2D{100, 0})});
    EXPECT_NEAR(LengthOf(FindCoedges({InsertOf({New<TWyxLine>(other)})}, side)), length, 1e-6) << name;
  }
}

TEST_F(CollectorPool, ArcsOfOneCircleShareWhatBothCover) {
  const auto arc = [](double start, double sweep, double radius = 20, double x = 0) {
    return New<TWyxArc>(TArc2D{{x, 0}, radius, start, sweep});
  };
  // Angles are in radians. In "at both ends" the second arc runs from 3 past the full turn to 0.5
  // and meets the first twice, from 3 to 4 and from 0 to 0.5, together 1.5. "Too short" leaves
  // 0.004, which on a radius of 20 is a length of 0.08. The arc from 6 to 7 on a circle crosses
  // the full turn at about 6.283 and so comes out as two edges.
  const struct {
    const char* Name;
    std::shared_ptr<TWyxCurve> A, B;
    std::size_t Count;
    double Angle;
  } cases[] = {{"overlap", arc(0, 2), arc(1.5, 2), 1, 0.5},
               {"opposed", arc(0, 2), arc(1, -0.25), 1, 0.25},
               {"over the seam", arc(0.25, 2), arc(kTwoPi - 1, 2), 1, 0.75},
               {"at both ends", arc(0, 4), arc(3, kTwoPi - 2.5), 2, 1.5},
               {"too short", arc(0, 2), arc(1.996, 2), 0, 0},
               {"other radius", arc(0, 2), arc(0, 2, 20.004), 0, 0},
               {"other centre", arc(0, 2), arc(0, 2, 20, 0.004), 0, 0},
               {"arc on a circle", MakeCircle(Org2D, 20), arc(6, 1), 2, 1},
               {"near circles", MakeCircle(Org2D, 20), MakeCircle({0.002, 0}, 20.001), 1, kTwoPi},
               {"other circles", MakeCircle(Org2D, 20), MakeCircle({0.004, 0}, 20), 0, 0}};
  for (const auto& [name, a, b, count, angle] : cases) {
    const auto first = InsertOf({a});
    const auto second = InsertOf({b});
    for (const TCoedgeResults& edges : {FindCoedges({first}, second), FindCoedges({second}, first)}) {
      EXPECT_THAT(edges, SizeIs(count)) << name;
      // The near circles differ in circumference by about 0.006, which this tolerance has to let
      // through whichever is measured.
      EXPECT_NEAR(LengthOf(edges), 20 * angle, 0.01) << name;
    }
  }
  const auto thrice = InsertOf({MakeCircle(Org2D, 20), MakeCircle(Org2D, 20), MakeCircle(Org2D, 20)});
  EXPECT_THAT(FindCoedges({InsertOf({MakeCircle(Org2D, 20)})}, thrice), SizeIs(1));
}

TEST_F(CollectorPool, AgreesWithGeosOnRandomLayoutsTurnedAndMirrored) {
  const std::vector<TWyxNestOriginPart*> parts{&rect, &AddLPart(*document, 100, 75, 25),
                                               &AddTrianglePart(*document, 50, 50)};
  TRandom random(7);
  double total = 0;
  for (int round = 0; round < 10; ++round) {
    const auto [inserts, outlines] = ScatterParts(random, parts, 25, 12, round * 0.7);
    const std::vector<TCoedgeResults> found = FindCoedgesWithEarlier(inserts);
    for (std::size_t i = 0; i < inserts.size(); ++i) {
      double expected = 0;
      // Boundaries that merely cross meet in points, which have no length, so only common
      // stretches add up.
      for (std::size_t j = 0; j < i; ++j)
        expected += outlines[i].Boundary().Intersection(outlines[j].Boundary()).Length();
      EXPECT_NEAR(LengthOf(found[i]), expected, 1e-6);
      total += expected;

      // Asking for one insert at a time must give the same edges in the same order, with exactly
      // equal lengths.
      const TCoedgeResults unindexed = FindCoedges({inserts.begin(), inserts.begin() + i}, inserts[i]);
      EXPECT_TRUE(std::ranges::equal(found[i], unindexed, [&](const auto& a, const auto& b) {
        return a.ShapeA == inserts[i] && a.CurveB == b.CurveB && LengthOf({a}) == LengthOf({b});
      }));
    }
  }
  // Without this the test would also pass on layouts in which nothing is shared.
  EXPECT_GT(total, 1000);
}

TEST_F(CollectorPool, CompensatedPartsShareWhereTheBeamRuns) {
  rect.SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
  const auto left = Place(0, 0);
  const auto right = Place(101, 0);
  const TCoedgeResults edges = FindCoedgesWithEarlier({left, right})[1];
  ASSERT_THAT(edges, SizeIs(1));
  // Both cut outlines run at x = 100.5, and the side of 50 grows by 0.5 at either end.
  EXPECT_NEAR(LengthOf(edges), 51, 1e-6);
  EXPECT_EQ(edges[0].CurveA.get(), &OutlineOf(right));
  EXPECT_EQ(edges[0].CurveB.get(), &OutlineOf(left));
  EXPECT_THAT(FindCoedges({left}, Place(100, 60)), IsEmpty());
}

TEST_F(CollectorPool, FindsOutlinesOfOneCurveAndOfSeveral) {
  TWyxNestPart& link = AddLinkPart(*document);
  TWyxCurveList pieces;
  // One curve for each segment of the path, so the same outline exists both in pieces and whole.
  for (const TLABSegline& segment : link.GetBound()->GetPath()) pieces.push_back(TWyxCurve::FromPath({segment}));
  const auto in_pieces = InsertOf(pieces);
  const auto whole = link.Instance(0, {100, 0});
  for (const TCoedgeResults& edges : {FindCoedges({in_pieces}, whole), FindCoedges({whole}, in_pieces)}) {
    ASSERT_THAT(edges, SizeIs(3));
    EXPECT_TRUE(std::holds_alternative<TCoedgeArcResult>(edges.back().Stretch));
    EXPECT_NEAR(LengthOf(edges), 10 + 20 * kPi, 1e-6);
  }
}

TEST_F(CollectorPool, APartInAHoleSharesItsEdgesFromEitherSide) {
  // The middle of the bent part lies outside the bent frame.
  const auto bend = [](double from, double to, double thickness) {
    const double inner = from + thickness;
    return MakeLoop({{from, from}, {to, from}, {to, inner}, {inner, inner}, {inner, to}, {from, to}});
  };
  const auto frame = AddPart(*document, {bend(10, 190, 20), bend(0, 200, 40)}).Instance(0, {});
  const auto filling = AddPart(*document, {bend(10, 150, 10)}).Instance(0, {});
  // The filling lies along two sides of the hole from 10 to 150, which makes 140 + 140.
  EXPECT_NEAR(LengthOf(FindCoedges({frame}, filling)), 280, 1e-6);
  EXPECT_NEAR(LengthOf(FindCoedges({filling}, frame)), 280, 1e-6);
}

TEST_F(CollectorPool, LeavesOutWhatIsNotCutWithOthers) {
  const auto left = Place(0, 0);
  const auto right = Place(100, 0);
  for (const int port : {kNoCutPort, kMarkingPort}) {
    OutlineOf(left).SetChannelPort(port);
    EXPECT_THAT(FindCoedges({left}, right), IsEmpty());
  }
  // Set back to a cutting port, so that the next empty result is due to the bevel category alone.
  OutlineOf(left).SetChannelPort(kFirstCutPort);
  EXPECT_THAT(TCoedgeCollectorPool(TNestedPartList{left}, {right}, 0, 50).GetResult(), SizeIs(1));
  rect.SetPartCategory(pcBevelPart);
  EXPECT_THAT(TCoedgeCollectorPool(TNestedPartList{left}, {right}, 0, 50).GetResult(), IsEmpty());
  left->Erase();
  EXPECT_THAT(FindCoedges({left}, right), IsEmpty());

  // A bare rectangle is not a placed part, and the search refuses it with an exception.
  EXPECT_THAT(
      [&] {
        static_cast<void>(FindCoedges({MakeRect({0, 0, 100, 50})}, right));
      },
      testing::ThrowsMessage<EGraphics>(SCoEdgeBasic1));
}

}  // namespace
}  // namespace sheetnest

/*
 * Drives the adjuster pass by pass and measures what it leaves behind. The adjuster moves the
 * curves in the caller's own list, so the tests read the translations of a pass and afterwards the
 * curves themselves. A run ends with the first pass that moves nothing, and the loops stop at 1000
 * passes so that endless creeping fails instead of hanging.
 */
#include "nesting/gap_adjuster.h"

#include <gtest/gtest.h>

#include "support/geos_oracle.h"
#include "support/nesting_job.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

TVPolyline2D Box(double x0, double y0, double x1, double y1) { return TVPolyline2D::FromRect({x0, y0, x1, y1}); }

const TVHPolygon kPlate{Box(0, 0, 100, 100)};

int Settle(TAdjuster& adjuster) {
  int passes = 0;
  while (passes < 1000 && adjuster.CalcTrans().IsMoved) ++passes;
  return passes;
}

TEST(GapAdjuster, CompactsACrowdedSheetTowardsEachCorner) {
  constexpr double kGap = 2;
  // The inner box is a hole in the plate round the centre of cell 12, 26 + 52 * 2 = 130 on both
  // axes, so that cell gets no outline below. Centres lie 52 apart, which leaves the gap of 2
  // between stars that reach 25 from their centres.
  const TVHPolygon plate{Box(0, 0, 260, 260), Box(123, 123, 137, 137)};
  for (const int code : {0, 1, 2, 3}) {
    SCOPED_TRACE(code);
    const auto corner = static_cast<TSheetCorner>(code);
    TRandomOutlines random(code);
    TVPolyline2DList curves;
    for (int cell = 0; cell < 25; ++cell) {
      if (cell != 12) curves.push_back(random.Star({26.0 + 52 * (cell % 5), 26.0 + 52 * (cell / 5)}, 25, 12));
    }
    const TVPolyline2DList before = curves;
    TAdjuster adjuster(curves, plate, kGap, 15, corner);
    int passes = 0;
    for (TAdjuster::TPass pass = adjuster.CalcTrans(); pass.IsMoved; pass = adjuster.CalcTrans()) {
      ASSERT_LT(++passes, 1000);
      for (std::size_t i = 0; i < curves.size(); ++i) {
        const TPoint2D move = pass.Translations[i];
        // An outline may rest, but a zero move would fail the strict comparisons below.
        if (move == Org2D) continue;
        ASSERT_LT(move.Length(), 15);
        // Whatever the weight of x against y, a move that loses on both axes leads away from the corner.
        ASSERT_TRUE(move.X * AwayFrom(corner).X < 0 || move.Y * AwayFrom(corner).Y < 0);
      }
    }
    double gained = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      // The key falls as a point nears the corner, so the negated key of the displacement is the
      // distance gained.
      gained -= CornerKey(curves[i].front() - before[i].front(), corner);
      const TGeosShape shape = TGeosShape::Polygon(curves[i]);
      EXPECT_TRUE(TGeosShape::Polygon(plate).Covers(shape, 0.0011));
      for (std::size_t j = 0; j < i; ++j) EXPECT_GT(shape.Distance(TGeosShape::Polygon(curves[j])), kGap - 0.003);
    }
    EXPECT_GT(gained / static_cast<double>(curves.size()), 20);
  }
}

/// A part in the opening of a frame has to move with it, so a host hands over only the outermost outlines.
TVPolyline2DList OutermostOutlines(const TWyxNestResult& sheet) {
  TVPolyline2DList all;
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) {
    TVPolyline2DList loops;
    for (const TWyxCurve* curve : part->GetShapes().Live<TWyxCurve>()) loops.push_back(curve->GetSamplePoints(0.1));
    all.push_back(std::ranges::max(loops, {}, &TVPolyline2D::AreaAbs));
  }
  TVPolyline2DList outermost;
  // One point is enough as long as outlines do not cross. An outline is also compared with itself,
  // which does not drop it because its first point lies on its own border and not inside.
  std::ranges::copy_if(all, std::back_inserter(outermost), [&all](const TVPolyline2D& outline) {
    return std::ranges::none_of(all, [&outline](const TVPolyline2D& other) {
      return other.RelationWithPoint(outline.front()) == TPointRelation::Inside;
    });
  });
  return outermost;
}

TEST(GapAdjuster, PushesANestedSheetIntoEachCornerAndKeepsItsGaps) {
  const auto document = New<TCADNestDocument>();
  const TWyxNestResult& sheet = NestSampleSheet(*document);
  const TRect2D usable = sheet.GetPlateRect().InflatedRect(-kSampleMargin);
  const TVHPolygon plate{TVPolyline2D::FromRect(usable)};
  for (const int code : {0, 1, 2, 3}) {
    SCOPED_TRACE(code);
    const auto corner = static_cast<TSheetCorner>(code);
    const TPoint2D away = AwayFrom(corner);
    TVPolyline2DList curves = OutermostOutlines(sheet);
    TAdjuster adjuster(curves, plate, kSampleGap, 100, corner);
    int passes = 0;
    for (TAdjuster::TPass pass = adjuster.CalcTrans(); pass.IsMoved; pass = adjuster.CalcTrans()) {
      ASSERT_LT(++passes, 1000);
      for (const TPoint2D move : pass.Translations) {
        ASSERT_TRUE(move == Org2D || move.X * away.X < 0 || move.Y * away.Y < 0);
      }
    }
    const TRect2D packed = GetBound(curves);
    // A positive component of away means that the corner is on the low side of that axis, so the
    // low edges of pack and usable area must meet there, otherwise the high edges.
    EXPECT_NEAR(away.X > 0 ? packed.XMin : packed.XMax, away.X > 0 ? usable.XMin : usable.XMax, 0.01);
    EXPECT_NEAR(away.Y > 0 ? packed.YMin : packed.YMax, away.Y > 0 ? usable.YMin : usable.YMax, 0.01);
    for (std::size_t i = 0; i < curves.size(); ++i) {
      const TGeosShape shape = TGeosShape::Polygon(curves[i]);
      EXPECT_TRUE(TGeosShape::Polygon(plate).Covers(shape, 0.002));
      for (std::size_t j = 0; j < i; ++j) EXPECT_GT(shape.Distance(TGeosShape::Polygon(curves[j])), kSampleGap - 0.01);
    }
  }
}

TEST(GapAdjuster, MovesInCornerOrderAndAnswersInInputOrder) {
  TVPolyline2DList curves{Box(60, 0, 70, 10), Box(80, 0, 90, 10)};
  TAdjuster adjuster(curves, {Box(0, 0, 100, 10.001)}, 2, 50, TSheetCorner::RightBottom);
  const TAdjuster::TPass pass = adjuster.CalcTrans();
  // The right box goes first: 100 - 90 = 10, less a clearance of 0.001, gives 9.999. Its left edge
  // is then at 89.999, so the other box may reach 87.999 and moves 87.999 - 70 = 17.999.
  EXPECT_TRUE(pass.Translations.at(1).Equals({9.999, 0}, 1e-4));
  EXPECT_TRUE(pass.Translations.at(0).Equals({17.999, 0}, 1e-4));
  // The pass that finds nothing to move still answers with a zero for both curves; the one after
  // it answers with an empty list.
  EXPECT_EQ(adjuster.CalcTrans().Translations, std::vector<TPoint2D>(2));
  EXPECT_TRUE(adjuster.CalcTrans().Translations.empty());
}

TEST(GapAdjuster, OpensAGapThatIsTooNarrow) {
  TVPolyline2DList curves{Box(0, 0, 10, 99), Box(11, 0, 21, 99)};
  TAdjuster adjuster(curves, kPlate, 3, 5, TSheetCorner::LeftBottom);
  EXPECT_EQ(Settle(adjuster), 1);
  EXPECT_NEAR(curves[1].GetBound().XMin, 13, 0.003);
}

TEST(GapAdjuster, CasesWithoutAMove) {
  // An empty list, an outline without points beside a box, a largest move of 0, and a box only
  // 0.003 away from the corner.
  const std::pair<TVPolyline2DList, double> cases[] = {
      {{}, 5}, {{Box(5, 5, 9, 9), {}}, 5}, {{Box(5, 5, 9, 9)}, 0}, {{Box(0.003, 0, 9, 9)}, 5}};
  for (auto [curves, max_move] : cases) {
    TAdjuster adjuster(curves, kPlate, 2, max_move, TSheetCorner::LeftBottom);
    EXPECT_EQ(Settle(adjuster), 0);
  }
}

TEST(GapAdjuster, OutlineWithoutHeightWeighsBothAxesAlike) {
  TVPolyline2DList curves{{{50, 50}, {60, 50}, {50, 50}}};
  const TAdjuster::TPass pass = TAdjuster(curves, kPlate, 2, 1, TSheetCorner::LeftBottom).CalcTrans();
  // The step is the largest move of 1 less 0.001, which is about -0.7064 on both axes.
  EXPECT_TRUE(pass.Translations.at(0).Equals(TPoint2D{-1, -1}.Normal() * 0.999, 1e-4));
}

}  // namespace
}  // namespace sheetnest

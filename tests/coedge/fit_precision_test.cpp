/*
 * Tests the fitting that replaces two nearly coincident cuts of neighbouring parts by one common
 * line between them. Fit exports the sheet's path, passes it through CheckFitPrecision and
 * measures what is left to cut, so most tests compare that length with the full perimeters less
 * the shared stretches. Others widen the cuts to a kerf, subtract them from a plate and look for a
 * loose piece for each part.
 */
#include "coedge/fit_precision.h"

#include "coedge/editing_fixture.h"
#include "platform/algorithms/clipping.h"
#include "platform/engine/random.h"

namespace sheetnest {
namespace {

class FitPrecision : public TEditingFixture {
 protected:
  FitPrecision() { CADConfig().Coedge.FitPrecision = {true, 0.1}; }

  /// Fits the sheet's path, and answers the length that is then cut.
  double Fit() {
    TWyxShapes exported;
    sheet.ExportPathTo(exported, false);
    // CheckFitPrecision answers the fitted path and sets `added` to the common lines that it put
    // in. The strokes drawn below leave out joints and include lead-ins, which the expected
    // lengths rely on.
    path = CheckFitPrecision(sheet.GetShapes().Items(), std::move(exported), added);
    TGeoGeometry geometry;
    for (const auto& shape : path) shape->Draw(geometry, true);
    double length = 0;
    for (const TLABPolyline& stroke : geometry.Paths) length += stroke.CurveLength();
    return length;
  }

  /// The regions that the path's cuts leave, with a kerf that is as wide as the widest gap that is fitted.
  [[nodiscard]] TVHPolygonList Pieces() const {
    TVPolyline2DList kerfs;
    for (const TWyxCurve* curve : path.Live<TWyxCurve>()) {
      std::ranges::move(ThickenOpenPoly(curve->GetSamplePoints(0.01), 0.05), std::back_inserter(kerfs));
    }
    return NormalizePaths(Difference({TVPolyline2D::FromRect({-1000, -1000, 1000, 1000})}, kerfs));
  }

  TWyxShapes path;
  TWyxShapes added;
};

TEST_F(FitPrecision, OnlyCutsThatOverlapALittleApartAreFitted) {
  // The two contours are 300 long each, so 600 less the saved stretch remains. At (100.05, 30) the
  // sides face each other from y = 30 to 50, which saves 20. A gap of 0.1 is still fitted and 0.11
  // is not; 0.0005 is left alone as well, and so is an overlap of only 0.05.
  const std::pair<TPoint2D, double> cases[] = {
      {{100.05, 30}, 20}, {{100.1, 0}, 50}, {{100.0005, 0}, 0}, {{100.11, 0}, 0}, {{100.05, 49.95}, 0}};
  Place(0, 0);
  for (const auto& [position, saved] : cases) {
    const TPlaced other = Place(position.X, position.Y);
    EXPECT_NEAR(Fit(), 600 - saved, 1e-6) << position.X << ", " << position.Y;
    EXPECT_EQ(added.GetCount(), saved > 0 ? 1 : 0);
    other->Erase();
  }
  Place(100.05, 0);
  CADConfig().Coedge.FitPrecision.Enabled = false;
  EXPECT_NEAR(Fit(), 600, 1e-6);
}

TEST_F(FitPrecision, PartsComeFreeAcrossAGapThatIsWiderThanTheKerf) {
  CADConfig().Coedge.FitPrecision.Value = 1;
  TWyxNestPart& split_side = AddPart(*document, {MakeLoop({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 20}})});
  const TNestedPartList parts{Place(0, 0), sheet.PlacePart(split_side, 0, {101, 0}), Place(0, 51), Place(101, 51),
                              Place(202, 30)};
  Fit();
  TVPolyline2DList lines;
  for (const TWyxCurve* curve : path.Live<TWyxCurve>()) lines.push_back(curve->GetSamplePoints(0.01));
  const TGeosShape cuts = TGeosShape::Lines(lines);
  EXPECT_NEAR(cuts.Length(), cuts.UnionLength(), 1e-6);

  TVPolyline2DList kerfs;
  for (const TVPolyline2D& line : lines) std::ranges::move(ThickenOpenPoly(line, 0.05), std::back_inserter(kerfs));
  const TVHPolygonList pieces = NormalizePaths(Difference({TVPolyline2D::FromRect({-9, -9, 400, 200})}, kerfs));
  for (const auto& part : parts) {
    const TRect2D box = part->GetBoundBox();
    // A common line runs in the middle of the 1 wide gap, so a piece reaches about 0.45 beyond its
    // part there, within the 0.5 allowed. Elsewhere the kerf takes 0.05 off the part, within the
    // 0.1.
    EXPECT_TRUE(std::ranges::any_of(pieces,
                                    [&](const TVHPolygon& piece) {
                                      return piece.GetBound().Contains(box, 0.1) && box.Contains(piece.GetBound(), 0.5);
                                    }))
        << box.XMin << ", " << box.YMin;
  }
}

TEST_F(FitPrecision, SeededLayoutsAreCutOnceAlongEachFittedStretchAndFreeEveryPart) {
  // On a grid whose step is a little longer than the parts' sides, neighbours lie 0.25 or 0.5 apart: wider than the
  // kerf, so that the common lines must be joined to the parts' own cuts.
  CADConfig().Coedge.FitPrecision.Value = 1;
  constexpr double kStep = 25.125;
  const std::vector<TWyxNestPart*> kinds{&rect, &AddRectPart(*document, 50, 50, 100)};
  TRandom random(3);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::vector<TPlaced> parts;
    std::vector<TRect2D> cells;
    for (int i = 0; i < 14; ++i) {
      const auto part = sheet.PlacePart(*random.Pick(kinds), random.Below(4) * kPi / 2, {});
      const TRect2D box = part->GetBoundBox();
      TRect2D cell = box.Translated(TPoint2D{25.0 * random.Below(8), 0} - box.MinPoint());
      // The cell is lifted by 25 until it is clear of the others. Shrinking it by 1 for the
      // comparison lets neighbours that merely touch pass as free.
      while (std::ranges::any_of(cells,
                                 [&](const TRect2D& other) { return other.IntersectWith(cell.InflatedRect(-1)); })) {
        cell = cell.Translated({0, 25});
      }
      cells.push_back(cell);
      part->TranslateBy(cell.MinPoint() / 25 * kStep - box.MinPoint());
      part->RotateBy(round * 0.37);
      parts.push_back(part);
    }
    Fit();
    TVPolyline2DList lines;
    for (const TWyxCurve* curve : path.Live<TWyxCurve>()) lines.push_back(curve->GetSamplePoints(0.01));
    const TGeosShape cuts = TGeosShape::Lines(lines);
    EXPECT_NEAR(cuts.Length(), cuts.UnionLength(), 1e-3);
    EXPECT_GT(added.GetCount(), 3);
    const TVHPolygonList pieces = Pieces();
    for (const auto& part : parts) {
      const TRect2D box = part->GetBoundBox();
      const double area = std::abs(part->GetOutline().Sample(1).Area());
      EXPECT_TRUE(std::ranges::any_of(
          pieces,
          [&](const TVHPolygon& piece) {
            // Bounds alone would accept a piece of the right extent with a part of it missing, so
            // the area is compared too. The allowance is a strip 0.3 wide along the contour, a
            // little more than half the widest gap of 0.5.
            return piece.GetBound().Contains(box, 0.1) && box.Contains(piece.GetBound(), 0.5) &&
                   FloatEquals(std::abs(piece.Area()), area, 0.3 * part->GetOutline().CurveLength());
          }))
          << box.XMin << ", " << box.YMin;
    }
    for (const auto& part : parts) part->Erase();
  }
}

TEST_F(FitPrecision, LeavesMarksAndTheSidesOfOnePartAlone) {
  sheet.PlacePart(AddRectPart(*document, 100, 0.08), 0, {0, 200});
  Place(0, 0);
  OutlineOf(Place(100.05, 0)).SetChannelPort(kMarkingPort);
  Fit();
  EXPECT_TRUE(added.IsEmpty());
}

TEST_F(FitPrecision, TheCommonLineGoesWithTheLaterContourAndThePiecesFollowItsStart) {
  OutlineOf(Place(0, 0)).SetPathStartParam(0.5);
  // Parameter 3.8 lies on the left side, which runs down from y = 80 to 30, so the start is at y =
  // 40, inside the shared stretch from 30 to 50.
  OutlineOf(Place(100.05, 30)).SetPathStartParam(3.8);
  EXPECT_NEAR(Fit(), 580, 1e-6) << "a start inside the shared stretch must not double the contour";
  const TLine2D expected[] = {{{50, 0}, {100, 30}},
                              {{100, 50}, {0, 0}},
                              {{0, 0}, {50, 0}},
                              {{100.025, 50}, {100.025, 30}},
                              {{100.05, 30}, {100.05, 50}}};
  ASSERT_EQ(path.GetCount(), std::ssize(expected));
  for (int i = 0; i < path.GetCount(); ++i) {
    EXPECT_THAT(path[i].GetStartPoint(), IsPoint(expected[i].StartPoint)) << i;
    EXPECT_THAT(path[i].GetEndPoint(), IsPoint(expected[i].EndPoint)) << i;
    EXPECT_EQ(path[i].GetFastPierce(), i == 2) << i;
  }
}

TEST_F(FitPrecision, WhatOverhangsIsFittedAgainAlongTheCompensatedPath) {
  OutlineOf(Place(0, 0)).SetToolCompensation(1, 1, kCompensateOutwards);
  TWyxNestPart& small = AddRectPart(*document, 20, 20, 3);
  for (const double x : {40, 5, 75}) sheet.PlacePart(small, 0, {x, 51.05});
  // The compensated path is 300 long plus four rounded corners of radius 1, and its top at y = 51
  // is 0.05 below the small parts. Each of these adds its 80 less the shared 20.
  EXPECT_NEAR(Fit(), 300 + 2 * kPi + 3 * 60, 1e-6);
  EXPECT_EQ(added.GetCount(), 3);
}

TEST_F(FitPrecision, JointsStayAndTheCommonLineTakesNearOnesOnce) {
  const TWyxMicroConnect with_lead{.LeadIn = {kLineLead, 3, kPi / 2}};
  TWyxCurve& lower = OutlineOf(Place(0, 0));
  lower.AddMicroConnect(0.5, 1, with_lead);
  lower.AddMicroConnect(2.1, 2, with_lead);
  lower.AddMicroConnect(2.9, 2, with_lead);
  OutlineOf(Place(0, 50.05)).AddMicroConnect(0.2, 2, with_lead);
  // The shared side takes 100 off the 600. The joint at the bottom leaves out 1 and adds its
  // lead-in of 3. On the shared side, lower's joint from x = 10 to 8 and upper's from 20 to 22 are
  // near enough to count as one, so the common line has two joints of 2, without lead-ins.
  EXPECT_NEAR(Fit(), 500 - 1 + 3 - 2 * 2, 1e-6);
  const TWyxCurve& line = Cast<TWyxCurve>(added[0]);
  ASSERT_EQ(line.GetMiconList().size(), 2);
  EXPECT_THAT(line.EvalPoint(line.GetMiconList()[1].StartParam), IsPoint(TPoint2D{88, 50.025}));
}

TEST_F(FitPrecision, SwitchingFastPierceOffLeavesThePartsAsTheyAre) {
  CADConfig().Coedge.NoFastPierce = true;
  TWyxCurve& lone = OutlineOf(Place(500, 0));
  lone.SetFastPierce(true);
  OutlineOf(Place(0, 0)).SetPathStartParam(0.5);
  Place(100.05, 0);
  Fit();
  EXPECT_TRUE(std::ranges::none_of(path, &TWyxShape::GetFastPierce));
  EXPECT_TRUE(lone.GetFastPierce());
}

TEST_F(FitPrecision, AGroupFitsItsExportWhenThatIsSplitAtThePlateSides) {
  JoinIntoGroup({Place(20, 20), Place(120, 20), Place(220.05, 20)});
  // This is 900 less the 50 between the first two parts, which touch. With the split switched on,
  // the 0.05 gap to the third is fitted too and saves another 50.
  EXPECT_NEAR(CutLength(), 850, 1e-6);
  CADConfig().Coedge.SplitAtPlateSides = true;
  EXPECT_NEAR(CutLength(), 800, 1e-6);
}

}  // namespace
}  // namespace sheetnest

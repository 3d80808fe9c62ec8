/*
 * Checks the curve classes themselves: their parameters, pieces, transformation and closing, and
 * the shapes for text and countersinks. Tests that run over the different classes compare a moved
 * or divided curve with the original at matching parameters. Expected values for texts rest on
 * fixed advances and line spacing, while their strokes are checked by length and bounds.
 */
#include "platform/kernel/point_shape.h"
#include "platform/kernel/text_shape.h"
#include "support/curve_cases.h"

namespace sheetnest {
namespace {

TEST(Curve, AParameterNamesTheSamePlaceInEveryPose) {
  for (const auto& curve : CurvesOfEveryClass()) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(curve->GetFilerName() + ", " + pose.Name);
      const auto copy = CloneOf(*curve);
      (void)copy->GetBoundBox();
      // The box was requested just before, so a remembered one would now be out of date.
      Repose(*copy, pose);
      EXPECT_TRUE(copy->GetBoundBox().Equals(pose.Of(curve->GetPath()).GetBound()));
      EXPECT_EQ(copy->GetIsClockWise() == curve->GetIsClockWise(), pose.Sense() > 0);
      for (const double share : {0.0, 0.15, 0.6, 0.95}) {
        // Reversal counts parameters from the other end, so share 0.15 of the original is found at
        // 0.85 of the copy.
        const TPoint2D place = copy->EvalPoint((pose.Reversed ? 1 - share : share) * copy->GetEndParam());
        EXPECT_TRUE(SamePoint(place, pose.Matrix.Apply(curve->EvalPoint(share * curve->GetEndParam()))));
      }
    }
  }
}

TEST(Curve, PiecesKeepClassStyleAndSenseButNoTechnology) {
  for (const auto& curve : CurvesOfEveryClass()) {
    SCOPED_TRACE(curve->GetFilerName());
    GiveTechnology(*curve);
    curve->SetChannelPort(7);
    const double a = 0.2 * curve->GetEndParam();
    const double b = 0.3 * curve->GetEndParam();
    const auto piece = curve->SubCurve(a, b);
    // A part of a circle can no longer be a circle, so it becomes an arc; other classes stay what
    // they are.
    EXPECT_EQ(piece->GetFilerName(), As<TWyxCircle>(curve) ? "Arc" : curve->GetFilerName());
    EXPECT_EQ(piece->GetChannelPort(), 7);
    EXPECT_EQ(piece->GetIsClockWise(), curve->GetIsClockWise());
    EXPECT_TRUE(piece->IsFill());
    EXPECT_TRUE(piece->GetMiconList().empty() && !piece->CompensationPath() && !piece->GetLeadIn().IsActive());
    // Equal parameters describe no piece and give null, not the whole curve.
    EXPECT_FALSE(curve->SubCurve(a, a));

    // Running from b to a leads over the seam, which exists in closed curves alone. An open curve
    // gives null here.
    const auto rest = curve->SubCurve(b, a);
    const TWyxCurveList split = curve->SplitAt(a);
    ASSERT_EQ(rest != nullptr, curve->GetIsClosed());
    // Splitting a closed curve once merely opens it, so one curve comes back that starts and ends
    // at the split point. An open one falls into two.
    ASSERT_EQ(split.size(), rest ? 1U : 2U);
    EXPECT_TRUE(SamePoint(split.front()->GetEndPoint(), curve->EvalPoint(a)));
    EXPECT_TRUE(SamePoint(split.back()->GetStartPoint(), curve->EvalPoint(a)));
    if (!rest) continue;
    EXPECT_NEAR(piece->GetCurveLength() + rest->GetCurveLength(), curve->GetCurveLength(), 1e-6);
    // The opened curve encloses the same signed area, so it also kept its direction.
    EXPECT_NEAR(split[0]->GetPath().Area(), curve->GetPath().Area(), 1e-6);
  }
}

TEST(Curve, UnequalScalesReplaceACircleAndCarryItsTechnology) {
  const auto circle = New<TWyxCircle>(Org2D, 10.0);
  circle->SetPathStartParam(0.25);
  circle->AddMicroConnect(0.5, 1);
  const TMatrix2D stretch = TMatrix2D().Scale(2, -1);
  const auto result = circle->TransformBy(stretch);
  // An ellipse is beyond TWyxCircle, so TransformBy returns a curve of another class. The start at
  // (0, 10) goes to (0, -10) and the joint at (-10, 0) to (-20, 0).
  const auto& ellipse = Cast<TWyxPolyBezier>(result);
  EXPECT_TRUE(SamePoint(ellipse.GetPathStart(), {0, -10}));
  EXPECT_TRUE(SamePoint(ellipse.EvalPoint(ellipse.GetMiconList().at(0).StartParam), {-20, 0}));
  // Transform works in place and cannot change the class of the object. It has to throw before it
  // alters anything, as the box afterwards shows.
  EXPECT_THROW(circle->Transform(stretch), EGraphics);
  EXPECT_TRUE(circle->GetBoundBox().Equals({-10, -10, 10, 10}));
}

TEST(LwPolyline, BridgesGapsAndHoldsAFullCircle) {
  // The arc makes a full turn and ends at (10, 0), while the last line starts at (10, -5). The gap
  // is bridged by a side of 5, which makes 10 + 5 + 4 pi plus the slanted side. The bulge of a
  // full turn would be infinite, so one vertex cannot hold it.
  const auto polyline = New<TWyxLwPolyline>(
      TLABPolyline{TLine2D{{0, 0}, {10, 0}}, TArc2D{{10, 2}, 2, -kPi / 2, kTwoPi}, TLine2D{{10, -5}, Org2D}});
  EXPECT_TRUE(polyline->GetClosedFlag());
  EXPECT_EQ(polyline->GetPointCount(), polyline->GetSemgentCount());
  EXPECT_NEAR(polyline->GetCurveLength(), 15 + 4 * kPi + std::hypot(10, 5), 1e-9);

  std::vector<TLwVertex> open = polyline->GetVertices();
  // The first point is repeated at the end while the flag says open. CheckClosed has to set the
  // flag and drop the repeat, or the curve would have one point more than it has segments.
  open.push_back({open.front().Point});
  polyline->SetVertices(open, false);
  EXPECT_FALSE(polyline->GetClosedFlag());
  EXPECT_TRUE(polyline->CheckClosed());
  EXPECT_TRUE(polyline->GetClosedFlag());
  EXPECT_EQ(polyline->GetPointCount(), polyline->GetSemgentCount());
  EXPECT_NEAR(polyline->GetCurveLength(), 15 + 4 * kPi + std::hypot(10, 5), 1e-9);
}

TEST(PolyBezier, ClosesAGapOfAHairAndKeepsItsLastSegmentsKind) {
  constexpr TPoint2D kHair{4e-7, 0};
  // The last segment ends 4e-7 short of the start and comes as a line, a Bezier and an arc.
  // Closing moves its end exactly onto the start, which must neither turn it into another kind nor
  // add a tiny segment.
  const TLABSegline lines[] = {TLine2D{{0, 10}, kHair}, TBezierSegment2D{{0, 10}, {-5, 8}, {-5, 2}, kHair},
                               TLABSegline::FromBulge({0, 10}, kHair, 0.4)};
  for (const TLABSegline& last : lines) {
    const auto curve = New<TWyxPolyBezier>(
        TLABPolyline{TBezierSegment2D{Org2D, {5, 2}, {5, 8}, {10, 10}}, TLine2D{{10, 10}, {0, 10}}, last});
    ASSERT_TRUE(curve->GetIsClosed());
    EXPECT_TRUE(curve->CheckClosed());
    EXPECT_EQ(curve->GetPath().EndPoint(), Org2D);
    EXPECT_EQ(curve->GetPath().back().IsBezier(), last.IsBezier());
    EXPECT_EQ(curve->GetPath().back().IsArc(), last.IsArc());
    EXPECT_NEAR(curve->GetPath().back().CurveLength(), last.CurveLength(), 1e-5);
  }
  // A real gap is left alone, and the end point does not move.
  const TLABPolyline open{TLine2D{Org2D, {10, 0}}, TLine2D{{10, 0}, {10, 10}}};
  const auto curve = New<TWyxPolyBezier>(open);
  EXPECT_FALSE(curve->CheckClosed());
  EXPECT_EQ(curve->GetPath().EndPoint(), (TPoint2D{10, 10}));
}

TEST(Text, ExtentFollowsTheMetricsAndThePose) {
  const auto text = New<TWyxText>("A1\n零件B", TPoint2D{100, 50}, 10.0);
  // Latin characters advance 6 and Chinese ones 10 at this height, so the second line is the wider
  // one with 10 + 10 + 6 = 26. The first line spans 50 to 60 and the next lies 15 lower, from 35
  // to 45.
  EXPECT_TRUE(text->GetBoundBox().Equals({100, 35, 126, 60}));
  for (const TPose& pose : Poses()) {
    const auto copy = CloneOf(*text);
    Repose(*copy, pose);
    EXPECT_TRUE(copy->GetBoundBox().Equals(pose.Matrix.Apply(text->GetBoundBox()))) << pose.Name;
    EXPECT_EQ(copy->IsMirrored(), pose.Matrix.IsMirroring());
    EXPECT_EQ(copy->GetTextHeight(), 10);
    ASSERT_EQ(copy->GetShape().size(), 1U);
    EXPECT_TRUE(copy->GetShape()[0].GetBound().Equals(copy->GetBoundBox(), 1e-9)) << pose.Name;
  }
  EXPECT_EQ(text->ToString(0), "A1\n零件B");
  // Blanks and line breaks alone leave nothing to mark.
  EXPECT_TRUE(New<TWyxText>(" \n")->IsTrivial(0));
}

double LengthOf(const TLABPolylineList& strokes) {
  double length = 0;
  for (const TLABPolyline& stroke : strokes) length += stroke.CurveLength();
  return length;
}

TRect2D BoundOf(const TLABPolylineList& strokes) {
  // This relies on a default box being empty. If it held the origin, the bound of strokes around
  // (100, 50) would reach back to it.
  TRect2D box;
  for (const TLABPolyline& stroke : strokes) box.Extend(stroke.GetBound());
  return box;
}

TEST(Text, ItsStrokesFillItsExtentAndFollowThePose) {
  const auto text = New<TWyxText>("A1\n零件B", TPoint2D{100, 50}, 10.0);
  const TLABPolylineList strokes = CutOf(*text);
  const TRect2D extent = text->GetBoundBox();
  EXPECT_TRUE(extent.Contains(BoundOf(strokes), kCoincidence));
  EXPECT_GT(BoundOf(strokes).Width(), 0.9 * extent.Width());
  EXPECT_NEAR(BoundOf(strokes).Height(), extent.Height(), 1e-9);
  for (const TPose& pose : Poses()) {
    SCOPED_TRACE(pose.Name);
    const auto copy = CloneOf(*text);
    Repose(*copy, pose);
    const TLABPolylineList moved = CutOf(*copy);
    ASSERT_EQ(moved.size(), strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      // Start is compared with start, so the strokes keep their order and direction also where a
      // pose is marked Reversed.
      EXPECT_TRUE(SamePoint(moved[i].StartPoint(), pose.Matrix.Apply(strokes[i].StartPoint())));
      EXPECT_TRUE(SamePoint(moved[i].EndPoint(), pose.Matrix.Apply(strokes[i].EndPoint())));
      EXPECT_NEAR(moved[i].CurveLength(), strokes[i].CurveLength(), 1e-9);
    }
  }
}

TEST(Text, EachCharacterIsMarkedWithinItsOwnAdvance) {
  const auto strokes_of = [](const std::string& line) { return CutOf(*New<TWyxText>(line, Org2D, 10.0)); };
  const double letter = LengthOf(strokes_of("H"));
  EXPECT_GT(letter, 20);
  EXPECT_NEAR(LengthOf(strokes_of("HH")), 2 * letter, 1e-9);
  // Spaces, tabs and line breaks move the position but add no length.
  EXPECT_NEAR(LengthOf(strokes_of(" H\tH\nH")), 3 * letter, 1e-9);
  EXPECT_LT(LengthOf(strokes_of("h")), letter);
  struct TCase {
    const char* Line;
    double From;
    double To;
  };
  // The bounds are the advances of 6 and 10. The accented letter takes two bytes in UTF-8 but has
  // to count as one character, so its line ends at 12 and not at 18.
  for (const auto& [line, from, to] : {TCase{"H", 0, 6}, {" H", 6, 12}, {"零", 0, 10}, {" 零", 6, 16}, {"éH", 0, 12}}) {
    SCOPED_TRACE(line);
    const TLABPolylineList strokes = strokes_of(line);
    const TRect2D box = BoundOf(strokes);
    EXPECT_GE(box.XMin, from);
    EXPECT_LE(box.XMax, to);
    EXPECT_GT(box.XMax - box.XMin, 0.5 * (to - from));
  }
  EXPECT_TRUE(strokes_of(" \u3000\n ").empty());
  // A letter beyond ASCII still has to leave a mark.
  EXPECT_GT(LengthOf(strokes_of("é")), 0);
}

TEST(Countersink, TakesTheRoomOfItsRimAndCutsOnlyItsHole) {
  const auto countersink = New<TWyxCountersink>(TPoint2D{1, 1}, 5.0, 2.0);
  // Scaling by 2 moves the centre to (2, 2) and makes the rim radius 10 and the hole radius 4. The
  // box follows the rim, the cut is the hole with 2 pi * 4.
  countersink->Transform(TMatrix2D().Scale(2, 2));
  EXPECT_TRUE(countersink->GetBoundBox().Equals({-8, -8, 12, 12}));
  ASSERT_EQ(CutOf(*countersink).size(), 1U);
  EXPECT_NEAR(CutOf(*countersink)[0].CurveLength(), 8 * kPi, 1e-9);
  EXPECT_FALSE(countersink->IsTrivial(19.9));
  // The rim diameter of 20 is what counts, and the limit itself is included.
  EXPECT_TRUE(countersink->IsTrivial(20));
  EXPECT_TRUE(New<TWyxCountersink>(TPoint2D{1, 1})->IsTrivial(0));
}

}  // namespace
}  // namespace sheetnest

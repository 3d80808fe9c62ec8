/*
 * Checks what is added to a curve for cutting: kerf compensation, leads, joints, rings and the
 * copying of these to other curves. Most tests set up a curve, move it with Repose and then
 * examine the strokes from CutOf. Settings are made before the move, so they have to follow the
 * curve through mirroring and reversal. Fill decides the side of the scrap: outside a filled
 * contour, inside a hole.
 */
#include "support/curve_cases.h"
#include "support/geos_oracle.h"

namespace sheetnest {
namespace {

// The square runs counterclockwise from (0, 0) with one unit of parameter per side of 20.
// Parameter 0.5 is therefore (10, 0) and 3.9 is (0, 2), which the numbers in the tests below build
// on.
std::shared_ptr<TWyxLwPolyline> Square(bool fill) {
  auto square = New<TWyxLwPolyline>(TRect2D{0, 0, 20, 20});
  square->SetIsFill(fill);
  return square;
}

/// Whether the two cut along the same lines, in whichever direction.
testing::AssertionResult SameCut(const TLABPolylineList& a, const TLABPolylineList& b, double tol) {
  // The Hausdorff distance takes the strokes as one set of lines and would not notice one split in
  // two, so they are counted first.
  if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " strokes against " << b.size();
  const auto lines = [&](const TLABPolylineList& paths) {
    TVPolyline2DList samples;
    // Sampling at a quarter of the tolerance keeps the error of the chords well below what is
    // being measured.
    for (const TLABPolyline& path : paths) samples.push_back(path.Sample(tol / 4));
    return TGeosShape::Lines(samples);
  };
  const double distance = lines(a).HausdorffDistance(lines(b));
  return distance <= tol ? testing::AssertionSuccess() : testing::AssertionFailure() << "apart by " << distance;
}

TEST(Compensation, AgreesWithTheBufferOfGeos) {
  TPathDice dice(11);
  for (const double size : {0.1, 50.0, 3000.0}) {
    const TLABPolyline loop = dice.Loop(size, size > 1);
    const double width = size / 100;
    for (const bool fill : {true, false}) {
      // GEOS knows only straight pieces, so the loop is sampled a thousand times finer than the
      // width it is offset by.
      const TGeosShape expected = TGeosShape::Polygon(loop.Sample(size * 1e-5)).Buffer(fill ? width : -width);
      for (const TPose& pose : Poses()) {
        SCOPED_TRACE(testing::Message() << pose.Name << ", size " << size << ", fill " << fill);
        const auto curve = TWyxCurve::FromPath(loop);
        curve->SetIsFill(fill);
        curve->SetToolCompensation(width, 1, kCompensateByFill);
        // The path is requested before the move, so one that was already worked out must not be
        // left behind in the old place.
        ASSERT_TRUE(curve->CompensationPath());
        Repose(*curve, pose);
        ASSERT_EQ(CutOf(*curve).size(), 1U);
        // Area is signed, so the ratio is 1 or -1 and also proves the direction of the cut.
        EXPECT_NEAR(CutOf(*curve)[0].Area() / expected.Area(), pose.Sense(), 2e-4);
      }
    }
  }
}

TEST(Compensation, SimpleCurvesKeepTheirClass) {
  const auto hole = New<TWyxCircle>(TPoint2D{600000, 0}, 0.005);
  hole->SetToolCompensation(0.001, 0, kCompensateByFill);
  EXPECT_NEAR(Cast<TWyxCircle>(hole->CompensationPath()).GetRadius(), 0.004, 1e-12);
  // An inward offset of 0.006 exceeds the radius of 0.005 and leaves nothing to cut, which is
  // reported as a null path.
  hole->SetToolCompensation(0.006, 0, kCompensateInwards);
  EXPECT_FALSE(hole->CompensationPath());

  // Pieces of a contour move to the side to which the whole of it would.
  const auto contour = New<TWyxLwPolyline>(TRect2D{0, 0, 600000, 1500});
  contour->ReverseDir();
  // Reversed, the contour climbs the left side first, so this piece is the top side, run from left
  // to right.
  const auto side = TWyxCurve::FromPath(contour->GetPath().SubPath(1, 2));
  // An open piece has no inside of its own. The sense of the whole contour tells it that outwards
  // is up here, to 1500 + 0.1.
  side->SetContourSense(contour->GetIsClockWise());
  side->SetToolCompensation(0.1, 0, kCompensateOutwards);
  EXPECT_TRUE(SamePoint(Cast<TWyxLine>(side->CompensationPath()).GetEndPoint(), {600000, 1500.1}));
  const auto notch = New<TWyxArc>(TArc2D{{}, 5, 0, 2});
  // The arc turns counterclockwise in a clockwise contour, so the material lies on its outer side.
  // Outwards then means towards its centre, and the radius shrinks from 5 to 4.9.
  notch->SetContourSense(true);
  notch->SetToolCompensation(0.1, 0, kCompensateOutwards);
  EXPECT_NEAR(Cast<TWyxArc>(notch->CompensationPath()).ToArc2D().Radius, 4.9, 1e-12);
}

TEST(Compensation, BothEndsOfAHoleAreCutWhenItsNeckIsNarrowerThanTheKerf) {
  // Two chambers of 10 by 10 and 20 by 10 are joined by a neck that is 0.2 high.
  const auto hole = New<TWyxLwPolyline>(TVPolyline2D{{0, 0},
                                                     {10, 0},
                                                     {10, 5},
                                                     {20, 5},
                                                     {20, 0},
                                                     {40, 0},
                                                     {40, 10},
                                                     {20, 10},
                                                     {20, 5.2},
                                                     {10, 5.2},
                                                     {10, 10},
                                                     {0, 10},
                                                     {0, 0}});
  hole->SetToolCompensation(0.5, 0, kCompensateByFill);
  const TLABPolylineList cut = CutOf(*hole);
  ASSERT_EQ(cut.size(), 2U);
  // An offset of 0.5 on either side closes the neck and leaves 9 * 9 = 81 and 19 * 9 = 171. The
  // tolerance allows for the shape around the mouth of the neck.
  EXPECT_NEAR(cut[0].Area(), 81, 0.5);
  EXPECT_NEAR(cut[1].Area(), 171, 0.5);
}

TEST(Leads, LieInTheScrapAndJoinTheContour) {
  const std::vector<TWyxLeadParam> leads{{kLineLead, 3, kPi / 2}, {kLineLead, 3, 0.3}, {kArcLead, 2, kPi / 2}};
  for (const bool fill : {true, false}) {
    for (const TWyxLeadParam& lead : leads) {
      // The starts lie on a corner, in the middle of a side and on another corner. At a corner the
      // lead has two sides to keep clear of.
      for (const double start : {0.0, 1.5, 3.0}) {
        for (const TPose& pose : Poses()) {
          SCOPED_TRACE(testing::Message()
                       << pose.Name << ", fill " << fill << ", start " << start << ", " << lead.Angle);
          const auto square = Square(fill);
          square->SetLeadParam(start, lead, lead);
          square->SetToolCompensation(0.1, 0, kCompensateByFill);
          Repose(*square, pose);
          const TLABPolyline cut = CutOf(*square).at(0);
          const TLABPolyline& contour = square->CompensationPath()->GetPath();
          const auto scrap = fill ? TPointRelation::Outside : TPointRelation::Inside;
          EXPECT_EQ(contour.RelationWithPoint(cut.StartPoint()), scrap);
          EXPECT_EQ(contour.RelationWithPoint(cut.EndPoint()), scrap);
          // At a corner the compensated start is 0.1 away along both axes, which is 0.1414 in all
          // and just within the limit.
          EXPECT_TRUE(SamePoint(cut.front().EndPoint(), square->GetPathStart(), 0.142));
          EXPECT_TRUE(SamePoint(cut.front().EndPoint(), cut[1].StartPoint()));
          // Taking one parameter off either end removes the leads. What is left is four sides of
          // 20.2 or 19.8, so the corners stay sharp; rounded ones would give 80.63 outside.
          EXPECT_NEAR(cut.SubPath(1, cut.EndParam() - 1).CurveLength(), fill ? 80.8 : 79.2, 1e-6);
          EXPECT_TRUE(square->CheckAllLeadLegal());
        }
      }
    }
  }
}

TEST(Leads, HaveTheirAngleAndAreIllegalWhenTheyReachTheMaterial) {
  const auto hole = Square(false);
  // The start is (10, 0). A line of 2 at 30 degrees begins 1.732 back and 1 up from there, and a
  // quarter arc of radius 3 ends 3 further on and 3 up.
  hole->SetLeadParam(0.5, {kLineLead, 2, kPi / 6}, {kArcLead, 3, kPi / 2});
  EXPECT_TRUE(SamePoint(CutOf(*hole)[0].StartPoint(), {10 - std::sqrt(3), 1}));
  EXPECT_TRUE(SamePoint(CutOf(*hole)[0].EndPoint(), {13, 3}));
  // A lead of 21 straight into a hole 20 wide runs through the opposite side.
  hole->SetLeadIn({kLineLead, 21, kPi / 2});
  EXPECT_FALSE(hole->CheckAllLeadLegal());
  // The same lead passes once its last value is false, so this flag takes it out of the check.
  hole->SetLeadIn({kLineLead, 21, kPi / 2, false});
  EXPECT_TRUE(hole->CheckAllLeadLegal());
  // The lead-in of a joint is checked like that of the curve.
  hole->AddMicroConnect(2.5, 1, {.LeadIn = {kLineLead, 21, kPi / 2}});
  EXPECT_FALSE(hole->CheckAllLeadLegal());
}

TEST(Joints, LeaveExactlyTheirStretchUncut) {
  struct TCase {
    const char* Name;
    double Start;
    TWyxMiconList Joints;
    std::vector<double> StrokeLengths;
  };
  // Lengths follow from the perimeter of 80. Over the seam, for example, the cut starts at 40 and
  // runs 39 to the joint at 79, the joint covers 3 and ends at 2, and 38 remain. A joint touching
  // the start leaves a single stroke, overlapping ones leave their union uncut, and a stop splits
  // the cut without a gap.
  const std::vector<TCase> cases{
      {"round a corner", 0, {{.StartParam = 0.95, .Length = 2}}, {19, 59}},
      {"over the seam", 2, {{.StartParam = 3.95, .Length = 3}}, {39, 38}},
      {"at the start", 1.5, {{.StartParam = 1.5, .Length = 1}}, {79}},
      {"over the start", 1.5, {{.StartParam = 1.45, .Length = 3}}, {77}},
      {"overlapping", 0, {{.StartParam = 1.1, .Length = 1}, {.StartParam = 1, .Length = 5}}, {20, 55}},
      {"a stop", 0, {{.StartParam = 1, .Length = 5, .Flags = 1U << TWyxMicroConnect::kStopBit}}, {20, 60}},
      {"all round", 0, {{.StartParam = 1, .Length = 500}}, {}}};
  for (const TCase& c : cases) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(testing::Message() << c.Name << ", " << pose.Name);
      const auto square = Square(true);
      square->SetPathStartParam(c.Start);
      square->AssignMiconList(c.Joints);
      Repose(*square, pose);
      TLABPolylineList cut = CutOf(*square);
      // A reversed curve cuts the same strokes in the opposite order.
      if (pose.Reversed) std::ranges::reverse(cut);
      ASSERT_EQ(cut.size(), c.StrokeLengths.size());
      for (std::size_t i = 0; i < cut.size(); ++i) EXPECT_NEAR(cut[i].CurveLength(), c.StrokeLengths[i], 1e-6);
    }
  }
}

TEST(Joints, AreHandedToPiecesByPosition) {
  const auto square = Square(true);
  square->AddMicroConnect(3.9, 9);
  // A second joint at the same parameter replaces the first, so Kind 4 and length 5 are what the
  // pieces must show.
  square->AddMicroConnect(3.9, 5, {.Kind = 4});
  const auto joints_of = [&](std::shared_ptr<TWyxCurve> piece, bool reversed = false) {
    if (reversed) piece->ReverseDir();
    piece->CopyMicroConnects(*square);
    // Copying a second time must not double the joints.
    piece->CopyMicroConnects(*square);
    std::vector<std::array<double, 3>> found;
    for (const TWyxMicroConnect& joint : piece->GetMiconList()) {
      EXPECT_EQ(joint.Kind, 4);
      const TPoint2D start = piece->EvalPoint(joint.StartParam);
      // Rounding lets the lists be compared exactly despite the arithmetic on parameters.
      found.push_back({RoundTo(start.X, 6), RoundTo(start.Y, 6), RoundTo(joint.Length, 6)});
    }
    return found;
  };
  using TFound = std::vector<std::array<double, 3>>;
  // The joint runs from (0, 2) round the corner at the origin to (3, 0), and this piece holds the
  // whole of it.
  EXPECT_EQ(joints_of(square->SubCurve(3, 1)), (TFound{{0, 2, 5}}));
  EXPECT_EQ(joints_of(square->SubCurve(0, 4)), (TFound{{0, 2, 5}}));
  // This piece starts at (1, 0), inside the joint, and gets the 2 that remain up to (3, 0).
  EXPECT_EQ(joints_of(square->SubCurve(0.05, 2)), (TFound{{1, 0, 2}}));
  // The piece starts and ends within the joint, so it gets a part at either end: 1 from (2, 0) and
  // 1 from (0, 2).
  EXPECT_EQ(joints_of(square->SubCurve(0.1, 3.95)), (TFound{{2, 0, 1}, {0, 2, 1}}));
  // In a reversed piece the joint starts at what was its end.
  EXPECT_EQ(joints_of(square->SubCurve(3, 1), true), (TFound{{3, 0, 5}}));
  // This piece starts where the joint ends and ends where it starts, and a touch of no length
  // makes no joint.
  EXPECT_EQ(joints_of(square->SubCurve(0.15, 3.9)), TFound{});
}

TEST(Joints, OnAReturnStrokeDoNotSpreadToTheWayOut) {
  const auto out_and_back = New<TWyxLwPolyline>(TVPolyline2D{{0, 0}, {10, 0}, {0, 0}, {0, 5}});
  // The joint covers the whole way back from (10, 0) to the origin. The way out lies on the same
  // points, so position alone cannot tell the two apart.
  out_and_back->AddMicroConnect(1, 10);
  const auto spliced = New<TWyxLwPolyline>(TVPolyline2D{{0, -5}, {0, 0}, {10, 0}, {0, 0}, {0, 5}});
  spliced->CopyMicroConnects(*out_and_back);
  const TLABPolylineList cut = CutOf(*spliced);
  // The first stroke keeps the way out and the second is the last side of 5.
  ASSERT_EQ(cut.size(), 2U);
  EXPECT_TRUE(SamePoint(cut[0].EndPoint(), {10, 0}));
  EXPECT_NEAR(cut[1].CurveLength(), 5, 1e-9);
}

TEST(Rings, LoopThroughTheScrapAtTheSharpCornersOfTheMaterial) {
  for (const bool fill : {true, false}) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(pose.Name);
      const auto angle = New<TWyxLwPolyline>(TVPolyline2D{{0, 0}, {20, 0}, {20, 9}, {9, 9}, {9, 20}, {0, 20}, {0, 0}});
      angle->SetIsFill(fill);
      angle->SetRingSetting(150);
      Repose(*angle, pose);
      TGeoGeometry geometry;
      angle->Draw(geometry, true);
      EXPECT_TRUE(geometry.HasRings);
      // The outline has five corners that point outwards and one that points inwards at (9, 9).
      // For a hole the material is on the other side, so that one is its sharp corner.
      EXPECT_EQ(std::ranges::count_if(geometry.Paths.at(0), &TLABSegline::IsBezier), fill ? 5 : 1);
      for (const TLABSegline& ring : geometry.Paths[0]) {
        if (!ring.IsBezier()) continue;
        EXPECT_EQ(ring.StartPoint(), ring.EndPoint());
        // A ring is a closed Bezier that leaves and returns to the corner, and a setting of 150
        // puts its middle 1.5 away.
        EXPECT_NEAR(ring.EvalPoint(0.5).DistanceTo(ring.StartPoint()), 1.5, 1e-6);
        EXPECT_NE(angle->IsIn(ring.EvalPoint(0.5)), fill);
      }
    }
  }
}

TEST(Technology, FollowsTheCurveThroughPosesAndCopies) {
  for (const auto& plain : CurvesOfEveryClass()) {
    const auto curve = CloneOf(*plain);
    GiveTechnology(*curve);
    if (curve->GetIsClosed()) curve->SetCutUpLines({{TLine2D{{5, 6}, {9, 7}}}});
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(curve->GetFilerName() + ", " + pose.Name);
      TLABPolylineList expected = CutOf(*curve);
      for (TLABPolyline& stroke : expected) stroke = pose.Of(stroke);
      // A joint keeps its length on the compensated path, measured from the end that now comes first.
      const double tol = pose.Reversed ? 0.03 : 0.005;
      const auto moved = CloneOf(*curve);
      Repose(*moved, pose);
      EXPECT_TRUE(SameCut(CutOf(*moved), expected, tol));

      // The second way round: the bare curve is moved first and gets the technology afterwards,
      // and both ways must give the same cut.
      const auto given = CloneOf(*plain);
      Repose(*given, pose);
      curve->CopyTechTo(*given, true);
      EXPECT_TRUE(SameCut(CutOf(*given), expected, 0.005));
      // Copying also takes over the direction, so a reversed pose leaves no trace here and just a
      // mirror changes the sense.
      EXPECT_EQ(given->GetIsClockWise() == curve->GetIsClockWise(), !pose.Matrix.IsMirroring());
    }
  }
}

TEST(Technology, OnAnotherContourKeepsItsShareAndFitsTheLeadInIfAsked) {
  const auto square = Square(false);
  // Parameter 1 of 4 is a quarter of the way round, which on the circle is its top at (0, 2). A
  // lead of 10 cannot fit into a hole of diameter 4 unless it is adapted.
  square->SetLeadParam(1, {kLineLead, 10, kPi / 2}, {});
  for (const bool optimize : {false, true}) {
    const auto hole = New<TWyxCircle>(Org2D, 2.0);
    square->CopyTechTo(*hole, optimize);
    EXPECT_TRUE(SamePoint(hole->GetPathStart(), {0, 2}));
    EXPECT_EQ(hole->CheckAllLeadLegal(), optimize);
  }
}

}  // namespace
}  // namespace sheetnest

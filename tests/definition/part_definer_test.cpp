/*
 * Checks how parts are found in a drawing, from loose curves through statuses and error records to
 * the finished nest part. Tests usually pass shapes through the fixture to TPartDefiner and read
 * the results it leaves. Some stop at PartsGetter, or build its output by hand, and give that to
 * TPartPolyAdapter, so that the second stage can be tried on input the first would not produce.
 * Expected areas and lengths are worked out from the geometry, which shows up lost, doubled or
 * unclosed pieces. Import and naming settings are shared, so tests change them through scoped
 * values.
 */
#include "definition/part_definer.h"

#include <random>

#include <gtest/gtest.h>

#include "definition/drawing_flaws.h"
#include "definition/part_poly_adapter.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

using TShapePtr = std::shared_ptr<TWyxShape>;

TShapePtr Line(TPoint2D from, TPoint2D to) { return New<TWyxLine>(from, to); }
TShapePtr Arc(TPoint2D center, double radius, double start, double sweep) {
  return New<TWyxArc>(TArc2D{center, radius, start, sweep});
}
TShapePtr Chain(const TVPolyline2D& points) { return New<TWyxLwPolyline>(points); }
TShapePtr Plate() { return MakeRect({0, 0, 100, 60}); }
TShapePtr Sink(TPoint2D center) { return New<TWyxCountersink>(center, 5, 2); }

// Changes the given shape itself and returns it, so a call can stand inside a list of shapes.
TShapePtr OnPort(TShapePtr shape, int port) {
  shape->SetChannelPort(port);
  return shape;
}

TShapePtr Label(const std::string& text, TPoint2D at, int port = kMarkingPort) {
  return OnPort(New<TWyxText>(text, at, 5), port);
}

// Adds up the curves the part really holds, so a contour kept twice shows as extra length even
// where the area stays right.
double CutLength(const TWyxNestPart& part) {
  double length = 0;
  for (const TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) length += curve->GetCurveLength();
  return length;
}

// Holds one document per test, which outlives the definers made in the helpers. Those definers are
// local, so their results are moved out before they go.
class PartDefiner : public testing::Test {
 protected:
  TPartDefineResults Define(const TWyxShapeList& shapes) {
    TPartDefiner definer;
    definer.GenerateNestParts(shapes, *FDocument, true);
    return std::move(definer.GetDefineResult());
  }

  // Works on the document's own model, which the definer may change: inserts in it can be exploded
  // and erased. Define hands over a bare list instead and passes true as the last argument, and
  // the two treat a mark over the edge differently.
  TPartDefineResults DefineModel(const TWyxShapeList& shapes) {
    for (const auto& shape : shapes) FDocument->GetActiveModel().GetShapes().Add(shape);
    TPartDefiner definer;
    definer.GenerateNestParts(FDocument->GetActiveModel(), *FDocument, false);
    return std::move(definer.GetDefineResult());
  }

  std::shared_ptr<TCADDocument> FDocument = New<TCADDocument>();
};

TEST_F(PartDefiner, LooseCurvesGiveAnExactOutlineAndAHole) {
  // The lines run in mixed directions and the two small arcs both start at angle 0 and sweep
  // opposite ways, so joining cannot rely on end meeting start.
  const TWyxShapeList shapes{Line({0, 0}, {40, 0}), Arc({40, 10}, 10, -kPi / 2, kPi), Line({0, 20}, {40, 20}),
                             Line({0, 0}, {0, 20}), Arc({40, 10}, 4, 0, kPi),         Arc({40, 10}, 4, 0, -kPi)};
  const TPartDefineResults results = Define(shapes);
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].FStatus, kStatusRegular);
  EXPECT_EQ(results[0].FOriShapes.size(), shapes.size());
  const TWyxNestPart& part = *results[0].FPart;
  EXPECT_EQ(part.GetDocument(), nullptr);
  ASSERT_NE(part.GetOutlineB(), nullptr);
  // A rectangle of 40 by 20 gives 800, and the half disc of radius 10 on its right side adds 50
  // pi.
  EXPECT_NEAR(std::abs(part.GetOutlineB()->GetPath().Area()), 800 + 50 * kPi, 1e-6);
  EXPECT_EQ(part.GetAccuratePolygons().front().size(), 2U);
  const TWyxShapeList order = part.GetShapes().SequenceSave();
  // The four outline curves stay separate while the two half circles become one closed hole, so
  // six shapes turn into five. The hole has to come first in the sequence.
  ASSERT_EQ(order.size(), 5U);
  EXPECT_NEAR(std::abs(Cast<TWyxCurve>(order.front()).GetPath().Area()), 16 * kPi, 1e-6);
}

TEST_F(PartDefiner, SloppyOutlinesAreCutClosedAndOnce) {
  TWyxShapeList crumbled{Chain({{0.5, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}})};
  // Ten lines of 0.05 fill the stretch from x 0 to 0.5 that the chain leaves out.
  for (int i = 0; i < 10; ++i) crumbled.push_back(Line({i * 0.05, 0}, {(i + 1) * 0.05, 0}));
  const std::pair<const char*, TWyxShapeList> cases[] = {
      {"gap", {Chain({{50.15, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}, {50, 0}})}},
      {"overshoot", {Line({0, 0}, {100.18, 0}), Chain({{100, -0.18}, {100, 60}, {0, 60}, {0, 0}})}},
      {"overlapping lines", {Line({0, 0}, {60, 0}), Chain({{40, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}})}},
      {"overrun", {Chain({{40, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}, {60, 0}})}},
      {"doubled", {Plate(), Plate(), Line({10, 0}, {30, 0})}},
      {"tiny segments", crumbled},
  };
  for (const auto& [name, shapes] : cases) {
    SCOPED_TRACE(name);
    const TPartDefineResults results = Define(shapes);
    ASSERT_EQ(results.size(), 1U);
    // A branch bit is tolerated here, as some rows leave overlapping ends; other bits would mean
    // that the outline was not closed.
    EXPECT_EQ(results[0].FStatus & ~(kStatusRegular | kStatusBranch), 0);
    // The perimeter of 100 by 60 is 320. Keeping everything in the doubled row would give 320 +
    // 320 + 20 = 660, and leaving the 0.15 gap open would give 319.85.
    EXPECT_NEAR(CutLength(*results[0].FPart), 320, 1e-6);
    EXPECT_NEAR(results[0].FPart->GetPartArea(), 6000, 1e-6);
  }
}

TEST_F(PartDefiner, HalvesThatRunEitherWayRoundTheirCornersAreCutWhole) {
  // Each half of the square overshoots the other's ends, so only the stretch between them is the outline, and its
  // middle is a corner.
  for (const int reversed : {0, 1, 2, 3}) {
    // Bit 0 turns the first half round and bit 1 the second, which covers the four combinations of
    // direction.
    SCOPED_TRACE(reversed);
    const TShapePtr first = Chain({{-0.5, 0}, {100, 0}, {100, 100.5}});
    const TShapePtr second = Chain({{100.5, 100}, {0, 100}, {0, -0.5}});
    if ((reversed & 1) != 0) first->ReverseDir();
    if ((reversed & 2) != 0) second->ReverseDir();
    const TPartDefineResults results = Define({first, second, MakeCircle({50, 50}, 10)});
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].FStatus & kIllegalStatus, 0);
    // The four overshoots of 0.5 stay in the cut, so each half is 201 long; the circle adds 20 pi.
    EXPECT_NEAR(CutLength(*results[0].FPart), 400 + 4 * 0.5 + 20 * kPi, 1e-6);
  }
}

TEST_F(PartDefiner, APieceThatLiesOnNoStretchOfItsShapeRefusesThePart) {
  const TWyxShapeList shapes{Chain({{0, 0}, {100, 0}, {100, 100}}), Chain({{100, 100}, {0, 100}, {0, 0}}),
                             MakeCircle({50, 50}, 10)};
  TPartExtends found = TPartDefiner().PartsGetter(shapes);
  ASSERT_EQ(found.size(), 1U);
  const auto outer = std::ranges::find_if(found[0].Polygons, &TPartPolygon::IsOuter);
  ASSERT_NE(outer, found[0].Polygons.end());
  // Pieces are filed under the index of their shape, so this takes those of the second chain. Its
  // legs are horizontal and vertical, and a shift of (3,-3) moves both sideways by 3, so neither
  // merely slides along itself.
  for (TVPolyline2D& piece : outer->ShapePieces.At(1)) piece.Translate({3, -3});
  TDefinePartResult result = TPartPolyAdapter(*FDocument).GenerateNestPart(found[0], shapes, false, false);
  EXPECT_NE(result.FStatus & kIllegalStatus, 0);
  EXPECT_NE(result.GetErrorRecs(*shapes[1]), nullptr);
  // The flaws have to be found from the status and records alone, once the part is gone.
  result.FreePart();
  const std::vector<TDrawingFlaw> flaws = FindDrawingFlaws({result});
  ASSERT_FALSE(flaws.empty());
  EXPECT_EQ(flaws.front().Kind, TDrawingFlaw::TKind::LeftOut);
  // The place must lie on the drawn shape; a point on the shifted piece could be 3 away.
  EXPECT_LT(Cast<TWyxCurve>(*shapes[1]).GetClosedPointTo(flaws.front().Place).Distance, 1e-6);
}

// Limits are tried from both sides. The hole near the edge has its centre 45 from the middle, so
// it reaches 49.95 of 50 and is still regular. A gap of 0.6 is a fault, whereas one of 0.15 is
// closed in the test of sloppy outlines.
TEST_F(PartDefiner, FaultsGiveTheirBitsAndRecords) {
  const struct {
    const char* Name;
    TWyxShapeList Shapes;  // The last is the culprit.
    TPartStatus Status;
    // The first two numbers give a stretch along the culprit and the third goes with the sort of
    // fault. An open chain of four points is marked at both ends, 0 and 3, while a bow tie is
    // marked from 0 to 4, over its four segments.
    TErrorRecs Records;
  } cases[] = {
      {"hole near the edge", {MakeCircle({}, 50), MakeCircle({27, 36}, 4.95)}, kStatusRegular, {}},
      {"open", {Chain({{0, 0}, {100, 0}, {100, 60}, {0, 60}})}, kStatusOpenOutline, {{0, 0, 0}, {3, 3, 0}}},
      {"almost closed",
       {Chain({{0.6, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}})},
       kStatusApproximateOutline,
       {{0, 0, 0}, {4, 4, 0}}},
      {"gap", {Chain({{100, 0}, {100, 60}, {0, 60}, {0, 0}}), Line({0.6, 0}, {100, 0})}, kStatusGap, {{0, 0, 4}}},
      {"slit", {Plate(), Line({10, 10}, {30, 10})}, kStatusOpenInner, {{0, 1, 1}}},
      {"speck", {Plate(), Line({10, 10}, {10.05, 10})}, kStatusOpenInner, {{0, 1, 1}}},
      {"line across", {Plate(), Line({50, 0}, {50, 60})}, kStatusBranch, {{0, 1, 3}}},
      {"crossing", {Plate(), MakeCircle({98, 30}, 5)}, kStatusOutlineCrossed, {{0, 1, 2}}},
      {"bow tie", {MakeLoop({{0, 0}, {60, 60}, {60, 0}, {0, 60}})}, kStatusTangledOutline, {{0, 4, 6}}},
      {"overlapping holes",
       {Plate(), MakeCircle({30, 30}, 5), MakeCircle({34, 30}, 5)},
       kStatusInnerCrossed,
       {{0, 0, 7}}},
      {"countersink", {Plate(), Sink({30, 30})}, kStatusRegular, {}},
      {"two countersinks", {Plate(), Sink({30, 30}), Sink({36, 30})}, kStatusInnerCrossed, {{0, 0, 7}}},
      {"countersink on the edge", {Plate(), Sink({98, 30})}, kStatusOutlineCrossed, {{0, 0, 2}}},
      {"mark over the edge", {Plate(), Label("LONG TEXT", {90, 30})}, kStatusOutlineCrossed, {{0, 0, 2}}},
      {"note over the edge", {Plate(), Label("LONG TEXT", {90, 30}, kNoCutPort)}, kStatusRegular, {}},
      {"mark over a hole", {Plate(), MakeCircle({30, 30}, 5), Label("TEXT", {20, 28})}, kStatusRegular, {}},
      {"cut text over a hole",
       {Plate(), MakeCircle({30, 30}, 5), Label("TEXT", {20, 28}, kFirstCutPort)},
       kStatusInnerCrossed,
       {{0, 0, 7}}},
      {"marked line", {Plate(), OnPort(Line({-5, 30}, {50, 30}), kMarkingPort)}, kStatusRegular, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TWyxShapeList shapes = test.Shapes;
    // A sound part far to the right shows that a fault stays with the part it belongs to. The
    // row's own list is left as it is, because its last shape and its size are needed below.
    shapes.push_back(MakeRect({200, 0, 210, 10}));
    const TPartDefineResults results = Define(shapes);
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].FStatus, test.Status);
    EXPECT_EQ(results[0].FOriShapes.size(), test.Shapes.size());
    const TErrorRecs* records = results[0].GetErrorRecs(*test.Shapes.back());
    // A shape without faults has no record list at all, so a null pointer is compared as an empty
    // list.
    EXPECT_EQ(records ? *records : TErrorRecs(), test.Records);
    EXPECT_EQ(results[1].FStatus, kStatusRegular);
  }
}

TEST_F(PartDefiner, ShapesOutsideEveryPart) {
  TPartDefiner definer;
  // Texts, points and countersinks do not start a part, so a drawing of nothing else gives 0.
  EXPECT_EQ(definer.DefinePart({Label("A", {}), New<TWyxPoint>(), Sink({})}, *FDocument, false), 0);
  const TWyxShapeList shapes{Plate(),
                             Label("A", {200, 0}),
                             Sink({300, 0}),
                             New<TWyxPoint>(TPoint2D{400, 0}),
                             Line({500, 0}, {500.05, 0}),
                             Line({600, 0}, {600.00005, 0})};
  // The plate and the line of 0.05 give one result apiece, the line as an open outline. The other
  // four shapes, among them the line of 0.00005, make up the number returned.
  EXPECT_EQ(definer.DefinePart(shapes, *FDocument, false), 4);
  ASSERT_EQ(definer.GetDefineResult().size(), 2U);
  EXPECT_EQ(definer.GetDefineResult()[1].FStatus, kStatusOpenOutline);
}

TEST_F(PartDefiner, APartInAHoleKeepsItsOwnMarks) {
  const auto label = Label("A", {45, 28});
  const TPartDefineResults results = Define({Plate(), MakeCircle({50, 30}, 25), MakeCircle({50, 30}, 20), label});
  ASSERT_EQ(results.size(), 2U);
  // The label lies within all three contours, but belongs to the innermost part. The first part
  // keeps just the plate and its hole.
  EXPECT_EQ(results[0].FPart->GetShapes().GetCount(), 2);
  EXPECT_TRUE(results[1].FPart->GetShapes().Contains(*label));
}

TEST_F(PartDefiner, AModelIsExplodedAndItsTextsNameTheParts) {
  // The setting is shared by the whole program, so it is put back when the test ends.
  const TScopedValue naming(CADConfig().PartText.NameFromSingleText, true);
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(Plate());
  const auto insert = block->NewInsert({0, 0}, 0);
  const auto overhanging = Label("LONG TEXT", {290, 30});
  const TPartDefineResults results = DefineModel(
      {insert, block->NewInsert({200, 0}, 0), Label("Li\r\nd", {10, 30}), Label("B", {210, 10}), overhanging});
  // Exploding happens in the model itself: the insert is erased there and its contents take its
  // place.
  EXPECT_TRUE(insert->IsErased());
  ASSERT_EQ(results.size(), 2U);
  // Line breaks are dropped from the name. The second plate holds two texts, B and the overhanging
  // one, so neither names it.
  EXPECT_EQ(results[0].FPart->GetObjectName(), "Lid");
  EXPECT_EQ(results[1].FPart->GetObjectName(), "");
  // A mark over the edge leaves this part regular and stays on its port, whereas Define reports
  // the outline as crossed. Here it comes up later, as a stray mark placed at the start of the
  // text.
  EXPECT_EQ(results[1].FStatus, kStatusRegular);
  EXPECT_EQ(overhanging->GetChannelPort(), kMarkingPort);
  const std::vector<TDrawingFlaw> flaws = FindDrawingFlaws(results);
  ASSERT_EQ(flaws.size(), 1U);
  EXPECT_EQ(flaws[0].Kind, TDrawingFlaw::TKind::StrayMark);
  EXPECT_EQ(flaws[0].Place, overhanging->GetStartPoint());
}

TEST_F(PartDefiner, FlyScansStayWhole) {
  const auto scan = [](const TWyxShapeList& shapes) {
    const auto block = New<TWyxBlock>();
    block->SetFlagBit(kFlyScanBit, true);
    for (const auto& shape : shapes) block->GetShapes().Add(shape);
    return block->NewInsert({0, 0}, 0);
  };
  // The second line runs from x 90 to 110 across the edge at 100. The scan is not taken apart, so
  // the record names the insert and not the line.
  const auto crossing = scan({Line({10, 10}, {20, 10}), Line({90, 20}, {110, 20})});
  const TPartDefineResults results = Define({Plate(), crossing, scan({Line({10, 40}, {20, 40})}),
                                             scan({Line({200, 0}, {230, 0}), Line({200, 10}, {230, 10})})});
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0].FStatus, kStatusOutlineCrossed);
  EXPECT_EQ(results[0].FErrorRecs.Keys(), std::vector<const TWyxShape*>{crossing.get()});
  // A scan that lies in no plate becomes a part of its own, with an outline covering the box round
  // its lines.
  EXPECT_EQ(results[1].FPart->GetPartType(), kMultiLayerPart);
  EXPECT_TRUE(results[1].FPart->GetOutlineB()->GetBoundBox().Equals({200, 0, 230, 10}));

  const TPartExtends found = TPartDefiner().PartsGetter({scan({})});
  ASSERT_EQ(found.size(), 1U);
  // An empty scan has no extent, so its insertion point has to stand in for it.
  EXPECT_TRUE(found[0].OutlinePoints.GetBound().Center().Equals({0, 0}));
}

TEST_F(PartDefiner, ContoursTooDeepInAFoundPartAreReported) {
  TWyxShapeList shapes;
  // The finder makes a contour inside a hole a separate part, so four nested circles, of radius 40
  // down to 10, reach the adapter only when the extend is filled in by hand. The fourth is the one
  // reported.
  TPartExtend found{.Status = kStatusRegular};
  for (int i = 0; i < 4; ++i) {
    const auto circle = MakeCircle({}, 40 - 10 * i);
    shapes.push_back(circle);
    TPartPolygon& polygon = found.Polygons.emplace_back();
    polygon.ShapePieces[i] = {circle->GetSamplePoints(0.01)};
    polygon.IsOuter = i == 0;
  }
  const TDefinePartResult result = TPartPolyAdapter(*FDocument).GenerateNestPart(found, shapes, false, false);
  EXPECT_EQ(result.FStatus, kStatusDeepNesting);
  EXPECT_EQ(result.FErrorRecs.Keys(), std::vector<const TWyxShape*>{shapes[3].get()});
}

TEST_F(PartDefiner, ClosesPolylinesWhoseEndsAlmostMeet) {
  // A bulge is the tangent of a quarter of the sweep, so pi / 8 gives a quarter circle. The
  // shortened arc starts 0.005 radians late, which on a radius of 10 leaves a gap of about 0.05.
  const double quarter = std::tan(kPi / 8);
  const TPoint2D early = TPoint2D::FromPolar(10, 0.005);
  const double shortened = std::tan((kPi / 2 - 0.005) / 4);
  const struct {
    const char* Name;
    std::vector<TLwVertex> Vertices;
    // Exact areas show that the ends are run on to their meeting point. A straight link across the
    // corner row would cut off 0.05 * 0.05 / 2 = 0.00125, far beyond the tolerance. Two segments
    // stay open however near their ends are.
    double Area;  // 0 when it is to stay open.
  } cases[] = {
      {"corner", {{{0.05, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}, {{0, 0.05}}}, 100},
      {"wide gap", {{{0.5, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}, {{0, 0}}}, 0},
      {"in line", {{{5.005, 0}}, {{10, 0}}, {{10, 10}}, {{0, 0}}, {{5, 0}}}, 50},
      {"arc and line", {{early, shortened}, {{0, 10}}, {{0, 0}}, {{9.95, 0}}}, 25 * kPi},
      {"two arcs", {{early, shortened}, {{0, 10}}, {{0, -10}, -quarter}, {{10, 0}}}, 100},
      {"two segments", {{{0, 0}, 1}, {{10, 0}, 1}, {{0.005, 0}}}, 0},
  };
  for (const auto& test : cases) {
    for (const bool reversed : {false, true}) {
      const auto polyline = New<TWyxLwPolyline>();
      polyline->SetVertices(test.Vertices, false);
      if (reversed) polyline->ReverseDir();
      {
        // The inner scope ends before the second call, so the same polyline is first left open
        // with the setting off and then tried with the setting restored.
        const TScopedValue off(CADConfig().Import.CloseGaps.Enabled, false);
        TPartDefiner().CheckClosedPolyLine({polyline});
        EXPECT_FALSE(polyline->GetClosedFlag()) << test.Name;
      }
      TPartDefiner().CheckClosedPolyLine({polyline});
      EXPECT_NEAR(polyline->GetClosedFlag() ? std::abs(polyline->GetPath().Area()) : 0, test.Area, 1e-6) << test.Name;
    }
  }
}

TEST_F(PartDefiner, AScribbleRaisesNothing) {
  std::mt19937 random(11);
  // Coordinates fall on a grid of 4 from 0 to 16, and one in four is shifted by up to 0.29. Shapes
  // therefore often meet, overlap or just miss each other.
  const auto number = [&random] { return random() % 5 * 4.0 + (random() % 4 == 0 ? random() % 30 / 100.0 : 0); };
  for (int round = 0; round < 300; ++round) {
    TWyxShapeList shapes;
    for (int i = 0; i <= round % 15; ++i) {
      std::vector<TLwVertex> vertices(2 + random() % 3);
      // About one vertex in three gets a bulge, from -1 to a little over 1, so arcs up to about a
      // half circle occur.
      for (TLwVertex& vertex : vertices) vertex = {{number(), number()}, random() % 3 == 0 ? number() / 8 - 1 : 0};
      const auto polyline = New<TWyxLwPolyline>();
      polyline->SetVertices(vertices, random() % 5 == 0);
      shapes.push_back(polyline);
    }
    for (const TDefinePartResult& result : Define(shapes)) {
      // Whatever the drawing, a regular part has no error records and a faulty one has at least
      // one. The seed is fixed, so a failing round can be repeated.
      EXPECT_EQ(result.FStatus == kStatusRegular, result.FErrorRecs.IsEmpty()) << round;
    }
  }
}

TEST_F(PartDefiner, ForcesAPartFromAnyShapes) {
  const struct {
    const char* Name;
    TWyxShapeList Shapes;
    // The contours overlap in 10 by 30, so 6000 + 900 - 300 = 6600. Plates that lie apart count
    // with the space between them, 200 by 60. A single line of 100 still gets an outline, 0.005
    // wide on average.
    double Area;
    int Type;
    // In the first row the marking line at y 90 lies off the part and is left out, so four of the
    // five shapes remain.
    int Kept;
    int OnOutline;
  } cases[] = {
      {"overlapping contours",
       {Plate(), MakeRect({90, 0, 120, 30}), MakeCircle({30, 30}, 5), OnPort(Line({0, 0}, {0, 9}), kMarkingPort),
        OnPort(Line({0, 90}, {9, 90}), kMarkingPort)},
       6600,
       0,
       4,
       2},
      {"gaps", {Chain({{0.1, 0}, {100, 0}, {100, 59.9}}), Chain({{100, 60}, {0, 60}, {0, 0}})}, 6000, 0, 2, 2},
      {"apart", {Plate(), MakeRect({150, 0, 200, 60})}, 12000, kMultiLayerPart, 2, 2},
      {"one line", {Line({0, 0}, {100, 0})}, 0.5, kMultiLayerPart, 1, 1},
  };
  const TPartPolyAdapter adapter(*FDocument);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TWyxShapes shapes;
    for (const auto& shape : test.Shapes) shapes.Add(shape);
    const auto part = adapter.GenerateNestPart(shapes, true);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPartCategory(), pcForcePart);
    EXPECT_EQ(part->GetPartType(), test.Type);
    EXPECT_NEAR(std::abs(part->GetOutlineB()->GetPath().Area()), test.Area, 0.01);
    EXPECT_EQ(part->GetShapes().GetCount(), test.Kept);
    EXPECT_EQ(std::ranges::count(part->GetShapes(), kOutlineKind, &TWyxShape::GetKind), test.OnOutline);
  }
  TWyxShapes marks;
  marks.Add(OnPort(Plate(), kMarkingPort));
  // Marks alone give no outline to force, so the result is null.
  EXPECT_EQ(adapter.GenerateNestPart(marks, true), nullptr);
}

TEST_F(PartDefiner, AnOutlineBCanBeMadeConvex) {
  TPartDefineResults results =
      Define({Chain({{0, 0}, {20, 0}, {20, 10}, {10, 10}}), Chain({{10, 10}, {10, 20}, {0, 20}, {0, 0}})});
  ASSERT_EQ(results.size(), 1U);
  results[0].SetConvexOutlineB(true);
  // The L shape covers 300, and the hull adds the triangle across its inner corner, 10 * 10 / 2 =
  // 50.
  EXPECT_NEAR(std::abs(results[0].FPart->GetOutlineB()->GetPath().Area()), 350, 1e-6);
}

}  // namespace
}  // namespace sheetnest

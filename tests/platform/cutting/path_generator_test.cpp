/*
 * Runs the path generators on parts with common edges and checks the strokes that come back: their
 * length, the ground they cover, their order, and that nothing is cut in a piece already loose.
 * Feed stands in for the search for common edges: it adds the parts one at a time and reports the
 * stretches that each shares with those before it. PathOf feeds a generator and then calls
 * Generate; status and check are read from that same generator afterwards. Layouts supplies the
 * broad test with arrangements whose shared length is known, and the other tests pin down single
 * settings.
 */
#include "platform/cutting/path_generator.h"

#include <random>

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/cutting/path_check.h"
#include "platform/geometry/shared_spans.h"
#include "platform/kernel/block.h"
#include "platform/kernel/config.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/cut_strokes.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

// Curves are compared through sampled lines, so the checks below allow twice this value, once for
// each side of the comparison.
constexpr double kSampling = 0.05;
constexpr double kGrid = 1e-4;

using TFactory = std::unique_ptr<TCoedgePathGenerator> (*)(const TCoedgeParam&);

// Gives the constructors of the different generators one common signature, so that they fit as
// plain function pointers into the table of types.
template <class Generator>
std::unique_ptr<TCoedgePathGenerator> Make(const TCoedgeParam& param) {
  return std::make_unique<Generator>(param);
}

// The two flags say which edges a type can handle. On other layouts it is expected to report
// kPathUnsuited and to fail its own check, yet still to return a path that cuts everything.
struct TType {
  const char* Name;
  TFactory Factory;
  bool TakesSlants;
  bool TakesArcs;
};

// The order matters: EachTypeHasItsOwnPattern looks up its expected strokes by the position in
// this table and treats the entries 0 and 6 on their own.
const TType kTypes[] = {{"Unicursal", Make<TUnicursalPathGenerator>, true, true},
                        {"Single", Make<TSinglePartPathGenerator>, true, true},
                        {"CType", Make<TCTypePathGenerator>, true, true},
                        {"MainAfter", Make<TSinglePathWithMainAfterForMulti>, true, true},
                        {"Ladder", Make<TLadderPath>, false, false},
                        {"OneLine", Make<TOneLinePathGenerator>, true, false},
                        {"Wave", Make<TWavePathGenerator>, true, false}};

std::shared_ptr<TWyxCurve> Rect(const TRect2D& rect) { return New<TWyxLwPolyline>(rect); }

/// The outline comes last.
std::shared_ptr<TWyxShape> Part(const TWyxShapeList& shapes, TPoint2D position = {}) {
  // The shapes are cloned into the block, so one shape can serve as the template for many parts,
  // as it does in Grid.
  const auto block = New<TWyxBlock>();
  for (const auto& shape : shapes) block->GetShapes().Add(CloneOf(*shape));
  return block->NewInsert(position, 0);
}

/// Row by row, 100 by 50 apart; each row stands further right than the one below by `stagger`.
TWyxShapeList Grid(int columns, int rows, const TWyxShapeList& shapes = {Rect({0, 0, 100, 50})}, double stagger = 0) {
  TWyxShapeList parts;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) parts.push_back(Part(shapes, {100.0 * x + stagger * y, 50.0 * y}));
  }
  return parts;
}

TGeosShape LinesOf(const TLABPolylineList& strokes) { return LinesOf(strokes, kSampling); }

/// Hands over the shapes, and what any two of them share.
void Feed(TCoedgePathGenerator& generator, const TWyxShapeList& shapes) {
  // Holds the paths of the parts handled so far. Comparing each part only with these reports a
  // common stretch once per pair and never matches a part with itself.
  TLABPolyline earlier;
  for (const auto& shape : shapes) {
    generator.AddSrcShape(shape);
    const auto* insert = As<TWyxInsert>(shape);
    // Bare lines and other shapes that are not inserts are handed over, but take no part in the
    // comparison.
    if (!insert) continue;
    TLABPolyline own;
    for (const TWyxCurve* curve : insert->GetShapes().Live<TWyxCurve>()) {
      // The comparison uses the compensated path where there is one, because with a kerf it is the
      // tool paths that coincide, not the drawn contours.
      std::ranges::copy(curve->GetCompensationPathIfExist().GetPath(), std::back_inserter(own));
    }
    for (const TLABSegline& segment : own) {
      // Sides up to 0.003 apart count as shared; the test with an offset of 0.002 relies on this.
      for (const TSharedSpan& span : SharedSpans(segment, earlier, 0.003)) {
        const TLABSegline piece = segment.SubSegment(span.From, span.To);
        // Drops stretches too short to matter, such as the touch of two corners.
        if (piece.CurveLength() < 0.1) continue;
        // The same piece stands for both sides of the common edge, and an arc has to be passed on
        // as an arc for the path to keep its exact length.
        generator.AddLineResult(piece.IsArc()
                                    ? TCoedgeResult{.Stretch = TCoedgeArcResult{piece.Arc(), piece.Arc()}}
                                    : TCoedgeResult{.Stretch = TCoedgeLineResult{piece.Line(), piece.Line()}});
      }
    }
    earlier.insert(earlier.end(), own.begin(), own.end());
  }
}

TWyxShapeList PathOf(TCoedgePathGenerator& generator, const TWyxShapeList& shapes) {
  Feed(generator, shapes);
  return generator.Generate()->GetShapes().Items();
}

TWyxShapeList PathOf(const TWyxShapeList& shapes, const TCoedgeParam& param = {},
                     TFactory factory = Make<TSinglePartPathGenerator>) {
  return PathOf(*factory(param), shapes);
}

/// No shape of the path begins, nor does a segment lie, in a region that the cuts before it have closed.
void ExpectNothingCutLoose(const TWyxShapeList& path) {
  // Collects the cuts in the order they are made. Each segment is tested before it is added, so a
  // stroke is also checked against its own earlier segments.
  TLABPolylineList done;
  for (const auto& shape : path) {
    const auto* curve = As<TWyxCurve>(shape);
    // A shape without a curve, such as a text, is represented by its start point alone, as a
    // segment of no length.
    const TLABPolyline stroke = curve ? curve->GetCompensationPathIfExist().GetPath()
                                      : TLABPolyline{TLine2D{shape->GetStartPoint(), shape->GetStartPoint()}};
    for (const TLABSegline& segment : stroke) {
      const TPoint2D point = segment.EvalPoint(0.4);
      if (!done.empty()) {
        // A point on the border of a closed region is not inside it, so the segment that closes a
        // contour passes, while one that starts in the finished piece fails.
        ASSERT_NE(LinesOf(done).Faces(kGrid).RelationWithPoint(point, 2 * kSampling), TPointRelation::Inside)
            << point.X << ", " << point.Y;
      }
      // Shapes on a port that does not cut leave the metal whole and so cannot close a region.
      if (curve && !IsUncutPort(shape->GetChannelPort())) done.push_back({segment});
    }
  }
}

/// Rectangles, squares and ells, turned by quarters, each dropped at a column until it rests on the others, so that
/// they share parts of their sides.
TSharedEdgeLayout RandomLayout(const char* name, std::uint32_t seed) {
  const TVPolyline2D kinds[] = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}},
                                {{0, 0}, {100, 0}, {100, 25}, {25, 25}, {25, 75}, {0, 75}, {0, 0}},
                                {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}}};
  // The engine's sequence is fixed by the standard, and taking remainders instead of using a
  // library distribution keeps the layouts equal on every platform.
  std::mt19937 random(seed);
  TSharedEdgeLayout layout{.Name = name};
  std::vector<TGeosShape> outlines;
  for (int i = 0; i < 16; ++i) {
    TVPolyline2D outline = kinds[random() % std::size(kinds)];
    for (auto quarters = random() % 4; quarters > 0; --quarters) {
      // A quarter turn counterclockwise: (100, 0) becomes (0, 100). Coordinates can turn negative
      // here, which the shift below makes good.
      for (TPoint2D& corner : outline) corner = {-corner.Y, corner.X};
    }
    // Moves the lower left corner of the box to one of eight columns, x = 0 to 175, at y = 0. All
    // corners stay on multiples of 25, so sides that meet do so exactly.
    const TPoint2D shift = TPoint2D{25.0 * (random() % 8), 0} - outline.GetBound().MinPoint();
    for (TPoint2D& point : outline) point = point + shift;
    const auto overlaps = [&](const TGeosShape& shape) {
      return std::ranges::any_of(outlines, [&](const auto& other) { return other.OverlapArea(shape) > 0; });
    };
    // Touching outlines have no common area, so the part stops rising as soon as it rests on
    // another or lies free.
    while (overlaps(TGeosShape::Polygon(outline))) {
      for (TPoint2D& point : outline) point.Y += 25;
    }
    const TGeosShape shape = TGeosShape::Polygon(outline);
    // Runs before the new outline joins the list, which would otherwise count its whole boundary
    // as shared with itself. Contacts at a single point add no length.
    for (const TGeosShape& other : outlines) {
      layout.SharedLength += shape.Boundary().Intersection(other.Boundary()).Length();
    }
    outlines.push_back(shape);
    layout.Parts.push_back(Part({New<TWyxLwPolyline>(outline)}));
  }
  return layout;
}

std::vector<TSharedEdgeLayout> Layouts() {
  // Drawn 0.25 inside a rectangle of 100 by 50, so that the outward compensation brings the tool
  // path back to exactly that size and neighbours share it.
  const auto kerfed = Rect({0.25, 0.25, 99.75, 49.75});
  kerfed->SetToolCompensation(0.25, 0, kCompensateOutwards);
  const auto rounded = Rect({2, 2, 98, 48});
  // Here the corners come out round with radius 2, so each common side loses 2 at both ends: 100
  // becomes 96 and 50 becomes 46.
  rounded->SetToolCompensation(2, 1, kCompensateOutwards);
  // The right end bulges outwards and the left end inwards by the same half circle of radius 25,
  // so that neighbours in a row interlock along 25 pi.
  const auto link = TWyxCurve::FromPath({TLine2D{{0, 0}, {100, 0}}, TLABSegline::FromBulge({100, 0}, {100, 50}, 1),
                                         TLine2D{{100, 50}, {0, 50}}, TLABSegline::FromBulge({0, 50}, {0, 0}, -1)});
  // Two triangles fill each cell of the grid and share its diagonal, which adds six times the
  // hypotenuse to the common sides of the cells.
  TWyxShapeList triangles = Grid(3, 2, {New<TWyxLwPolyline>(TVPolyline2D{{0, 0}, {100, 0}, {0, 50}, {0, 0}})});
  std::ranges::copy(Grid(3, 2, {New<TWyxLwPolyline>(TVPolyline2D{{100, 0}, {0, 50}, {100, 50}, {100, 0}})}),
                    std::back_inserter(triangles));
  TWyxShapeList turned = Grid(3, 3);
  for (const auto& part : turned) part->RotateBy(0.3);
  const TWyxShapeList inside{New<TWyxText>("A", TPoint2D{50, 20}), New<TWyxCircle>(TPoint2D{20, 20}, 5),
                             Rect({0, 0, 100, 50})};
  TWyxShapeList ring = Grid(3, 3, inside);
  // Takes out the middle part of the three by three. The full grid shares 6 * 50 + 6 * 100; the
  // missing part takes 2 * 50 + 2 * 100 of that with it.
  ring.erase(ring.begin() + 4);
  ring.push_back(Part({Rect({110, 60, 130, 90})}));
  TWyxShapeList framed = Grid(2, 1, {Rect({10, 10, 90, 40}), Rect({0, 0, 100, 50})});
  // The first box sits in a corner of its frame's hole and shares 20 + 20 with it, the second
  // touches nothing, and the last two share a side of 20 with each other.
  for (const TRect2D& box : {TRect2D{10, 10, 30, 30}, {50, 15, 70, 35}, {120, 15, 140, 35}, {140, 15, 160, 35}}) {
    framed.push_back(Part({New<TWyxCircle>(box.Center(), 3), Rect(box)}));
  }
  const TWyxShapeList plugged{
      Part({New<TWyxCircle>(TPoint2D{50, 25}, 20), Rect({0, 0, 100, 50})}),
      Part({New<TWyxCircle>(TPoint2D{50, 25}, 3), New<TWyxCircle>(TCircle2D{{50, 25}, 20}, 1)})};
  // The shared lengths are worked out by hand. In the grid of 4 by 3, three rows have 3 upright
  // common sides of 50 each, and four columns have 2 level ones of 100. The staggered rows are 300
  // long and shifted by 30, so each of the two pairs meets along 270.
  return {{"grid", Grid(4, 3, inside), 9 * 50 + 8 * 100},
          {"turned", turned, 6 * 50 + 6 * 100},
          {"staggered", Grid(3, 3, inside, 30), 6 * 50 + 2 * 270},
          {"triangles", triangles, 4 * 50 + 3 * 100 + 6 * std::hypot(100, 50), true},
          {"arcs", Grid(3, 2, {link}), 4 * 25 * kPi + 3 * 100, false, true},
          {"kerf", Grid(3, 2, {kerfed}), 4 * 50 + 3 * 100},
          {"rounded kerf", Grid(2, 2, {rounded}), 2 * 46 + 2 * 96},
          {"ring round a loose part", ring, 4 * 50 + 4 * 100},
          {"parts in holes", framed, 50 + 40 + 20},
          {"disc that fills a hole", plugged, 40 * kPi, false, true},
          RandomLayout("dropped parts", 3),
          RandomLayout("other dropped parts", 4)};
}

TEST(PathGenerator, EveryTypeCutsEveryStretchOnceAndNothingInALoosePiece) {
  std::mt19937 random(7);
  TCoedgeParam busy;
  busy.MainAfter = busy.UseOvercut = busy.Sort.SpreadHeat = busy.Sort.AlongRows = true;
  busy.OvercutLength = 3;
  for (TSharedEdgeLayout& layout : Layouts()) {
    for (const TCoedgeParam& param : {TCoedgeParam{}, busy}) {
      for (const TType& type : kTypes) {
        SCOPED_TRACE(testing::Message() << layout.Name << ", " << type.Name << ", " << param.MainAfter);
        const auto generator = type.Factory(param);
        const TWyxShapeList path = PathOf(*generator, layout.Parts);
        const bool suits = (type.TakesSlants || !layout.HasSlants) && (type.TakesArcs || !layout.HasArcs);
        // An unsuited type differs only in these two answers; the checks of length, coverage and
        // order below hold for it as well.
        EXPECT_EQ(generator->GetStatus(), suits ? kPathDone : kPathUnsuited);
        EXPECT_EQ(generator->Check(), suits ? kCheckPassed : kCheckFailed);
        // The exact length also shows that arcs have stayed arcs.
        EXPECT_NEAR(LengthOf(path), LengthOf(layout.Parts) - layout.SharedLength, 1e-6);
        EXPECT_LE(LinesOf(StrokesOf(path)).HausdorffDistance(LinesOf(StrokesOf(layout.Parts))), 2 * kSampling);
        ExpectNothingCutLoose(path);
      }
      // The second set of parameters, and later the next type of run, must not depend on the parts
      // arriving in rows.
      std::shuffle(layout.Parts.begin(), layout.Parts.end(), random);
    }
  }
}

TEST(PathGenerator, EachTypeHasItsOwnPattern) {
  // Strokes for a row of four parts, each 300 around, with three common sides of 50: every row of
  // numbers adds up to 4 * 300 - 3 * 50 = 1050. The first entry is empty because the single
  // strokes of type 0 are not pinned down.
  const std::vector<double> expected[] = {{},
                                          {300, 250, 250, 250},
                                          {250, 250, 250, 300},
                                          {50, 50, 50, 900},
                                          {50, 50, 50, 900},
                                          {50, 50, 50, 400, 400, 50, 50}};
  const auto lengths_of = [](const TType& type) {
    std::vector<double> lengths;
    for (const auto& shape : PathOf(Grid(4, 1), {}, type.Factory)) lengths.push_back(std::round(LengthOf({shape})));
    return lengths;
  };
  for (int i = 1; i < std::ssize(expected); ++i) EXPECT_EQ(lengths_of(kTypes[i]), expected[i]) << kTypes[i].Name;
  // Each of the three inner sides ends in two junctions where three edges meet. A stroke can begin
  // or end at only two such odd junctions, so six need at least three strokes.
  EXPECT_EQ(lengths_of(kTypes[0]).size(), 3) << "six junctions of three edges need three strokes";
  EXPECT_GE(lengths_of(kTypes[6]).front(), 3 * 50 + 2 * 100) << "one wave through all rungs";
}

TEST(PathGenerator, SidesThatLieALittleApartAreOneEdge) {
  const TWyxShapeList parts{Part({Rect({0, 0, 100, 50})}), Part({Rect({100.002, 0.002, 200, 50.002})})};
  for (const TType& type : kTypes) EXPECT_NEAR(LengthOf(PathOf(parts, {}, type.Factory)), 550, 0.02) << type.Name;
}

// The circle result is reported by hand here instead of through Feed, so this covers the path that
// takes whole circles: hole and disc measure 40 pi each, but only one of them is cut.
TEST(PathGenerator, ADiscInAHoleOfItsSizeIsCutOnce) {
  const TWyxShapeList parts{Part({New<TWyxCircle>(TPoint2D{50, 50}, 20.0), Rect({0, 0, 100, 100})}),
                            Part({New<TWyxCircle>(TPoint2D{50, 50}, 20.0)})};
  for (const TType& type : kTypes) {
    if (!type.TakesArcs) continue;
    SCOPED_TRACE(type.Name);
    const auto generator = type.Factory({});
    for (const auto& part : parts) generator->AddSrcShape(part);
    generator->AddCircleResult({.Stretch = TCoedgeCircleResult{{{50, 50}, 20}}});
    const TWyxShapeList path = generator->Generate()->GetShapes().Items();
    EXPECT_EQ(generator->Check(), kCheckPassed);
    EXPECT_NEAR(LengthOf(path), 400 + 40 * kPi, 1e-6);
  }
}

TEST(PathGenerator, LeadsAndRingsStayInTheScrap) {
  for (const int kind : {kLineLead, kArcLead}) {
    const auto outline = Rect({0, 0, 100, 50});
    const TWyxLeadParam lead{kind, 4, kPi / 2};
    // Position 1.5 is the middle of the right side, which is a common edge for every part but the
    // last of a row, so the lead cannot simply stay where it is.
    outline->SetLeadParam(1.5, lead, lead);
    outline->SetRingSetting(kind == kArcLead ? 300 : 0);
    outline->AddMicroConnect(2.5, 1, {.LeadIn = lead});
    // The full area of the three by two parts, drawn in slightly so that cuts along its border do
    // not count as inside.
    const TGeosShape material = TGeosShape::Polygon(TVPolyline2D::FromRect({0, 0, 300, 100})).Buffer(-0.01);
    for (const TType& type : kTypes) {
      SCOPED_TRACE(type.Name);
      const TWyxShapeList path = PathOf(Grid(3, 2, {outline}), {}, type.Factory);
      const TGeosShape edges = LinesOf(StrokesOf(Grid(3, 2))).Buffer(0.01);
      EXPECT_TRUE(LinesOf(StrokesOf(path)).Intersection(material).Difference(edges).IsEmpty());
      // Guards the check above, which a path that had lost all its leads would pass as well.
      EXPECT_TRUE(
          std::ranges::any_of(path, [](const auto& cut) { return As<TWyxCurve>(cut)->GetLeadIn().IsActive(); }));
    }
    EXPECT_EQ(As<TWyxCurve>(PathOf(Grid(2, 1, {outline})).front())->GetLeadIn(), lead) << "moved off the shared edge";
  }
}

TEST(PathGenerator, DroppedLeadsGiveWayToFastPiercing) {
  const auto outline = Rect({0, 0, 100, 50});
  outline->SetLeadIn({kLineLead, 4, kPi / 2});
  const TWyxShapeList path = PathOf(Grid(2, 1, {outline}), {.DropLeads = true});
  EXPECT_NEAR(LengthOf(path), 550, 1e-9);
  // The first stroke goes round a whole part in uncut metal; the second is open, 250 long, and
  // ends at the side already cut.
  EXPECT_FALSE(path[0]->GetFastPierce());
  EXPECT_TRUE(path[1]->GetFastPierce());
  const TScopedValue off(CADConfig().Coedge.NoFastPierce, true);
  EXPECT_FALSE(PathOf(Grid(2, 1))[1]->GetFastPierce());
}

TEST(PathGenerator, JointsOfBothSidesAndPortsCarryOver) {
  const auto left = Rect({0, 0, 100, 50});
  // A position is the number of the side plus the fraction along it, and the joint runs on from
  // there: 1.2 lies at y = 10 on the right side, so the gap spans 10 to 12. At 3.98 it starts 1
  // before the lower left corner and runs 1 past it.
  left->AddMicroConnect(1.2, 2);
  left->AddMicroConnect(3.98, 2);
  const auto right = Rect({100, 0, 200, 50});
  // This side runs downwards, so 3.2 lies at y = 40 and the gap reaches 37, with its middle at
  // 38.5. Together the joints take 2 + 2 + 3 = 7 off the cuts.
  right->AddMicroConnect(3.2, 3);
  right->SetChannelPort(2);
  const TWyxShapeList parts{Part({left}), Part({right})};
  for (const TType& type : kTypes) {
    SCOPED_TRACE(type.Name);
    const TWyxShapeList path = PathOf(parts, {}, type.Factory);
    EXPECT_NEAR(LengthOf(path), 550 - 7, 1e-6);
    const TGeosShape cuts = LinesOf(StrokesOf(path));
    EXPECT_NEAR(cuts.Distance(TGeosShape::Point({100, 11})), 1, 1e-6);
    EXPECT_NEAR(cuts.Distance(TGeosShape::Point({100, 38.5})), 1.5, 1e-6);
    EXPECT_NEAR(cuts.Distance(TGeosShape::Point({0, 0})), 1, 1e-6);
    for (const auto& shape : path) {
      const TRect2D box = shape->GetBoundBox();
      // No stroke may mix the ports, even in types that like long strokes. The common edge at x =
      // 100 may go to either side, hence the margin of 1.
      EXPECT_TRUE(shape->GetChannelPort() == 2 ? box.XMin > 99 : box.XMax < 101);
    }
  }
}

TEST(PathGenerator, KeepsThePocketThatTheKerfPartsFromAnOutline) {
  // A chamber behind a slot that is narrower than the kerf.
  const auto outline = New<TWyxLwPolyline>(TVPolyline2D{{1, 1},
                                                        {99, 1},
                                                        {99, 49},
                                                        {50.5, 49},
                                                        {50.5, 40},
                                                        {60, 40},
                                                        {60, 20},
                                                        {40, 20},
                                                        {40, 40},
                                                        {49.5, 40},
                                                        {49.5, 49},
                                                        {1, 49},
                                                        {1, 1}});
  outline->SetToolCompensation(1, 0, kCompensateOutwards);
  const TWyxShapeList parts = Grid(2, 1, {outline});
  // Compensation by 1 closes the slot of width 1, so each part has two separate contours: its
  // outside and the chamber.
  ASSERT_EQ(StrokesOf(parts).size(), 4);
  const TWyxShapeList path = PathOf(parts);
  EXPECT_NEAR(LengthOf(path), LengthOf(parts) - 50, 1e-6);
  ExpectNothingCutLoose(path);
}

// Only the pair shares an edge, so only its two places trade parts when the order is reversed; the
// lines and the lone part of 20 stay in between.
TEST(PathGenerator, LooseShapesAndLonePartsKeepTheirPlaces) {
  const TWyxShapeList pair = Grid(2, 1);
  const TWyxShapeList shapes{New<TWyxLine>(TPoint2D{0, 80}, TPoint2D{10, 80}), pair[0], Part({Rect({0, 200, 5, 205})}),
                             pair[1], New<TWyxLine>(TPoint2D{0, 90}, TPoint2D{30, 90})};
  std::vector<double> lengths;
  for (const auto& shape : PathOf(shapes, {.ReverseOrder = true})) lengths.push_back(std::round(LengthOf({shape})));
  EXPECT_THAT(lengths, ElementsAre(10, 300, 20, 250, 30));
}

TEST(PathGenerator, SettingsDecideTheOrderOfTheParts) {
  const TWyxShapeList parts = Grid(3, 2);
  const auto order_of = [&](TCoedgePathGenerator&& generator) {
    TWyxShapeList shapes = PathOf(generator, parts);
    // Replaces the strokes in the list by the source parts in the order of cutting; each digit is
    // then the part's index, 0 to 2 in the lower row and 3 to 5 in the upper.
    generator.ReSetSrcShapeList(shapes);
    std::string order;
    for (const auto& shape : shapes) order += std::to_string(std::ranges::find(parts, shape) - parts.begin());
    return order;
  };
  // The right edge of the plate is 5 away from parts 2 and 5, within the distance of 10, while the
  // other edges are 100 away. That is why these two come first in the last case.
  const TVPolyline2D plate = TVPolyline2D::FromRect({-100, -100, 305, 200});
  const std::pair<TCoedgeParam, const char*> cases[] = {
      {{}, "012345"},
      {{.ReverseOrder = true}, "543210"},
      {{.HomePoint = {300, 100}, .UseHomePoint = true}, "521430"},
      {{.UseHomePoint = true, .Sort = {.AlongRows = true}}, "012543"},
      {{.Sort = {.SpreadHeat = true}}, "023154"},
      {{.EdgeFirst = true, .EdgeFirstDistance = 10, .PlateOutline = plate}, "250134"}};
  for (const auto& [param, expected] : cases) EXPECT_EQ(order_of(TSinglePartPathGenerator(param)), expected);

  TSinglePartPathGenerator typed(TCoedgeParam{});
  // Gives types to the first two parts only: those without an entry are cut first, then part 1
  // with type 1, then part 0 with type 2.
  const std::vector<int> types{2, 1};
  typed.AddSrcShapeInfo(&types);
  EXPECT_EQ(order_of(std::move(typed)), "234510");
  TSinglePathWithMainAfterForMulti beside(TCoedgeParam{});
  // The area already cut borders on the top of part 4, which therefore comes first.
  const TVHPolygon cut_out{TVPolyline2D::FromRect({120, 100, 180, 150})};
  beside.SetCuttedPolygon(&cut_out);
  EXPECT_EQ(order_of(std::move(beside)), "401235");
}

TEST(PathGenerator, AnOvercutIsTakenOffTheLaterStroke) {
  const TWyxShapeList row = PathOf(Grid(4, 1), {.UseOvercut = true, .OvercutLength = 3}, Make<TOneLinePathGenerator>);
  // One long side grows from 400 to 403 while the total stays at 1050, so the extra 3 must be
  // missing from another stroke.
  EXPECT_TRUE(std::ranges::any_of(row, [](const auto& shape) { return FloatEquals(LengthOf({shape}), 403); }));
  EXPECT_NEAR(LengthOf(row), 1050, 1e-9);
}

TEST(PathCheck, FindsWhatIsMissedOrCutTwice) {
  const TWyxShapeList parts = Grid(2, 1);
  TWyxShapeList path = PathOf(parts);
  EXPECT_TRUE(CutsEveryContourOnce(parts, path));
  EXPECT_FALSE(CutsEveryContourOnce(parts, {path[0]}));
  // A single unit of the common edge cut a second time is enough to fail.
  path.push_back(New<TWyxLine>(TPoint2D{100, 20}, TPoint2D{100, 21}));
  EXPECT_FALSE(CutsEveryContourOnce(parts, path));

  TSinglePartChecker empty(TCoedgeParam{});
  EXPECT_TRUE(empty.Generate()->GetShapes().IsEmpty());
  EXPECT_EQ(empty.GetStatus(), kPathFailed);
  EXPECT_EQ(empty.Check(), kCheckFailed);
}

}  // namespace
}  // namespace sheetnest

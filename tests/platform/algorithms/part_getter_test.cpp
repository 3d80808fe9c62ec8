/*
 * Checks how loose lines of a drawing are joined into parts, each with an outline, the polygons
 * within it and a status for what is wrong. The first test runs a table of small drawings in
 * several orientations and compares status and polygon count. The second throws random scribbles
 * at the same search and adds up the lengths of the pieces found, using the source numbers that
 * Find hands out.
 */
#include "platform/algorithms/part_getter.h"

#include <random>

#include <gtest/gtest.h>

#include "platform/geometry/path.h"
#include "support/crossing_saw.h"

namespace sheetnest {
namespace {

TVPolyline2D Box(double left, double bottom, double right, double top) {
  return TVPolyline2D::FromRect({left, bottom, right, top});
}

TVPolyline2D Ring(TPoint2D center, double radius, double seam = 0) {
  // Rings with different seams start at different angles, so equal or touching circles do not
  // share their sample points.
  return TLABPolyline{TArc2D{center, radius, seam, kTwoPi}}.Sample(0.01);
}

/// Every segment on its own, every other one reversed.
TVPolyline2DList Loose(const TVPolyline2D& polyline) {
  TVPolyline2DList lines;
  // For odd segments the two indices swap: segment 1 runs from point 2 to point 1. The search can
  // rely neither on order nor on direction.
  for (int i = 0; i < polyline.LineCount(); ++i) lines.push_back({polyline[i + i % 2], polyline[i + 1 - i % 2]});
  return lines;
}

TVPolyline2DList operator+(TVPolyline2DList first, const TVPolyline2DList& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// A strip whose top is toothed, and whose bottom overshoots its right side by a slip of the pen.
TVPolyline2D ToothedStripWithSlip(int teeth) {
  // The bottom runs 0.1 past the corner and comes back from 0.1 below, which leaves a tiny loop
  // where the right side crosses it.
  TVPolyline2D loop{{0, 0}, {teeth * 2 + 0.1, 0}, {teeth * 2.0, -0.1}};
  for (int i = teeth; i >= 0; --i) loop.push_back({i * 2.0, 30.0 + i % 2 * 5});
  loop.push_back({0, 0});
  return loop;
}

TPartExtends Find(const TVPolyline2DList& drawing, const TMatrix2D& matrix = {}) {
  TSourcePolylines sources;
  for (TVPolyline2D polyline : drawing) {
    polyline.Transform(matrix);
    // The count before adding becomes the source's number, so it equals the index in the drawing.
    // The scribble test depends on this to look up lengths.
    sources.Add(sources.Count(), {polyline});
  }
  return TPartGetter::GetParts(sources);
}

/// Of each part, its status and the number of its polygons.
using TSummary = std::vector<std::pair<int, int>>;

TEST(PartGetter, JudgesDrawingsHoweverTheyAreTurned) {
  using L = TVPolyline2DList;
  // Many of the cases below vary this plate and hole. A regular part counts its outline and its
  // holes, so the island case gives two parts of two polygons: the plate with its hole, and the
  // ring of 6 with the ring of 2 inside it.
  const TVPolyline2D plate = Box(0, 0, 100, 60);
  const TVPolyline2D hole = Ring({30, 30}, 10);
  const struct {
    const char* Name;
    L Drawing;
    // Small slips are forgiven and larger ones reported. A gap of 0.15 and overshoots of 0.18
    // still give a regular part, whereas gaps of 0.5 give kStatusGap and overshoots of 0.6
    // kStatusBranch. Closed outlines only 0.15 apart must nevertheless remain two parts. Status
    // values are flags and can be combined, as for the line far beyond the plate.
    TSummary Parts;
  } cases[] = {
      {"loose outline and hole", Loose(plate) + Loose(Box(10, 10, 20, 20)), {{kStatusRegular, 2}}},
      {"island", {plate, hole, Ring({30, 30}, 6), Ring({30, 30}, 2)}, {{kStatusRegular, 2}, {kStatusRegular, 2}}},
      {"tangent contours", {Ring({0, 0}, 50, 0.3), Ring({40, 0}, 10, 1), Ring({20, 0}, 10, 2)}, {{kStatusRegular, 3}}},
      {"abutting parts", {plate, Box(100, 0, 150, 60)}, {{kStatusRegular, 1}, {kStatusRegular, 1}}},
      {"loose parts closer than the reach",
       Loose(plate) + Loose(Box(100.15, 0, 150, 60)),
       {{kStatusRegular, 1}, {kStatusRegular, 1}}},
      {"loose parts corner to corner",
       Loose(plate) + Loose(Box(100, 60, 150, 90)),
       {{kStatusRegular, 1}, {kStatusRegular, 1}}},
      {"gap and overshoot",
       {{{0.15, 0}, {100.18, 0}}, {{100, -0.18}, {100, 60}, {0, 60}, {0, 0}}},
       {{kStatusRegular, 1}}},
      {"crossed corners",
       {{{-0.6, 0}, {100, 0}, {100, 60.6}}, {{100.6, 60}, {0, 60}, {0, -0.6}}},
       {{kStatusBranch, 3}}},
      {"line across", {plate, {{50, -3}, {50, 63}}}, {{kStatusBranch, 2}}},
      {"diagonals", Loose(plate) + L{{{0, 0}, {100, 60}}, {{100, 0}, {0, 60}}}, {{kStatusBranch, 3}}},
      {"hole tied to the outline",
       Loose(plate) + Loose(Box(10, 10, 20, 20)) + L{{{0, 0}, {10, 10}}},
       {{kStatusBranch, 3}}},
      {"slit", {plate, {{20, 20}, {40, 20}}}, {{kStatusOpenInner, 2}}},
      {"line far beyond",
       {plate, {{-200, 30}, {300, 30}}},
       {{kStatusRegular, 1}, {kStatusOpenOutline | kStatusNoArea, 1}}},
      {"doubled outline", {plate, plate, hole}, {{kStatusBranch, 3}}},
      {"doubled hole", {plate, hole, Ring({30, 30}, 10, 1)}, {{kStatusInnerCrossed, 3}}},
      {"hole across the edge", {plate, Ring({95, 30}, 10)}, {{kStatusOutlineCrossed, 2}}},
      {"bow tie", {{{0, 0}, {60, 60}, {60, 0}, {0, 60}, {0, 0}}}, {{kStatusTangledOutline, 1}}},
      {"slip at a corner", {{{0, 0}, {60.1, 0}, {60, -0.1}, {60, 60}, {0, 60}, {0, 0}}}, {{kStatusRegular, 1}}},
      {"saw that crosses itself", {CrossingSaw(600)}, {{kStatusTangledOutline, 1}}},
      {"slip at a corner of a toothed strip", {ToothedStripWithSlip(700)}, {{kStatusRegular, 1}}},
      {"side missing", {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}, hole}, {{kStatusOpenOutline, 2}}},
      {"two gaps",
       {{{0.5, 0}, {100, 0}, {100, 59.5}}, {{100, 60}, {0, 60}, {0, 0}}, hole, Box(200, 0, 210, 10)},
       {{kStatusGap, 2}, {kStatusRegular, 1}}},
  };
  for (const auto& test : cases) {
    // Turning makes the coordinates uneven, and mirroring reverses the direction of the loops.
    // Neither may change the verdict.
    for (const TMatrix2D& matrix : {TMatrix2D(), TMatrix2D().Rotate(2.1), TMatrix2D().Scale(-1, 1).Rotate(0.4)}) {
      TSummary found;
      for (const TPartExtend& part : Find(test.Drawing, matrix)) found.emplace_back(part.Status, part.Polygons.size());
      EXPECT_EQ(found, test.Parts) << test.Name;
    }
  }
}

TEST(PartGetter, LosesAndRepeatsNothingOfAScribble) {
  std::mt19937 random(5);
  const auto point = [&random] {
    // Coordinates fall on a coarse grid of 3, so that lines often share points. One in four is
    // moved by up to 0.29, which yields near misses as well as exact meetings.
    const auto coordinate = [&random] { return random() % 6 * 3.0 + (random() % 4 == 0 ? random() % 30 / 100.0 : 0); };
    return TPoint2D{coordinate(), coordinate()};
  };
  for (int round = 0; round < 400; ++round) {
    // The drawings grow from 1 to 25 lines and then start again, each line having two to four
    // points before it may be closed.
    TVPolyline2DList drawing(1 + round % 25);
    for (TVPolyline2D& polyline : drawing) {
      for (std::size_t count = 2 + random() % 3; count > 0; --count) polyline.push_back(point());
      if (random() % 5 == 0) polyline.Close();
    }
    std::vector<double> lengths(drawing.size());
    for (const TPartExtend& part : Find(drawing)) {
      for (const TPartPolygon& polygon : part.Polygons) {
        for (const auto& [source, pieces] : polygon.ShapePieces) {
          // Pieces of one source may be spread over several polygons and parts, so they are summed
          // under its number.
          for (const TVPolyline2D& piece : pieces) lengths[source] += piece.Length();
        }
      }
    }
    // A piece left out makes the sum too short, and one used twice too long. Bridging a gap must
    // not alter it either, as only the drawn length counts.
    for (std::size_t i = 0; i < drawing.size(); ++i) ASSERT_NEAR(lengths[i], drawing[i].Length(), 1e-6) << round;
  }
}

}  // namespace
}  // namespace sheetnest

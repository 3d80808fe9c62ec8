// Holes as drawings bring them: closed shapes that touch each other or the outline, and circles drawn in pieces that
// overlap a little, each drawing also reversed and mirrored by the block that holds it. GEOS reads the contours
// that were meant, and says what the parts must be.

#include <functional>

#include <gtest/gtest.h>

#include "definition/drawing_flaws.h"
#include "definition/drawing_preparation.h"
#include "definition/part_definer.h"
#include "model/parts/nest_part.h"
#include "platform/kernel/document.h"
#include "platform/kernel/lw_polyline.h"
#include "support/geos_oracle.h"
#include "support/random_outlines.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

constexpr double kSampling = 0.01;
/// How far a cut may lie from what was drawn, and how much longer it may be: the pieces of a circle that run over
/// each other by less than the part getter joins are cut to meet.
constexpr double kCutSlack = 0.1;
/// What a part's area may lose where its contours are sampled, for each millimetre of them.
constexpr double kAreaPerLength = 0.05;

struct TDrawing {
  TWyxShapeList Shapes;
  TVPolyline2DList Contours;  ///< The outline, then the holes, as they are meant.
};

class THoleDrawer {
 public:
  explicit THoleDrawer(unsigned seed) : FRandom(seed) {}

  /// Rectangles in a row, each sharing a stretch of its left side with the one before, or standing off it.
  TDrawing InARow(int count, bool apart) {
    TDrawing drawing = Outline();
    double left = FRandom.Between(20, 60);
    double bottom = 80;
    double height = FRandom.Between(20, 40);
    for (int i = 0; i < count; ++i) {
      const double width = FRandom.Between(15, 40);
      Hole({left, bottom, left + width, bottom + height}, drawing);
      left += width + (apart ? FRandom.Between(0.5, 3) : 0);
      // Sharing at least a few millimetres, up to a whole side.
      const double next_height = FRandom.Between(20, 40);
      if (FRandom.Between(0, 1) > 0.3) bottom = FRandom.Between(bottom - next_height + 3, bottom + height - 3);
      height = next_height;
    }
    return drawing;
  }

  /// A rectangle with one side on a side of the outline.
  TDrawing OnTheEdge() {
    TDrawing drawing = Outline();
    const double width = FRandom.Between(10, 50);
    const double height = FRandom.Between(10, 40);
    const double along = FRandom.Between(10, 100);
    const TRect2D sides[] = {{along, 0, along + width, height},
                             {along, kHeight - height, along + width, kHeight},
                             {0, along / 2, width, along / 2 + height},
                             {kWidth - width, along / 2, kWidth, along / 2 + height}};
    Hole(sides[static_cast<int>(FRandom.Between(0, 3.999))], drawing);
    return drawing;
  }

  /// Two rectangles that cross, which no part can have as holes.
  TDrawing Crossing() {
    TDrawing drawing = Outline();
    const TPoint2D corner{FRandom.Between(20, 60), FRandom.Between(20, 40)};
    Hole({corner.X, corner.Y, corner.X + 40, corner.Y + 30}, drawing);
    const TPoint2D inside = corner + TPoint2D{FRandom.Between(5, 35), FRandom.Between(5, 25)};
    Hole({inside.X, inside.Y, inside.X + 40, inside.Y + 30}, drawing);
    return drawing;
  }

  /// A round hole drawn as three polylines of arcs, the second of which begins between `least` and `most` back along
  /// the first.
  TDrawing RoundInPieces(double least, double most) {
    TDrawing drawing = Outline();
    const double overlap = FRandom.Between(least, most);
    const double radius = FRandom.Between(8, 25);
    const TPoint2D center{FRandom.Between(40, 160), FRandom.Between(30, 70)};
    drawing.Contours.push_back(
        TLABPolyline{TLABSegline::FromBulge(center + TPoint2D{radius, 0}, center - TPoint2D{radius, 0}, 1),
                     TLABSegline::FromBulge(center - TPoint2D{radius, 0}, center + TPoint2D{radius, 0}, 1)}
            .Sample(kSampling));
    const double first = FRandom.Between(0, kTwoPi);
    const double second = first + FRandom.Between(1.5, 2.5);
    const double third = second + FRandom.Between(1.5, 2.5);
    const double back = overlap / radius;
    for (const auto& [from, to] : {std::pair{first, second}, {second - back, third}, {third, first + kTwoPi}}) {
      TLABPolyline arcs;
      const int count = 1 + static_cast<int>(FRandom.Between(0, 2.999));
      for (int i = 0; i < count; ++i) {
        const double start = from + (to - from) * i / count;
        const double end = from + (to - from) * (i + 1) / count;
        arcs.push_back(TLABSegline::FromBulge(center + TPoint2D::FromPolar(radius, start),
                                              center + TPoint2D::FromPolar(radius, end), std::tan((end - start) / 4)));
      }
      auto piece = New<TWyxLwPolyline>(arcs);
      if (FRandom.Between(0, 1) < 0.5) piece->ReverseDir();
      drawing.Shapes.push_back(std::move(piece));
    }
    return drawing;
  }

 private:
  static constexpr double kWidth = 200;
  static constexpr double kHeight = 200;

  static TDrawing Outline() {
    TDrawing drawing;
    Hole({0, 0, kWidth, kHeight}, drawing);
    return drawing;
  }

  static void Hole(const TRect2D& rect, TDrawing& drawing) {
    drawing.Shapes.push_back(MakeRect(rect));
    drawing.Contours.push_back(Cast<TWyxCurve>(*drawing.Shapes.back()).GetSamplePoints(kSampling));
  }

  TRandomOutlines FRandom;
};

/// What GEOS reads in the contours that were meant.
struct TReading {
  bool Sound = false;  ///< No stretch of two contours is one, and no holes overlap.
  int Holes = 0;
  double Area = 0;
  double Length = 0;
};

TReading Read(const TVPolyline2DList& contours) {
  const TGeosShape lines = TGeosShape::Lines(contours);
  const TGeosShape outline = TGeosShape::Polygon(contours.front());
  double holes_area = 0;
  bool inside = true;
  for (std::size_t i = 1; i < contours.size(); ++i) {
    const TGeosShape hole = TGeosShape::Polygon(contours[i]);
    holes_area += hole.Area();
    inside &= outline.Covers(hole);
  }
  TReading reading;
  reading.Holes = static_cast<int>(lines.Faces().front().size()) - 1;
  reading.Area = TGeosShape::Region(contours).Area();
  reading.Length = lines.UnionLength();
  const bool once = lines.Length() - reading.Length < kSampling;
  reading.Sound = once && inside && std::abs(reading.Area - (outline.Area() - holes_area)) < 1e-6 * outline.Area();
  return reading;
}

/// The drawing as a block, inserted so; answers the contours where the insert puts them.
TVPolyline2DList InsertAndExplode(const TDrawing& drawing, TCADDocument& document, bool reversed, double x_scale,
                                  double y_scale) {
  auto block = New<TWyxBlock>();
  for (const auto& shape : drawing.Shapes) {
    auto copy = CloneOf(*shape);
    if (reversed) Cast<TWyxCurve>(*copy).ReverseDir();
    block->GetShapes().Add(std::move(copy));
  }
  document.GetBlocks().Add(block);
  const auto insert = block->NewInsert({500, 300}, 0.3, x_scale, y_scale);
  document.GetActiveModel().GetShapes().Add(insert);
  TVPolyline2DList contours = drawing.Contours;
  for (TVPolyline2D& contour : contours) contour.Transform(insert->GetBlockTransform());
  ExplodeInserts(document.GetActiveModel());
  return contours;
}

TEST(DrawnHoles, AreCutOnceOrTheirPartIsRefusedWithAPlace) {
  const struct {
    const char* Name;
    std::function<TDrawing(THoleDrawer&)> Draw;
  } layouts[] = {
      {"two side by side", [](THoleDrawer& drawer) { return drawer.InARow(2, false); }},
      {"three in a row", [](THoleDrawer& drawer) { return drawer.InARow(3, false); }},
      {"three apart", [](THoleDrawer& drawer) { return drawer.InARow(3, true); }},
      {"on the outline's edge", [](THoleDrawer& drawer) { return drawer.OnTheEdge(); }},
      {"crossing", [](THoleDrawer& drawer) { return drawer.Crossing(); }},
      {"round, pieces meeting", [](THoleDrawer& drawer) { return drawer.RoundInPieces(0, 0); }},
      {"round, pieces overlapping less than they are joined",
       [](THoleDrawer& drawer) { return drawer.RoundInPieces(0.02, 0.18); }},
      {"round, pieces overlapping about as far as they are joined",
       [](THoleDrawer& drawer) { return drawer.RoundInPieces(0.18, 0.4); }},
      {"round, pieces overlapping further", [](THoleDrawer& drawer) { return drawer.RoundInPieces(0.4, 1); }},
  };
  const struct {
    const char* Name;
    bool Reversed;
    double XScale;
    double YScale;
  } ways[] = {{"as drawn", false, 1, 1},
              {"reversed", true, 1, 1},
              {"mirrored", false, -1, 1},
              {"mirrored and reversed", true, 1, -1}};
  for (const auto& layout : layouts) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      THoleDrawer drawer(seed);
      const TDrawing drawing = layout.Draw(drawer);
      for (const auto& way : ways) {
        SCOPED_TRACE(testing::Message() << layout.Name << ", seed " << seed << ", " << way.Name);
        const auto document = New<TCADDocument>();
        const TVPolyline2DList contours = InsertAndExplode(drawing, *document, way.Reversed, way.XScale, way.YScale);
        const TReading reading = Read(contours);
        TPartDefiner definer;
        definer.GenerateNestParts(document->GetActiveModel(), *document, false);
        TPartDefineResults& results = definer.GetDefineResult();
        EXPECT_EQ(results.size(), 1U);
        if (results.size() != 1) continue;
        TDefinePartResult& result = results.front();
        const TGeosShape drawn = TGeosShape::Lines(contours);
        if (!reading.Sound) {
          EXPECT_NE(result.FStatus & kIllegalStatus, 0) << "a stretch is cut twice, or a hole lies in another";
          result.FreePart();
          const std::vector<TDrawingFlaw> flaws = FindDrawingFlaws(results);
          EXPECT_TRUE(!flaws.empty() && drawn.Distance(TGeosShape::Point(flaws.front().Place)) < kCutSlack)
              << "the place is not named";
          continue;
        }
        EXPECT_EQ(result.FStatus & kIllegalStatus, 0);
        if (!result.FPart || result.FPart->GetAccuratePolygons().size() != 1) {
          ADD_FAILURE() << "no part of one outline";
          continue;
        }
        const TWyxNestPart& part = *result.FPart;
        EXPECT_EQ(std::ssize(part.GetAccuratePolygons().front()) - 1, reading.Holes);
        EXPECT_NEAR(part.GetPartArea(), reading.Area, kAreaPerLength * reading.Length);
        TVPolyline2DList cuts;
        double cut_length = 0;
        for (const TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) {
          cuts.push_back(curve->GetSamplePoints(kSampling));
          cut_length += curve->GetCurveLength();
        }
        const TGeosShape cut = TGeosShape::Lines(cuts);
        EXPECT_TRUE(cut.Covers(drawn, kCutSlack)) << "a stretch of the drawing is not cut";
        EXPECT_TRUE(drawn.Covers(cut, kCutSlack)) << "a cut runs where nothing was drawn";
        EXPECT_LT(cut_length, reading.Length + kCutSlack) << "a stretch is cut twice";
      }
    }
  }
}

}  // namespace
}  // namespace sheetnest

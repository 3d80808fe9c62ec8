#include "platform/algorithms/loop_bands.h"

#include <gtest/gtest.h>

#include "platform/algorithms/clipping.h"
#include "support/crossing_saw.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

/// How often the loop runs around the point, counter-clockwise counting up.
int WindingAround(const TVPolyline2D& loop, TPoint2D point) {
  int winding = 0;
  for (int i = 0; i < loop.LineCount(); ++i) {
    const TPoint2D from = loop[i];
    const TPoint2D to = loop[i + 1];
    const double side = (to - from).CrossMul(point - from);
    if (from.Y <= point.Y && to.Y > point.Y && side > 0) ++winding;
    if (from.Y > point.Y && to.Y <= point.Y && side < 0) --winding;
  }
  return winding;
}

/// A scribble of short strokes that crosses itself everywhere on its way along the x axis, and one long way back.
TVPolyline2D Scribble(TRandomOutlines& random, int corners) {
  TVPolyline2D loop;
  for (int i = 0; i < corners; ++i) loop.push_back({i + random.Between(-30, 30), random.Between(0, 40)});
  loop.push_back(loop.front());
  return loop;
}

TEST(LoopBands, WindAroundEveryPointInsideThemAsTheLoopDoes) {
  TRandomOutlines random(3);
  for (const int corners : {300, 1500}) {
    const TVPolyline2D loop = Scribble(random, corners);
    for (const double overlap : {0.0, 0.3, 25.0}) {
      const TVPolyline2DList bands = SplitIntoBands(loop, overlap);
      ASSERT_GT(bands.size(), 1U) << corners;
      for (const TVPolyline2D& band : bands) {
        const TRect2D box = band.GetBound();
        for (int probe = 0; probe < 200; ++probe) {
          const TPoint2D point{random.Between(box.XMin, box.XMax), random.Between(-1, 41)};
          ASSERT_EQ(WindingAround(band, point), WindingAround(loop, point)) << corners << " " << overlap;
        }
      }
    }
  }
}

TEST(LoopBands, GiveTheAreaThatALoopWindsAroundOnce) {
  TRandomOutlines random(8);
  for (const int corners : {200, 700, 3000}) {
    const TVPolyline2D loop = Scribble(random, corners);
    // Both round each of the thousands of crossings to the clipping grid.
    EXPECT_NEAR(EnclosedArea(loop), NormalizePaths({loop}).Area(), 1e-6 * loop.GetBound().AreaAbs()) << corners;
  }
  const double diamond = kSawToothWidth * kSawToothHeight / 2;
  for (const int crossings : {5, 2000}) {
    TVPolyline2D saw = CrossingSaw(crossings);
    EXPECT_NEAR(EnclosedArea(saw), crossings * diamond, 1e-6) << crossings;
    saw.Transform(TMatrix2D().Rotate(kPi / 2));
    EXPECT_NEAR(EnclosedArea(saw), crossings * diamond, 1e-6) << crossings << " upright";
  }
}

}  // namespace
}  // namespace sheetnest

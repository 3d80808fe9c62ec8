#pragma once

#include <random>

#include "platform/geometry/path.h"

namespace sheetnest {

/// Seeded shapes that are the same on every platform.
class TRandomOutlines {
 public:
  explicit TRandomOutlines(unsigned seed) : FRandom(seed) {}

  double Between(double low, double high) { return low + (high - low) * static_cast<double>(FRandom()) / 0x1p32; }
  TPoint2D PointWithin(double reach) { return {Between(-reach, reach), Between(-reach, reach)}; }

  /// A simple counter-clockwise loop of at least four corners, which lie between `core` and 1 times the radius.
  TVPolyline2D Star(TPoint2D center, double radius, int corners, double core = 0.4) {
    TVPolyline2D loop;
    for (int i = 0; i < corners; ++i) {
      const double angle = kTwoPi * (i + Between(0, 0.7)) / corners;
      loop.push_back(center + TPoint2D::FromPolar(radius * Between(core, 1), angle));
    }
    loop.push_back(loop.front());
    return loop;
  }

  /// A star with about half of its sides bent into arcs.
  TLABPolyline BentStar(TPoint2D center, double radius, int corners) {
    for (;;) {
      const TVPolyline2D star = Star(center, radius, corners);
      TLABPolyline path;
      for (int i = 0; i < corners; ++i) {
        path.push_back(TLABSegline::FromBulge(star[i], star[i + 1], Between(0, 1) < 0.5 ? 0 : Between(-0.4, 0.4)));
      }
      if (!path.Sample(radius * 1e-5).IsSelfIntersect(radius * 1e-7)) return path;
    }
  }

 private:
  std::mt19937 FRandom;
};

}  // namespace sheetnest

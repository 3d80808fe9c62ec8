/*
 * Supplies path tests with seeded random loops and with poses in which to repeat them. A test
 * draws a loop from TPathDice, lays it down by each of the Poses and compares points through
 * SamePoint, which reports the distance on failure. Each draw advances the engine, so a loop
 * depends on the seed and on the calls made before it.
 */
#pragma once

#include <array>
#include <random>

#include <gtest/gtest.h>

#include "platform/geometry/path.h"

namespace sheetnest {

inline testing::AssertionResult SamePoint(TPoint2D actual, TPoint2D expected, double tol = kCoincidence) {
  if (actual.Equals(expected, tol)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ") lies " << actual.DistanceTo(expected)
                                     << " from (" << expected.X << ", " << expected.Y << ")";
}

/// Seeded contours, the same with every standard library.
class TPathDice {
 public:
  explicit TPathDice(unsigned seed) : FEngine(seed) {}

  double Between(double low, double high) {
    // Scaled by hand because the standard fixes the numbers of mt19937 but not those of its
    // distributions. Both ends can occur.
    return low + (high - low) * static_cast<double>(FEngine()) / FEngine.max();
  }
  TPoint2D PointIn(const TRect2D& box) { return {Between(box.XMin, box.XMax), Between(box.YMin, box.YMax)}; }

  /// A simple counter-clockwise loop of lines, arcs and, if wanted, Bezier segments, within `size` of the origin.
  TLABPolyline Loop(double size, bool beziers = true) {
    constexpr int kCorners = 9;
    TVPolyline2D corners;
    for (int i = 0; i < kCorners; ++i) {
      const double radius = size * Between(0.5, 0.9);
      // Each corner keeps to the first 30 percent of its own 40 degree sector, so neighbours are
      // 28 to 52 degrees apart and the angle always grows. The radius stops at 0.9 of the size to
      // leave room for the bulging sides.
      corners.push_back(TPoint2D::FromPolar(radius, (i + Between(0, 0.3)) * kTwoPi / kCorners));
    }
    corners.push_back(corners.front());
    TLABPolyline loop;
    for (int i = 0; i < kCorners; ++i) {
      const TLine2D chord = corners.Line(i);
      const auto beside = [&](double t) {
        return chord.EvalPoint(t) + chord.Vector().TurnedLeft() * Between(-0.15, 0.15);
      };
      // Of every three sides the first is straight, the second an arc and the third a Bezier
      // segment, or another arc without Beziers.
      if (beziers && i % 3 == 2) {
        loop.emplace_back(TBezierSegment2D{chord.StartPoint, beside(0.2), beside(0.6), chord.EndPoint});
      } else {
        loop.push_back(TLABSegline::FromBulge(chord.StartPoint, chord.EndPoint, i % 3 == 0 ? 0 : Between(-0.2, 0.2)));
      }
    }
    return loop;
  }

 private:
  std::mt19937 FEngine;
};

/// Ways to lay down a case again without changing any answer.
struct TPose {
  const char* Name;
  TMatrix2D Matrix;
  bool Reversed = false;

  [[nodiscard]] TLABPolyline Of(TLABPolyline path) const {
    path.Transform(Matrix);
    if (Reversed) path.Reverse();
    return path;
  }
  /// -1 when it turns counter-clockwise into clockwise.
  [[nodiscard]] double Sense() const { return Matrix.IsMirroring() == Reversed ? 1 : -1; }
};

inline std::array<TPose, 5> Poses() {
  // Sense is 1 for the first, third and last pose: mirroring and reversing cancel out.
  return {{{"as it is", {}},
           {"reversed", {}, true},
           {"turned, at the end of a coil", TMatrix2D().Rotate(0.7).Translate({600000, 1500})},
           {"mirrored", TMatrix2D().SetToMirroringLine({3, 1}, {5, 8})},
           {"mirrored and reversed", TMatrix2D().Scale(-1, 1).Rotate(kPi / 2), true}}};
}

}  // namespace sheetnest

#pragma once

#include <algorithm>
#include <limits>

#include "platform/geometry/point.h"

namespace sheetnest {

/// An axis-parallel box. A default one is invalid: it meets nothing, and extending it gives what it is extended by.
struct TRect2D {
  double XMin = std::numeric_limits<double>::infinity();
  double YMin = std::numeric_limits<double>::infinity();
  double XMax = -std::numeric_limits<double>::infinity();
  double YMax = -std::numeric_limits<double>::infinity();

  /// The box spanned by two opposite corners, in any order.
  [[nodiscard]] static TRect2D CreateNormalize(TPoint2D a, TPoint2D b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }
  [[nodiscard]] static constexpr TRect2D AtPoint(TPoint2D p) { return {p.X, p.Y, p.X, p.Y}; }

  bool operator==(const TRect2D&) const = default;
  [[nodiscard]] bool Equals(const TRect2D& other, double tol = kCoincidence) const;
  [[nodiscard]] bool IsValid() const { return XMin <= XMax && YMin <= YMax; }
  // An invalid box has no extent.
  [[nodiscard]] double Width() const { return std::max(XMax - XMin, 0.0); }
  [[nodiscard]] double Height() const { return std::max(YMax - YMin, 0.0); }
  [[nodiscard]] double AreaAbs() const { return Width() * Height(); }
  [[nodiscard]] TPoint2D MinPoint() const { return {XMin, YMin}; }
  [[nodiscard]] TPoint2D MaxPoint() const { return {XMax, YMax}; }
  [[nodiscard]] TPoint2D Center() const { return MidPoint(MinPoint(), MaxPoint()); }
  [[nodiscard]] TPoint2D YMinCenter() const { return {(XMin + XMax) / 2, YMin}; }
  [[nodiscard]] TPoint2D YMaxCenter() const { return {(XMin + XMax) / 2, YMax}; }

  void Extend(TPoint2D p) { Extend(AtPoint(p)); }
  void Extend(const TRect2D& other) {
    *this = {std::min(XMin, other.XMin), std::min(YMin, other.YMin), std::max(XMax, other.XMax),
             std::max(YMax, other.YMax)};
  }
  [[nodiscard]] TRect2D InflatedRect(double by) const { return {XMin - by, YMin - by, XMax + by, YMax + by}; }
  [[nodiscard]] TRect2D Translated(TPoint2D by) const { return {XMin + by.X, YMin + by.Y, XMax + by.X, YMax + by.Y}; }
  /// Invalid when the two lie apart.
  [[nodiscard]] TRect2D Intersection(const TRect2D& other) const;

  /// Touching counts.
  [[nodiscard]] bool IntersectWith(const TRect2D& other, double tol = 0) const {
    return XMin <= other.XMax + tol && other.XMin <= XMax + tol && YMin <= other.YMax + tol && other.YMin <= YMax + tol;
  }
  [[nodiscard]] bool Contains(TPoint2D p, double tol = 0) const { return IntersectWith(AtPoint(p), tol); }
  [[nodiscard]] bool Contains(const TRect2D& other, double tol = 0) const;

  enum class TRelation { Apart = 0, Overlaps = 1, Contains = 2, Inside = 3 };
  /// How this box lies to the other.
  [[nodiscard]] TRelation RelationWithRect(const TRect2D& other, double tol = kCoincidence) const;
};

}  // namespace sheetnest

/*
 * Compares and combines axis-parallel boxes, with invalid ones treated as empty.
 */
#include "platform/geometry/rect.h"

namespace sheetnest {

bool TRect2D::Equals(const TRect2D& other, double tol) const {
  // Invalid boxes are equal to one another whatever their bounds.
  if (!IsValid() || !other.IsValid()) return IsValid() == other.IsValid();
  return FloatEquals(XMin, other.XMin, tol) && FloatEquals(YMin, other.YMin, tol) &&
         FloatEquals(XMax, other.XMax, tol) && FloatEquals(YMax, other.YMax, tol);
}

TRect2D TRect2D::Intersection(const TRect2D& other) const {
  const TRect2D shared{std::max(XMin, other.XMin), std::max(YMin, other.YMin), std::min(XMax, other.XMax),
                       std::min(YMax, other.YMax)};
  // Boxes apart leave reversed but finite bounds, which would distort a later Extend; the default
  // box does not.
  return shared.IsValid() ? shared : TRect2D{};
}

bool TRect2D::Contains(const TRect2D& other, double tol) const {
  // Two opposite corners are enough, because the sides are parallel to the axes.
  return other.IsValid() && Contains(other.MinPoint(), tol) && Contains(other.MaxPoint(), tol);
}

TRect2D::TRelation TRect2D::RelationWithRect(const TRect2D& other, double tol) const {
  if (!IntersectWith(other, tol)) return TRelation::Apart;
  // Equal boxes satisfy both tests and are reported as Contains.
  if (Contains(other, tol)) return TRelation::Contains;
  return other.Contains(*this, tol) ? TRelation::Inside : TRelation::Overlaps;
}

}  // namespace sheetnest

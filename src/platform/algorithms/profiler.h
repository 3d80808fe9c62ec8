#pragma once

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// Rolls a small disc around the outside of an outline, closing the slits that it cannot enter. The result has fewer
/// points and never lies inside the outline.
class TDiscRoller {
 public:
  explicit TDiscRoller(TVPolyline2D outline);
  void Process();

  [[nodiscard]] const TVPolyline2D& Result() const { return FResult; }
  /// The pockets that were closed off behind a slit and are wide enough to hold something, the largest first.
  [[nodiscard]] const TVPolyline2DList& Pieces() const { return FPieces; }

 private:
  TVPolyline2D FOutline;
  TVPolyline2D FResult;
  TVPolyline2DList FPieces;
};

/// Thins the points of a hole. The result never reaches outside the hole; it is empty when nothing is left.
class TPolyInterProfile {
 public:
  explicit TPolyInterProfile(TVPolyline2D hole);
  void Process();

  [[nodiscard]] const TVPolyline2D& Result() const { return FResult; }

 private:
  TVPolyline2D FHole;
  TVPolyline2D FResult;
};

}  // namespace sheetnest

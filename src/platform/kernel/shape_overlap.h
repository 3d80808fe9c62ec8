#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

/// A range of parameters on one curve.
struct TSegInterval {
  double From = 0;
  double To = 0;

  bool operator==(const TSegInterval&) const = default;
};

/// The covered ranges of one curve: ascending, and merged where they overlap or touch.
class TSegIntervalList {
 public:
  /// The two may come in any order.
  void AddSeg(double from, double to);
  [[nodiscard]] const std::vector<TSegInterval>& Items() const { return FItems; }
  [[nodiscard]] auto begin() const { return FItems.begin(); }
  [[nodiscard]] auto end() const { return FItems.end(); }
  /// What is not covered between the two, ascending. Ranges without length are left out.
  [[nodiscard]] std::vector<TSegInterval> GetComplement(double from, double to) const;

 private:
  std::vector<TSegInterval> FItems;
};

/// The segment with its ends moved a little. An arc keeps its sweep, and a whole circle stays as it is.
[[nodiscard]] TLABSegline WithEnds(const TLABSegline& segment, TPoint2D start, TPoint2D end);

/// Gives a curve that was made to stand for another that one's style, kind, fill flag and document.
void TakePlaceOf(TWyxCurve& curve, const TWyxCurve& original);

class TWyxShapeOverlap {
 public:
  /// A light polyline or poly-Bezier without its segments shorter than `tol`; null when it has none, and for other
  /// classes. The new curve keeps the ends, style, kind, fill flag and document, and may be left without segments.
  [[nodiscard]] static std::shared_ptr<TWyxCurve> RemoveCompressPoint(const TWyxCurve& curve, double tol);
};

}  // namespace sheetnest

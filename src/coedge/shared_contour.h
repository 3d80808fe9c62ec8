#pragma once

#include <memory>
#include <vector>

#include "platform/cutting/coedge_result.h"
#include "platform/kernel/shape_overlap.h"

namespace sheetnest {

/// A curve of a group's path, and the edges that it shares with other parts.
class TSharedContour {
 public:
  /// Takes a curve without compensation, which is its own from then on.
  explicit TSharedContour(std::shared_ptr<TWyxCurve> curve);

  /// The curve is side A of the edge, and leaves it to the other side.
  void Yield(const TCoedgeResult& edge);
  /// The curve is side B of the edge, and cuts it for both. Leads that would run into the other part are cleared.
  void Keep(const TCoedgeResult& edge);

  /// What is left to cut: the curve itself when it has yielded nothing, else its pieces, without leads. With
  /// `fast_pierce`, a piece that begins on a yielded edge is not pierced.
  [[nodiscard]] TWyxCurveList Remainder(bool fast_pierce) const;

 private:
  [[nodiscard]] TWyxCurveList UncoveredPieces() const;

  std::shared_ptr<TWyxCurve> FCurve;
  TSegIntervalList FYielded;
};

}  // namespace sheetnest

#pragma once

#include <vector>

#include "platform/geometry/rect.h"

namespace sheetnest {

/// A fixed set of points, each of which is on offer or not, that answers the nearest one on offer.
class TNearestPoints {
 public:
  /// At first none is on offer.
  explicit TNearestPoints(const std::vector<TPoint2D>& points);

  void Offer(int index) { Count(index, 1); }
  /// The index of the nearest point, which is then no longer on offer; -1 when none is.
  int TakeNearest(TPoint2D from);

 private:
  /// The middle of a range of entries is the node of a k-d tree that splits the range.
  struct TEntry {
    TPoint2D Point;
    int Index = 0;
    bool Offered = false;
    TRect2D RangeBox;
    int RangeOffers = 0;
  };
  struct TBest {
    int Index = -1;
    double DistanceSqr = 0;
  };

  void Build(int begin, int end);
  void Count(int index, int change);
  void Search(int begin, int end, TPoint2D from, TBest& best) const;
  [[nodiscard]] double RangeDistanceSqr(int begin, int end, TPoint2D from) const;

  std::vector<TEntry> FEntries;
  std::vector<int> FPlaces;
};

}  // namespace sheetnest

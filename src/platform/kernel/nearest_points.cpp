/*
 * Answers nearest-point queries with a k-d tree laid out in one array, where the middle entry of
 * each range is its node. The constructor builds the tree once; after that only the offers change.
 * Offer and TakeNearest adjust the offer counts along the way from the root, and Search uses those
 * counts and the boxes to skip whole ranges.
 */
#include "platform/kernel/nearest_points.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace sheetnest {

TNearestPoints::TNearestPoints(const std::vector<TPoint2D>& points) : FPlaces(points.size()) {
  const int count = static_cast<int>(points.size());
  for (int i = 0; i < count; ++i) FEntries.push_back({.Point = points[i], .Index = i});
  Build(0, count);
  // Building shuffles the entries, so this table leads from a caller's index to the place in the
  // tree.
  for (int place = 0; place < count; ++place) FPlaces[FEntries[place].Index] = place;
}

int TNearestPoints::TakeNearest(TPoint2D from) {
  TBest best;
  Search(0, static_cast<int>(FEntries.size()), from, best);
  if (best.Index >= 0) Count(best.Index, -1);
  return best.Index;
}

void TNearestPoints::Build(int begin, int end) {
  if (begin >= end) return;
  TRect2D box;
  for (int i = begin; i < end; ++i) box.Extend(FEntries[i].Point);
  const auto axis = box.Width() >= box.Height() ? &TPoint2D::X : &TPoint2D::Y;
  const int middle = std::midpoint(begin, end);
  // Splits along the longer side of the box. The index breaks ties, so coinciding points have a
  // definite order too.
  std::ranges::nth_element(FEntries.begin() + begin, FEntries.begin() + middle, FEntries.begin() + end, {},
                           [axis](const TEntry& entry) { return std::pair(entry.Point.*axis, entry.Index); });
  // Stored only now, because the partition moves entries around.
  FEntries[middle].RangeBox = box;
  Build(begin, middle);
  Build(middle + 1, end);
}

void TNearestPoints::Count(int index, int change) {
  const int place = FPlaces.at(index);
  FEntries[place].Offered = change > 0;
  // Halves the ranges exactly as Build does and adjusts every node passed. With 7 entries, place 5
  // is reached through 3 and 5. An index should be offered only while it is not on offer, or the
  // counts no longer match the flags.
  for (int begin = 0, end = static_cast<int>(FEntries.size());;) {
    const int middle = std::midpoint(begin, end);
    FEntries[middle].RangeOffers += change;
    if (place == middle) return;
    if (place < middle) {
      end = middle;
    } else {
      begin = middle + 1;
    }
  }
}

void TNearestPoints::Search(int begin, int end, TPoint2D from, TBest& best) const {
  const int middle = std::midpoint(begin, end);
  if (begin >= end || FEntries[middle].RangeOffers == 0) return;
  if (best.Index >= 0 && RangeDistanceSqr(begin, end, from) >= best.DistanceSqr) return;

  const TEntry& entry = FEntries[middle];
  const double distance_sqr = (entry.Point - from).MagSqr();
  if (entry.Offered && (best.Index < 0 || distance_sqr < best.DistanceSqr)) best = {entry.Index, distance_sqr};

  std::pair first{begin, middle};
  std::pair second{middle + 1, end};
  // The nearer half goes first, as a good early match lets the other half be skipped.
  if (RangeDistanceSqr(middle + 1, end, from) < RangeDistanceSqr(begin, middle, from)) std::swap(first, second);
  Search(first.first, first.second, from, best);
  Search(second.first, second.second, from, best);
}

double TNearestPoints::RangeDistanceSqr(int begin, int end, TPoint2D from) const {
  if (begin >= end) return std::numeric_limits<double>::infinity();
  const TRect2D& box = FEntries[std::midpoint(begin, end)].RangeBox;
  // Clamping gives the box's closest point, and distance 0 inside. For a box from 0 to 10 both
  // ways, (13, 14) clamps to (10, 10), which gives 9 + 16 = 25.
  return (TPoint2D{std::clamp(from.X, box.XMin, box.XMax), std::clamp(from.Y, box.YMin, box.YMax)} - from).MagSqr();
}

}  // namespace sheetnest

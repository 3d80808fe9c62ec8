#pragma once

#include <functional>

#include "platform/engine/random.h"
#include "platform/engine/search/overlap_field.h"

namespace sheetnest {

/// Drives the overlap out of a sheet, by moving one piece at a time to where it costs least.
class TSeparator {
 public:
  TSeparator(TNoFitLookup& lookup, TRandom& random) : FField(lookup), FRandom(random) {}

  /// Changes the pieces to the arrangement of least overlap that it finds within the room, and answers that overlap:
  /// 0 for success. It gives up after `patience` rounds without progress, or when `give_up` says so. Every piece must
  /// have a pose that fits the room.
  double Separate(const TStock& stock, const TRect2D& room, std::vector<TPiece>& pieces, int patience,
                  const std::function<bool()>& give_up);

 private:
  void MovePiece(int index);
  void SampleSpots(const TPiece& piece);
  void KeepIfPromising(int pose, TPoint2D position);
  TSpot Descend(TSpot spot);
  [[nodiscard]] TRect2D RangeOf(int pose) const;

  TOverlapField FField;
  TRandom& FRandom;
  std::vector<TSpot> FPromising;  ///< The cheapest first.
};

}  // namespace sheetnest

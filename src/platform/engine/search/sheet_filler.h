#pragma once

#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "platform/engine/search/box_index.h"
#include "platform/engine/search/no_fit_store.h"

namespace sheetnest {

/// Lays pieces on a sheet one after another, each as near to the home side as it goes, into holes and hollows too.
///
/// For each pose it keeps probes, which run along the sheet until they reach a free place. Laying a piece never frees
/// a place, so a probe never has to go back, and the search for the next place starts where the last one ended.
class TSheetFiller {
 public:
  /// `expected_length` is a rough guess at how much of the sheet will be used.
  TSheetFiller(TNoFitLookup& lookup, const TStock& stock, double expected_length);

  /// Lays a piece in the best of the poses; nothing when there is no room.
  std::optional<TPiece> Lay(int item, const std::vector<int>& poses);
  /// Frees the probes of poses that will not be laid again.
  void ForgetProbes() { FProbes.clear(); }

 private:
  // Places are in flow coordinates: x along the sheet and y across it, both away from the home corner.
  struct TProbe {
    TPoint2D Place;
    double End = 0;

    /// The queue gives the greatest first.
    bool operator<(const TProbe& other) const {
      return std::tie(other.Place.X, other.Place.Y, other.End) < std::tie(Place.X, Place.Y, End);
    }
  };
  struct TPoseProbes {
    TRect2D Range;
    double Spacing = 0;
    std::priority_queue<TProbe> Queue;
    std::size_t PiecesSeen = 0;
  };

  TPoseProbes& ProbesOf(int pose);
  void StartProbes(int pose, TPoseProbes& probes) const;
  void AddProbesAround(const TPiece& piece, int pose, TPoseProbes& probes);
  std::optional<TPoint2D> FindPlace(int pose);
  TPoint2D Settle(int pose, TPoint2D place, const TPoseProbes& probes);
  /// How far a place must run along the sheet to leave a piece that it overlaps; 0 for a free place.
  double Blockage(int pose, TPoint2D place);
  TPoint2D Slide(int pose, TPoint2D place, TPoint2D direction, double distance);
  void Add(const TPiece& piece);

  [[nodiscard]] TPoint2D ToSheet(TPoint2D flow) const { return FStock.Along * flow.X + FStock.Across * flow.Y; }

  TNoFitLookup& FLookup;
  const TProblem& FProblem;
  const TStock& FStock;
  std::vector<TPiece> FPieces;
  TBoxIndex FIndex;
  std::unordered_map<int, TPoseProbes> FProbes;
  /// The pieces at which the item changed.
  std::vector<std::size_t> FItemStarts;
};

}  // namespace sheetnest

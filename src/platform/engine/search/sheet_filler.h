#pragma once

#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "platform/engine/search/box_index.h"
#include "platform/engine/search/cover_grid.h"
#include "platform/engine/search/no_fit_store.h"

namespace sheetnest {

/// The threads of a pool, each with its own way to one store.
class TLookupTeam {
 public:
  TLookupTeam(TNoFitStore& store, TWorkerPool& pool);

  [[nodiscard]] std::size_t Size() const { return FLookups.size(); }
  /// Calls `work` for each task as the pool does, with the lookup of the thread that runs it.
  void Run(int tasks, const std::function<void(int task, TNoFitLookup& lookup)>& work);

 private:
  TWorkerPool& FPool;
  std::vector<TNoFitLookup> FLookups;
};

/// Lays pieces on a sheet one after another, each as near to the home side as it goes, into holes and hollows too.
///
/// For each pose it keeps probes, which run along the sheet until they reach a free place. Laying a piece never frees
/// a place, so a probe never has to go back, and the search for the next place starts where the last one ended.
class TSheetFiller {
 public:
  /// `expected_length` is a rough guess at how much of the sheet will be used. With a team, the poses of a piece are
  /// tried at once; what is laid is the same.
  TSheetFiller(TNoFitLookup& lookup, const TStock& stock, double expected_length, TLookupTeam* team = nullptr);

  /// Lays a piece in the best of the poses; nothing when there is no room.
  std::optional<TPiece> Lay(int item, const std::vector<int>& poses);

  /// An item to find room for, and the poses to try. No pose may be in two trials at once.
  struct TTrial {
    int Item = 0;
    std::vector<int> Poses;
  };
  /// For each trial, the piece that `Lay` would lay now, but lays none. A trial that finds no room leaves the sheet as
  /// it was, so its answer holds until a piece is added.
  [[nodiscard]] std::vector<std::optional<TPiece>> Try(const std::vector<TTrial>& trials);
  /// Adds a piece that `Try` has found.
  void Add(const TPiece& piece);
  /// Frees the probes of poses that will not be laid again.
  void ForgetProbes() { FProbes.clear(); }

 private:
  // Places are in flow coordinates: x along the sheet and y across it, both away from the home corner.
  struct TProbe {
    static constexpr int kNoPiece = -1;

    TPoint2D Place;
    double End = 0;
    /// A piece whose probes are still to be made; they will start no nearer than this place.
    int Piece = kNoPiece;

    /// The queue gives the greatest first.
    bool operator<(const TProbe& other) const {
      return std::tie(other.Place.X, other.Place.Y, other.End, other.Piece) < std::tie(Place.X, Place.Y, End, Piece);
    }
  };
  struct TPoseProbes {
    TRect2D Range;
    double Spacing = 0;
    /// Threads may search the groups at once. A probe stays in its group, and so do those that it leads to.
    std::vector<std::priority_queue<TProbe>> Groups;
    std::size_t PiecesSeen = 0;
    std::vector<int> Pending;  ///< The pieces of probes added since the last call to `Try`.
    /// Where the pose may lie, as the sheet was at the last call to `Try`: no probe stops elsewhere.
    TCoverGrid::TCandidates Candidates;
    std::size_t CandidatesSeen = 0;  ///< The pieces that they allow for.
    bool HasCandidates = false;
  };

  /// What the groups of a pose's probes have found so far in one search.
  struct TSearch {
    std::mutex Lock;
    /// The first free probes, in the order of the queue, and no more than are tried. Guarded by `Lock`.
    std::vector<TProbe> First;
    /// How far along the last of them lies once there are enough: a probe further on may stop.
    std::atomic<double> Bound{std::numeric_limits<double>::infinity()};
  };

  // Each pose has probes of its own, which one thread may work on while others work on other poses.
  TPoseProbes& ProbesOf(int pose, TNoFitLookup& lookup);
  void StartProbes(int pose, TPoseProbes& probes) const;
  /// Where the probes that rest on a piece run, in flow coordinates.
  [[nodiscard]] TRect2D ReachOfProbesAround(int piece, int pose, TNoFitLookup& lookup) const;
  /// The body's material at the pose and place, in flow coordinates.
  [[nodiscard]] TVPolyline2DList MaterialInFlow(int pose, TPoint2D position) const;
  void AddProbesAround(int piece, int pose, TPoseProbes& probes, TNoFitLookup& lookup);
  void MakeProbesAround(int piece, int pose, TPoseProbes& probes, int group, TNoFitLookup& lookup);
  /// For each pose, the best of the places at which the first free probes settle; nothing for a pose without room.
  std::vector<std::optional<TPoint2D>> FindPlaces(const std::vector<int>& poses);
  /// Runs the probes of a group until it has found enough free ones, or the other groups have found earlier ones.
  void SearchGroup(int pose, int group, TSearch& search, TNoFitLookup& lookup);
  TPoint2D Settle(int pose, TPoint2D place, const TPoseProbes& probes, TNoFitLookup& lookup);
  /// How far a place must run along the sheet to leave a piece that it overlaps; 0 for a free place.
  double Blockage(int pose, TPoint2D place, TNoFitLookup& lookup);
  TPoint2D Slide(int pose, TPoint2D place, TPoint2D direction, double distance, TNoFitLookup& lookup);

  [[nodiscard]] TPoint2D ToSheet(TPoint2D flow) const { return FStock.Along * flow.X + FStock.Across * flow.Y; }

  TNoFitLookup& FLookup;
  TLookupTeam* FTeam;
  const TProblem& FProblem;
  const TStock& FStock;
  std::vector<TPiece> FPieces;
  TBoxIndex FIndex;
  TCoverGrid FCover;
  int FGroups = 1;  ///< Of each pose's probes.
  std::unordered_map<int, TPoseProbes> FProbes;
  /// For each pose tried on the sheet, the points deep within it that `FCover` tests.
  std::unordered_map<int, std::optional<TLatticeRuns>> FCores;
  /// The rows of the grid that each piece marked.
  std::vector<std::pair<int, int>> FMarkedRows;
  /// The pieces at which the item changed.
  std::vector<std::size_t> FItemStarts;
};

}  // namespace sheetnest

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/engine/nofit/no_fit_polygon.h"
#include "platform/engine/search/problem.h"

namespace sheetnest {

/// The no-fit polygon of two poses, gap included. One polygon serves all pairs that differ by the same angle, so it
/// has coordinates of its own.
struct TPosePair {
  std::shared_ptr<const TNoFitPolygon> Polygon;
  TPoint2D XAxis;

  /// Takes a direction, or the moving piece's position less the fixed one's, to the polygon's coordinates.
  [[nodiscard]] TPoint2D ToPolygon(TPoint2D v) const { return {XAxis.DotMul(v), XAxis.CrossMul(v)}; }
  [[nodiscard]] TPoint2D ToSheet(TPoint2D v) const { return XAxis * v.X + XAxis.TurnedLeft() * v.Y; }
};

/// Works out no-fit polygons when they are asked for, and keeps them within a bound on memory. Threads may share it,
/// and what it answers does not depend on who asked first.
class TNoFitStore {
 public:
  /// Outlines are as fine as they can be for all the problem's polygons to take about `effort` seconds of one core.
  TNoFitStore(const TProblem& problem, double effort);

  [[nodiscard]] const TProblem& Problem() const { return FProblem; }

  [[nodiscard]] TPosePair Get(int moving_pose, int fixed_pose);
  /// Counts the times that the store has dropped its polygons. Whoever keeps some should then drop them too.
  [[nodiscard]] int Generation() const { return FGeneration; }

 private:
  /// A value that the first thread to need it makes, while the others wait.
  template <class T>
  struct TLazy {
    std::once_flag Once;
    std::shared_ptr<const T> Value;
  };
  struct TKey {
    int FixedBody = 0;
    int MovingBody = 0;
    std::int64_t Turn = 0;

    bool operator==(const TKey&) const = default;
  };
  struct TKeyHash {
    std::size_t operator()(const TKey& key) const;
  };

  std::shared_ptr<const TNoFitPolygon> PolygonOf(const TKey& key);
  std::shared_ptr<const TNoFitPolygon> Trace(const TKey& key);
  const TVPolyline2DList& OutlineOf(int body, double gap);

  const TProblem& FProblem;
  TOutlineDetail FDetail;
  std::mutex FLock;
  std::map<std::pair<int, double>, TLazy<TVPolyline2DList>> FOutlines;
  std::unordered_map<TKey, std::shared_ptr<TLazy<TNoFitPolygon>>, TKeyHash> FPolygons;
  std::size_t FBytes = 0;
  std::atomic<int> FGeneration{0};
};

/// One thread's quick way to the store.
class TNoFitLookup {
 public:
  explicit TNoFitLookup(TNoFitStore& store);

  [[nodiscard]] const TProblem& Problem() const { return FStore.Problem(); }
  /// The answer is good until the next call.
  [[nodiscard]] const TPosePair& Get(int moving_pose, int fixed_pose) {
    const std::int64_t key = moving_pose * FStride + fixed_pose;
    TSlot& slot = FSlots[key & FMask];
    if (slot.Key != key) Fetch(slot, key);
    return slot.Pair;
  }

 private:
  struct TSlot {
    std::int64_t Key = -1;
    TPosePair Pair;
  };
  void Fetch(TSlot& slot, std::int64_t key);

  TNoFitStore& FStore;
  std::int64_t FStride;
  std::int64_t FMask;
  std::vector<TSlot> FSlots;
  int FGeneration = 0;
};

}  // namespace sheetnest

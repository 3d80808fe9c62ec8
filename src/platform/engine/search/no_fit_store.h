#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/nofit/no_fit_polygon.h"
#include "platform/engine/search/problem.h"
#include "platform/engine/search/worker_pool.h"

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

  /// Reports how many bodies have their outlines so far, and of how many; it is called on the caller's thread.
  using TProgress = std::function<void(int done, int total)>;
  /// Works out the outlines of every body ahead, spread over the pool, and stops early when told to. What it has not
  /// made is made when first needed.
  void PrepareOutlines(TWorkerPool& pool, const TProgress& progress, const std::function<bool()>& stopped);
  /// A box in sheet coordinates that holds every offset, the moving piece's position less the fixed one's, at which the
  /// two poses overlap. It takes no no-fit polygon, and threads may ask at once.
  [[nodiscard]] TRect2D OverlapBound(int moving_pose, int fixed_pose);
  /// Counts the times that the store has let go of polygons. Whoever keeps some should then drop them too.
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
  [[nodiscard]] double GapBetween(const TBody& fixed, const TBody& moving) const;
  const TVPolyline2DList& OutlineOf(int body, double gap);
  /// Makes the body's outlines and the boxes of its poses, once.
  void PrepareBody(int body);

  using TLazyPolygon = std::shared_ptr<TLazy<TNoFitPolygon>>;
  /// The polygons of a shard by key, in open addresses, so that a look-up mostly reads a single line of memory.
  class TPolygonTable {
   public:
    /// The value kept for the key; an empty one is made for a new key.
    TLazyPolygon& operator[](const TKey& key);
    /// The value kept for the key, or none.
    [[nodiscard]] TLazyPolygon* Find(const TKey& key);
    void Clear();

   private:
    struct TSlot {
      TKey Key;
      bool IsUsed = false;
      TLazyPolygon Value;
    };
    [[nodiscard]] std::size_t SlotOf(const TKey& key) const;
    void Grow();

    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
  };
  /// A part of the polygons, so that threads seldom wait for each other's look-ups.
  struct TShard {
    std::mutex Lock;
    TPolygonTable Polygons;
    TPolygonTable Older;  ///< Those of before the store last aged.
  };
  static constexpr std::size_t kShards = 64;

  /// Lets go of the older polygons, and makes the others older.
  void AgePolygons();

  const TProblem& FProblem;
  TOutlineDetail FDetail;
  std::array<TShard, kShards> FShards;
  std::mutex FAgeLock;
  std::atomic<std::size_t> FBytes{0};
  std::atomic<int> FGeneration{0};
  /// Every gap that two bodies keep between them.
  std::vector<double> FGaps;
  /// For each of those gaps and each body in turn.
  std::unique_ptr<TLazy<TVPolyline2DList>[]> FOutlines;
  /// For each of those gaps and each pose, the box of the pose's outline, turned to its angle.
  std::vector<std::vector<TRect2D>> FPoseBoxes;
  std::vector<std::vector<int>> FPosesOfBody;
  std::unique_ptr<std::once_flag[]> FBodyReady;
};

/// One thread's quick way to the store.
class TNoFitLookup {
 public:
  explicit TNoFitLookup(TNoFitStore& store);

  [[nodiscard]] const TProblem& Problem() const { return FStore.Problem(); }
  [[nodiscard]] TRect2D OverlapBound(int moving_pose, int fixed_pose) {
    return FStore.OverlapBound(moving_pose, fixed_pose);
  }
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

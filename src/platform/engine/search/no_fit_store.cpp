#include "platform/engine/search/no_fit_store.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/engine/nofit/convolution.h"

namespace sheetnest {
namespace {

/// Angles are keys in these units, of which every usual step is a whole number.
constexpr std::int64_t kFullTurn = 720'720LL * 10'000'000;
constexpr std::size_t kMemoryBound = std::size_t{400} << 20;
constexpr std::uint64_t kMostSlots = 1 << 16;

/// What a polygon of two winding outlines costs, for each pair of their vertices.
constexpr double kSecondsPerVertexPair = 2e-7;
constexpr int kFewestVertices = 12;
constexpr int kMostVertices = 160;
/// The edge of a remnant is long, and there are few of them.
constexpr int kObstacleDetail = 4;
constexpr int kProgressRounds = 20;
constexpr double kBoundSlack = 1e-3;

TOutlineDetail DetailFor(const TProblem& problem, double effort) {
  double demands = 0;
  double poses = 0;
  double smallest = std::numeric_limits<double>::infinity();
  for (const TItem& item : problem.Items) {
    if (item.Count > 1) continue;
    demands += 1;
    poses += static_cast<double>(item.Poses.size());
    smallest = std::min(smallest, problem.Demands[item.Demand].Area);
  }
  const double vertices = std::sqrt(effort / (kSecondsPerVertexPair * std::max(demands * poses / 2, 1.0)));
  // Less than the whole, since a round hole loses some area to its chords.
  return {static_cast<int>(std::clamp<double>(vertices, kFewestVertices, kMostVertices)), 0.9 * smallest};
}

/// Every gap that `TNoFitStore::GapBetween` can answer, in rising order.
std::vector<double> GapsOf(const TProblem& problem) {
  std::vector<double> gaps;
  const bool has_obstacles = std::ranges::any_of(problem.Bodies, &TBody::IsObstacle);
  for (const TBody& body : problem.Bodies) {
    if (!body.IsObstacle) gaps.push_back(body.Gap);
  }
  if (has_obstacles) gaps.push_back(0);
  std::ranges::sort(gaps);
  gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
  return gaps;
}

/// Takes out the holes of one outline that no outer loop of the other fits into. Where a piece cannot lie, it cannot
/// keep clear of the material either, so the two overlap at the same offsets as before.
void DropHolesTooSmallFor(TVPolyline2DList& loops, const TVPolyline2DList& other) {
  std::vector<TRect2D> pieces;
  for (const TVPolyline2D& loop : other) {
    if (!loop.IsClockwise()) pieces.push_back(loop.GetBound());
  }
  std::erase_if(loops, [&](const TVPolyline2D& loop) {
    if (!loop.IsClockwise()) return false;
    const TRect2D hole = loop.GetBound();
    return std::ranges::none_of(
        pieces, [&](const TRect2D& piece) { return piece.Width() <= hole.Width() && piece.Height() <= hole.Height(); });
  });
}

}  // namespace

TNoFitStore::TNoFitStore(const TProblem& problem, double effort)
    : FProblem(problem),
      FDetail(DetailFor(problem, effort)),
      FGaps(GapsOf(problem)),
      FOutlines(std::make_unique<TLazy<TVPolyline2DList>[]>(FGaps.size() * problem.Bodies.size())),
      FPoseBoxes(FGaps.size(), std::vector<TRect2D>(problem.Poses.size())),
      FPosesOfBody(problem.Bodies.size()),
      FBodyReady(std::make_unique<std::once_flag[]>(problem.Bodies.size())) {
  for (int pose = 0; pose < std::ssize(problem.Poses); ++pose) FPosesOfBody[problem.Poses[pose].Body].push_back(pose);
}

void TNoFitStore::PrepareOutlines(TWorkerPool& pool, const TProgress& progress, const std::function<bool()>& stopped) {
  const int total = static_cast<int>(FProblem.Bodies.size());
  // In rounds, so that the caller can report between them.
  const int round = std::max(total / kProgressRounds, 1);
  for (int first = 0; first < total && !stopped(); first += round) {
    pool.Run(std::min(round, total - first), [&](int task, int) { PrepareBody(first + task); });
    if (progress) progress(std::min(first + round, total), total);
  }
}

void TNoFitStore::PrepareBody(int body) {
  std::call_once(FBodyReady[body], [&] {
    for (std::size_t gap = 0; gap < FGaps.size(); ++gap) {
      const TVPolyline2DList& outline = OutlineOf(body, FGaps[gap]);
      for (const int pose : FPosesOfBody[body]) {
        const TMatrix2D turn = TMatrix2D().Rotate(FProblem.Poses[pose].Angle);
        TRect2D& box = FPoseBoxes[gap][pose];
        for (const TVPolyline2D& loop : outline) {
          for (const TPoint2D point : loop) box.Extend(turn.Apply(point));
        }
      }
    }
  });
}

TRect2D TNoFitStore::OverlapBound(int moving_pose, int fixed_pose) {
  const TPose& moving = FProblem.Poses[moving_pose];
  const TPose& fixed = FProblem.Poses[fixed_pose];
  PrepareBody(moving.Body);
  PrepareBody(fixed.Body);
  const double gap = GapBetween(FProblem.Bodies[fixed.Body], FProblem.Bodies[moving.Body]);
  const std::size_t index = std::ranges::lower_bound(FGaps, gap) - FGaps.begin();
  const TRect2D& a = FPoseBoxes[index][fixed_pose];
  const TRect2D& b = FPoseBoxes[index][moving_pose];
  if (!a.IsValid() || !b.IsValid()) return {};
  // The polygons are traced within the outlines' reach, and this allows for the rounding of the turns.
  return TRect2D{a.XMin - b.XMax, a.YMin - b.YMax, a.XMax - b.XMin, a.YMax - b.YMin}.InflatedRect(kBoundSlack);
}

std::size_t TNoFitStore::TKeyHash::operator()(const TKey& key) const {
  constexpr std::size_t kSpread = 1'000'003;
  return (static_cast<std::size_t>(key.Turn) * kSpread + key.FixedBody) * kSpread + key.MovingBody;
}

std::size_t TNoFitStore::TPolygonTable::SlotOf(const TKey& key) const {
  // The shards share the low bits of the keys' hashes, so the high bits of a further mix pick the slot.
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15;
  const std::uint64_t mixed = static_cast<std::uint64_t>(TKeyHash()(key)) * kMix;
  const std::size_t mask = FSlots.size() - 1;
  std::size_t slot = static_cast<std::size_t>(mixed >> 32) & mask;
  while (FSlots[slot].IsUsed && !(FSlots[slot].Key == key)) slot = (slot + 1) & mask;
  return slot;
}

TNoFitStore::TLazyPolygon& TNoFitStore::TPolygonTable::operator[](const TKey& key) {
  // No more than half full, so that runs of taken slots stay short.
  if (2 * (FUsed + 1) > FSlots.size()) Grow();
  TSlot& slot = FSlots[SlotOf(key)];
  if (!slot.IsUsed) {
    slot.Key = key;
    slot.IsUsed = true;
    ++FUsed;
  }
  return slot.Value;
}

TNoFitStore::TLazyPolygon* TNoFitStore::TPolygonTable::Find(const TKey& key) {
  if (FSlots.empty()) return nullptr;
  TSlot& slot = FSlots[SlotOf(key)];
  return slot.IsUsed ? &slot.Value : nullptr;
}

void TNoFitStore::TPolygonTable::Clear() {
  FSlots.clear();
  FUsed = 0;
}

void TNoFitStore::TPolygonTable::Grow() {
  constexpr std::size_t kFewestSlots = 64;
  std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(std::max(2 * FSlots.size(), kFewestSlots)));
  for (TSlot& slot : old) {
    if (slot.IsUsed) FSlots[SlotOf(slot.Key)] = std::move(slot);
  }
}

TPosePair TNoFitStore::Get(int moving_pose, int fixed_pose) {
  const TPose* moving = &FProblem.Poses[moving_pose];
  const TPose* fixed = &FProblem.Poses[fixed_pose];
  // With the roles swapped the polygon is the same, seen from the other piece.
  const bool swapped = std::pair(moving->Body, moving_pose) < std::pair(fixed->Body, fixed_pose);
  if (swapped) std::swap(moving, fixed);
  const std::int64_t turn = std::llround(RadNormalize(moving->Angle - fixed->Angle) / kTwoPi * kFullTurn) % kFullTurn;
  return {PolygonOf({fixed->Body, moving->Body, turn}),
          TMatrix2D().Rotate(fixed->Angle).ApplyToVector({swapped ? -1.0 : 1.0, 0})};
}

std::shared_ptr<const TNoFitPolygon> TNoFitStore::PolygonOf(const TKey& key) {
  if (FBytes.load(std::memory_order_relaxed) > kMemoryBound / 2) AgePolygons();
  const std::size_t hash = TKeyHash()(key);
  TShard& shard = FShards[(hash ^ (hash >> 17)) % kShards];
  std::unique_lock lock(shard.Lock);
  auto& slot = shard.Polygons[key];
  bool is_revived = false;
  if (!slot) {
    // One that is still in use is brought back rather than made again; it leaves the older ones empty.
    if (TLazyPolygon* const older = shard.Older.Find(key); older && *older) {
      slot = std::move(*older);
      is_revived = true;
    } else {
      slot = std::make_shared<TLazy<TNoFitPolygon>>();
    }
  }
  const auto lazy = slot;
  lock.unlock();

  std::call_once(lazy->Once, [&] {
    lazy->Value = Trace(key);
    FBytes += lazy->Value->MemoryBytes();
  });
  if (is_revived) FBytes += lazy->Value->MemoryBytes();
  return lazy->Value;
}

void TNoFitStore::AgePolygons() {
  const std::scoped_lock age_lock(FAgeLock);
  if (FBytes.load() <= kMemoryBound / 2) return;
  // Whoever holds a polygon keeps it; the store lets go of those that were not asked for since it last aged.
  for (TShard& shard : FShards) {
    const std::scoped_lock lock(shard.Lock);
    shard.Older = std::move(shard.Polygons);
    shard.Polygons.Clear();
  }
  FBytes = 0;
  ++FGeneration;
}

std::shared_ptr<const TNoFitPolygon> TNoFitStore::Trace(const TKey& key) {
  const TBody& fixed = FProblem.Bodies[key.FixedBody];
  const TBody& moving = FProblem.Bodies[key.MovingBody];
  const double gap = GapBetween(fixed, moving);
  const TMatrix2D turn = TMatrix2D().Rotate(kTwoPi * (static_cast<double>(key.Turn) / kFullTurn));
  TVPolyline2DList turned = OutlineOf(key.MovingBody, gap);
  for (TVPolyline2D& loop : turned) loop.Transform(turn);
  const TVPolyline2DList& still = OutlineOf(key.FixedBody, gap);
  DropHolesTooSmallFor(turned, still);
  if (std::ranges::none_of(still, &TVPolyline2D::IsClockwise)) {
    return std::make_shared<TNoFitPolygon>(TraceNoFitLoops(still, turned));
  }
  TVPolyline2DList kept = still;
  DropHolesTooSmallFor(kept, turned);
  return std::make_shared<TNoFitPolygon>(TraceNoFitLoops(kept, turned));
}

double TNoFitStore::GapBetween(const TBody& fixed, const TBody& moving) const {
  return fixed.IsObstacle || moving.IsObstacle ? 0 : std::max(fixed.Gap, moving.Gap);
}

const TVPolyline2DList& TNoFitStore::OutlineOf(int body, double gap) {
  const std::size_t index = std::ranges::lower_bound(FGaps, gap) - FGaps.begin();
  TLazy<TVPolyline2DList>& lazy = FOutlines[index * FProblem.Bodies.size() + body];

  std::call_once(lazy.Once, [&] {
    TOutlineDetail detail = FDetail;
    if (FProblem.Bodies[body].IsObstacle) detail.MaxVertices *= kObstacleDetail;
    lazy.Value = std::make_shared<TVPolyline2DList>(CoverMembers(FProblem.Bodies[body].Members, gap / 2, detail));
  });
  return *lazy.Value;
}

TNoFitLookup::TNoFitLookup(TNoFitStore& store)
    : FStore(store),
      FStride(std::ssize(store.Problem().Poses) | 1),
      FMask(static_cast<std::int64_t>(std::min(std::bit_ceil<std::uint64_t>(FStride * FStride), kMostSlots)) - 1),
      FSlots(FMask + 1) {}

void TNoFitLookup::Fetch(TSlot& slot, std::int64_t key) {
  if (const int now = FStore.Generation(); std::exchange(FGeneration, now) != now) std::ranges::fill(FSlots, TSlot{});
  slot = {key, FStore.Get(static_cast<int>(key / FStride), static_cast<int>(key % FStride))};
}

}  // namespace sheetnest

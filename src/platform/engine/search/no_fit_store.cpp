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

}  // namespace

TNoFitStore::TNoFitStore(const TProblem& problem, double effort)
    : FProblem(problem), FDetail(DetailFor(problem, effort)) {}

std::size_t TNoFitStore::TKeyHash::operator()(const TKey& key) const {
  constexpr std::size_t kSpread = 1'000'003;
  return (static_cast<std::size_t>(key.Turn) * kSpread + key.FixedBody) * kSpread + key.MovingBody;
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
  std::unique_lock lock(FLock);
  if (FBytes > kMemoryBound) {
    FPolygons.clear();
    FBytes = 0;
    ++FGeneration;
  }
  auto& slot = FPolygons[key];
  if (!slot) slot = std::make_shared<TLazy<TNoFitPolygon>>();
  const auto lazy = slot;
  lock.unlock();

  std::call_once(lazy->Once, [&] {
    lazy->Value = Trace(key);
    const std::scoped_lock count_lock(FLock);
    FBytes += lazy->Value->MemoryBytes();
  });
  return lazy->Value;
}

std::shared_ptr<const TNoFitPolygon> TNoFitStore::Trace(const TKey& key) {
  const TBody& fixed = FProblem.Bodies[key.FixedBody];
  const TBody& moving = FProblem.Bodies[key.MovingBody];
  const double gap = fixed.IsObstacle || moving.IsObstacle ? 0 : std::max(fixed.Gap, moving.Gap);
  const TMatrix2D turn = TMatrix2D().Rotate(kTwoPi * (static_cast<double>(key.Turn) / kFullTurn));
  TVPolyline2DList turned = OutlineOf(key.MovingBody, gap);
  for (TVPolyline2D& loop : turned) loop.Transform(turn);
  return std::make_shared<TNoFitPolygon>(TraceNoFitLoops(OutlineOf(key.FixedBody, gap), turned));
}

const TVPolyline2DList& TNoFitStore::OutlineOf(int body, double gap) {
  std::unique_lock lock(FLock);
  TLazy<TVPolyline2DList>& lazy = FOutlines[{body, gap}];
  lock.unlock();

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

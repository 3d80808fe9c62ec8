// The edge of the no-fit region is made of the tracks along which a corner of one shape slides on an edge of the
// other. The tracks are cut where they cross, and followed with a right turn at every crossing; of the loops that
// close, those with free space on their right are the answer. Both shapes are first shaken by a hair, so that no
// tracks are parallel or meet in threes, and plain floating-point signs decide everything.
#include "platform/engine/nofit/convolution.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/engine/random.h"

namespace sheetnest {
namespace {

constexpr int kAttempts = 8;
constexpr double kShake = kContactNoise / 3;
/// How far to the right of a loop its free side is tested.
constexpr double kSideStep = 2e-9;
/// Keeps a needle's tip from retreating without bound.
constexpr double kSharpestMitre = 1e-4;
constexpr int kNone = -1;

struct TCorner {
  TPoint2D Point;
  TPoint2D In;
  TPoint2D Out;
  int Next = 0;
};

struct TShape {
  std::vector<TCorner> Corners;
  std::vector<int> LoopStarts;
  /// Each corner's `Out` again, packed close for the walks over every edge.
  std::vector<TPoint2D> Outs;
};

/// The loops times `sign`, shrunk by half the slack and shaken, into `shape`, which may hold room from before.
void MakeShape(const TVPolyline2DList& loops, double sign, TRandom& random, TShape& shape) {
  shape.Corners.clear();
  shape.LoopStarts.clear();
  shape.Outs.clear();
  for (const TVPolyline2D& loop : loops) {
    const int first = static_cast<int>(shape.Corners.size());
    const int count = static_cast<int>(loop.size());
    shape.LoopStarts.push_back(first);
    // Each side's direction is the one that the next corner comes in by.
    TPoint2D out = count > 0 ? (loop[0] - loop[count - 1]).Normal() : TPoint2D{};
    for (int i = 0; i < count; ++i) {
      const TPoint2D in = out;
      out = (loop[(i + 1) % count] - loop[i]).Normal();
      const TPoint2D mitre = (in + out).TurnedLeft() / std::max(1 + in.DotMul(out), kSharpestMitre);
      const TPoint2D shake{random.Between(-kShake, kShake), random.Between(-kShake, kShake)};
      shape.Corners.push_back(
          {.Point = (loop[i] + mitre * (kContactSlack / 2) + shake) * sign, .Next = first + (i + 1) % count});
    }
  }
  for (TCorner& corner : shape.Corners) {
    corner.Out = shape.Corners[corner.Next].In = shape.Corners[corner.Next].Point - corner.Point;
    shape.Outs.push_back(corner.Out);
  }
}

bool Encloses(const TShape& shape, TPoint2D p) {
  int winding = 0;
  for (const TCorner& corner : shape.Corners) {
    const bool starts_below = corner.Point.Y <= p.Y;
    if (starts_below == (shape.Corners[corner.Next].Point.Y <= p.Y)) continue;
    if (starts_below == (corner.Out.CrossMul(p - corner.Point) > 0)) winding += starts_below ? 1 : -1;
  }
  return winding > 0;
}

/// Whether `a` overlaps the shape of which `b` is the negative, when that lies at the offset.
bool Overlap(const TShape& a, const TShape& b, TPoint2D offset) {
  const auto holds_a_loop = [offset](const TShape& around, const TShape& other) {
    return std::ranges::any_of(other.LoopStarts,
                               [&](int start) { return Encloses(around, offset - other.Corners[start].Point); });
  };
  if (holds_a_loop(a, b) || holds_a_loop(b, a)) return true;
  for (const TCorner& q : b.Corners) {
    const TPoint2D start = offset - q.Point;
    // Which edges cross is hard to foresee, so every pair is judged in full and without a branch.
    bool crosses = false;
    for (const TCorner& p : a.Corners) {
      const double from = q.Out.CrossMul(p.Point - start);
      const double side = p.Out.CrossMul(start - p.Point);
      crosses |= static_cast<int>(!(from * (from + q.Out.CrossMul(p.Out)) >= 0)) &
                 static_cast<int>(side * (side - p.Out.CrossMul(q.Out)) < 0);
    }
    if (crosses) return true;
  }
  return false;
}

struct TSweptTrack {
  TPoint2D Start;
  TPoint2D End;
  // Which two corners meet at each end.
  std::int64_t StartNode = 0;
  std::int64_t EndNode = 0;
  TRect2D Box;
};

/// Adds the tracks of the corners of one shape along the edges of the other. A node is the sum of the two corners'
/// numbers, each times its shape's stride.
void AddTracks(const TShape& edges, std::int64_t edge_stride, const TShape& corners, std::int64_t corner_stride,
               std::vector<TSweptTrack>& tracks, std::vector<int>& chosen) {
  chosen.resize(edges.Corners.size());
  for (int j = 0; j < std::ssize(corners.Corners); ++j) {
    const TCorner& corner = corners.Corners[j];
    if (corner.In.CrossMul(corner.Out) <= 0) continue;
    // Which edges turn between the corner's two is hard to foresee, so they are listed without a branch first.
    int count = 0;
    for (int i = 0; i < std::ssize(edges.Outs); ++i) {
      const TPoint2D out = edges.Outs[i];
      chosen[count] = i;
      count += static_cast<int>(!(corner.In.CrossMul(out) <= 0)) & static_cast<int>(!(out.CrossMul(corner.Out) <= 0));
    }
    for (const int i : std::span(chosen).first(count)) {
      const TCorner& edge = edges.Corners[i];
      const TPoint2D start = edge.Point + corner.Point;
      const TPoint2D end = edges.Corners[edge.Next].Point + corner.Point;
      tracks.push_back({start, end, i * edge_stride + j * corner_stride, edge.Next * edge_stride + j * corner_stride,
                        TRect2D::CreateNormalize(start, end)});
    }
  }
}

/// Where a stretch begins: at the start of its track, or at a crossing.
struct TCut {
  int Track = 0;
  double Param = 0;
  int Crossing = kNone;
  bool GoesUnder = false;  ///< The track passes to the left of the other one here, and so into the region.
};

struct TStretch {
  TPoint2D Start;
  int Next = kNone;
};

/// All that a trace needs room for. Each thread keeps one and clears it for the next trace, so that tracing seldom
/// allocates.
struct TTraceRoom {
  TShape A;
  TShape B;
  TShape Region;
  std::vector<TSweptTrack> Tracks;
  std::vector<TSweptTrack> Unsorted;
  std::vector<std::pair<double, int>> Order;
  std::vector<int> Chosen;
  std::vector<TCut> Cuts;
  std::vector<TStretch> Stretches;
  std::vector<int> LeavingCrossing;
  std::vector<std::pair<std::int64_t, int>> LeavingNode;
};

/// Out of line, so that the thread's room is looked up once for each trace rather than at every use.
[[gnu::noinline]] TTraceRoom& RoomOfThread() {
  thread_local TTraceRoom room;
  return room;
}

/// The tracks, cut into stretches that know which one follows them along the edge of the region.
class TTrackNet {
 public:
  TTrackNet(const TShape& a, const TShape& b, TTraceRoom& room)
      : FTracks(room.Tracks), FCuts(room.Cuts), FStretches(room.Stretches), FRoom(room) {
    std::vector<TSweptTrack>& unsorted = room.Unsorted;
    unsorted.clear();
    AddTracks(a, std::ssize(b.Corners), b, 1, unsorted, room.Chosen);
    AddTracks(b, 1, a, std::ssize(b.Corners), unsorted, room.Chosen);
    SortTracks(unsorted);
    FCuts.clear();
    FindCuts();
    LinkStretches();
  }

  [[nodiscard]] TVPolyline2DList ClosedLoops() {
    TVPolyline2DList loops;
    TVPolyline2D loop;
    for (int first = 0; first < std::ssize(FStretches); ++first) {
      loop.clear();
      int at = first;
      while (at != kNone && FStretches[at].Next != kNone) {
        loop.push_back(FStretches[at].Start);
        at = std::exchange(FStretches[at].Next, kNone);
      }
      if (at == first && loop.size() >= 3) loops.push_back(loop);
    }
    return loops;
  }

  [[nodiscard]] double LeftEdge() const { return FTracks.empty() ? 0 : FTracks.front().Box.XMin; }

 private:
  /// By the left of their boxes, and those that tie in the order in which they came, without a buffer of their own.
  void SortTracks(const std::vector<TSweptTrack>& unsorted) {
    std::vector<std::pair<double, int>>& order = FRoom.Order;
    order.clear();
    for (int i = 0; i < std::ssize(unsorted); ++i) order.emplace_back(unsorted[i].Box.XMin, i);
    std::ranges::sort(order);
    FTracks.clear();
    for (const auto& [left, i] : order) FTracks.push_back(unsorted[i]);
  }

  void FindCuts() {
    for (int i = 0; i < std::ssize(FTracks); ++i) {
      const TSweptTrack& track = FTracks[i];
      FCuts.push_back({i, -1});
      for (int j = i + 1; j < std::ssize(FTracks) && FTracks[j].Box.XMin <= track.Box.XMax; ++j) {
        if (FTracks[j].Box.YMin <= track.Box.YMax && track.Box.YMin <= FTracks[j].Box.YMax) CutIfCrossing(i, j);
      }
    }
    std::ranges::sort(
        FCuts, [](const TCut& a, const TCut& b) { return a.Track != b.Track ? a.Track < b.Track : a.Param < b.Param; });
  }

  void CutIfCrossing(int i, int j) {
    const TSweptTrack& p = FTracks[i];
    const TSweptTrack& q = FTracks[j];
    const double p_from = (q.End - q.Start).CrossMul(p.Start - q.Start);
    const double p_to = (q.End - q.Start).CrossMul(p.End - q.Start);
    if (p_from * p_to >= 0) return;
    const double q_from = (p.End - p.Start).CrossMul(q.Start - p.Start);
    const double q_to = (p.End - p.Start).CrossMul(q.End - p.Start);
    if (q_from * q_to >= 0 || p.EndNode == q.StartNode || q.EndNode == p.StartNode || p.EndNode == q.EndNode) return;
    FCuts.push_back({i, p_from / (p_from - p_to), FCrossings, p_to > 0});
    FCuts.push_back({j, q_from / (q_from - q_to), FCrossings, p_to < 0});
    ++FCrossings;
  }

  /// Where the first stretch that leaves a node is found: a table of open addresses, since nodes are sparse.
  [[nodiscard]] std::pair<std::int64_t, int>& LeavingSlot(std::int64_t node) {
    std::vector<std::pair<std::int64_t, int>>& table = FRoom.LeavingNode;
    const std::uint64_t mask = table.size() - 1;
    std::uint64_t slot = (static_cast<std::uint64_t>(node) * 0x9E3779B97F4A7C15) >> 32 & mask;
    while (table[slot].first != node && table[slot].first != kNone) slot = (slot + 1) & mask;
    return table[slot];
  }

  void LinkStretches() {
    std::vector<int>& leaving_crossing = FRoom.LeavingCrossing;
    leaving_crossing.assign(FCrossings, 0);
    // Every track starts at a node; with room for twice as many, the table stays sparse.
    FRoom.LeavingNode.assign(std::bit_ceil(2 * FTracks.size() + 1), {kNone, kNone});
    for (int k = 0; k < std::ssize(FCuts); ++k) {
      if (FCuts[k].Crossing == kNone) {
        const std::int64_t node = FTracks[FCuts[k].Track].StartNode;
        auto& slot = LeavingSlot(node);
        if (slot.first == kNone) slot = {node, k};
      } else if (!FCuts[k].GoesUnder) {
        leaving_crossing[FCuts[k].Crossing] = k;
      }
    }

    FStretches.assign(FCuts.size(), {});
    for (int k = 0; k < std::ssize(FCuts); ++k) {
      if (FCuts[k].GoesUnder) continue;
      const TSweptTrack& track = FTracks[FCuts[k].Track];
      FStretches[k].Start = Lerp(track.Start, track.End, std::max(FCuts[k].Param, 0.0));
      if (k + 1 < std::ssize(FCuts) && FCuts[k + 1].Track == FCuts[k].Track) {
        if (FCuts[k + 1].GoesUnder) FStretches[k].Next = leaving_crossing[FCuts[k + 1].Crossing];
      } else {
        FStretches[k].Next = LeavingSlot(track.EndNode).second;
      }
    }
  }

  std::vector<TSweptTrack>& FTracks;
  std::vector<TCut>& FCuts;
  std::vector<TStretch>& FStretches;
  TTraceRoom& FRoom;
  int FCrossings = 0;
};

TPoint2D PointOnRight(const TVPolyline2D& loop) {
  TLine2D longest{loop.back(), loop.front()};
  for (std::size_t i = 1; i < loop.size(); ++i) {
    if ((loop[i] - loop[i - 1]).MagSqr() > longest.Vector().MagSqr()) longest = {loop[i - 1], loop[i]};
  }
  return longest.EvalPoint(0.5) + longest.Vector().Normal(0).TurnedRight() * kSideStep;
}

/// Drops the corners that only the shaking made.
void Straighten(TVPolyline2D& loop) {
  TVPolyline2D kept{loop.front()};
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const TLine2D shortcut{kept.back(), loop[(i + 1) % loop.size()]};
    if (!shortcut.IsOn(loop[i], kContactNoise)) kept.push_back(loop[i]);
  }
  if (kept.size() >= 3) loop = std::move(kept);
}

/// Nothing when rounding has broken the outer loop.
std::optional<TVPolyline2DList> TryTrace(const TShape& a, const TShape& b, TTraceRoom& room) {
  TTrackNet net(a, b, room);
  TVPolyline2DList loops = net.ClosedLoops();
  std::erase_if(loops, [&](const TVPolyline2D& loop) { return Overlap(a, b, PointOnRight(loop)); });
  if (GetBound(loops).XMin > net.LeftEdge() + kContactSlack) return std::nullopt;
  std::ranges::for_each(loops, Straighten);
  return loops;
}

/// Whether every loop of the one shape, slid over every loop of the other, is covered. With shapes of several pieces
/// the region has several outer loops, and any of them may be the broken one.
bool CoversEveryPiece(const TVPolyline2DList& loops, const TShape& a, const TShape& b, TRandom& random,
                      TShape& region) {
  MakeShape(loops, 1, random, region);
  const auto just_inside = [](const TCorner& corner) {
    constexpr double kDepth = 1e-4;
    return corner.Point + corner.Out / 2 + corner.Out.Normal().TurnedLeft() * kDepth;
  };
  for (const int i : a.LoopStarts) {
    for (const int j : b.LoopStarts) {
      const TPoint2D offset = just_inside(a.Corners[i]) + just_inside(b.Corners[j]);
      if (!Encloses(region, offset) && Overlap(a, b, offset)) return false;
    }
  }
  return true;
}

}  // namespace

TVPolyline2DList TraceNoFitLoops(const TVPolyline2DList& fixed, const TVPolyline2DList& moving) {
  if (fixed.empty() || moving.empty()) return {};
  TTraceRoom& room = RoomOfThread();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TRandom random(attempt);
    MakeShape(fixed, 1, random, room.A);
    MakeShape(moving, -1, random, room.B);
    std::optional<TVPolyline2DList> loops = TryTrace(room.A, room.B, room);
    const bool single = fixed.size() == 1 && moving.size() == 1;
    if (loops && (single || CoversEveryPiece(*loops, room.A, room.B, random, room.Region))) return std::move(*loops);
  }
  // Keeping the boxes apart wastes material, but is never wrong.
  const TRect2D a = GetBound(fixed);
  const TRect2D b = GetBound(moving);
  const TRect2D sum{a.XMin - b.XMax, a.YMin - b.YMax, a.XMax - b.XMin, a.YMax - b.YMin};
  TVPolyline2D box = TVPolyline2D::FromRect(sum.InflatedRect(-kContactSlack));
  box.pop_back();
  return {box};
}

}  // namespace sheetnest

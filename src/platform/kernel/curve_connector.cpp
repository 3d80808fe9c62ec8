/*
 * Turns the end-to-end links found by LinkCurveEnds into new curves. FindChains goes through the
 * pieces in order and has BuildChain walk the links from each linked piece not yet used, closing
 * the small gaps on the way. Connect and ConnectShapes both build on FindChains and differ in
 * where the chains go: behind the remaining curves, or into the slot of a piece. Links must be
 * mutual, since the walks follow them in both directions.
 */
#include "platform/kernel/curve_connector.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kernel/curve_end_links.h"
#include "platform/kernel/shape_overlap.h"

namespace sheetnest {
namespace {

// Moving the end of a longer arc would move its middle by more than the gap.
constexpr double kMaxMovableSweep = 1.01 * kPi;

bool CanMoveEnd(const TLABSegline& segment, double gap) {
  if (segment.IsArc() && std::abs(segment.Arc().SweepAngle) > kMaxMovableSweep) return false;
  // A line longer than twice the gap keeps more than half its length when its end moves by the
  // gap, and cannot flip its direction.
  return segment.Line().Length() > 2 * gap;
}

/// The corner of two lines, when it is about as near to their ends as those are to each other.
std::optional<TPoint2D> NearCorner(const TLABSegline& before, const TLABSegline& after, double gap) {
  if (!before.IsLine() || !after.IsLine() || !CanMoveEnd(before, gap) || !CanMoveEnd(after, gap)) return std::nullopt;
  const auto corner = before.Line().Extended(0, gap).Intersect(after.Line().Extended(gap, 0));
  if (!corner) return std::nullopt;
  // If one line ends at (10, 0) and an upright one starts at (10.1, 0.1), the gap is 0.14 and the
  // corner (10.1, 0) is 0.1 from both, so it is taken. Lines at a flat angle may cross too far
  // away.
  const bool near =
      corner->Point.Equals(before.EndPoint(), 1.5 * gap) && corner->Point.Equals(after.StartPoint(), 1.5 * gap);
  return near ? std::optional(corner->Point) : std::nullopt;
}

/// Makes two segments meet by moving their ends, since a tiny bridge would upset compensation and the machine.
/// An arc gives way last. False when neither can.
bool CloseGap(TLABSegline& before, TLABSegline& after) {
  const double gap = before.EndPoint().DistanceTo(after.StartPoint());
  if (gap == 0) return true;
  if (const auto corner = gap > kCoincidence ? NearCorner(before, after, gap) : std::nullopt) {
    before = WithEnds(before, before.StartPoint(), *corner);
    after = WithEnds(after, *corner, after.EndPoint());
  } else if (CanMoveEnd(after, gap) && (!after.IsArc() || before.IsArc() || !CanMoveEnd(before, gap))) {
    // `after` moves unless it is an arc and `before` is something other than an arc that can move
    // instead.
    after = WithEnds(after, before.EndPoint(), after.EndPoint());
  } else if (CanMoveEnd(before, gap)) {
    before = WithEnds(before, before.StartPoint(), after.StartPoint());
  } else {
    return gap <= kCoincidence;
  }
  return true;
}

/// The end by which the chain enters its first piece; the start of `piece` for a chain that is closed.
int FindEntry(const std::vector<int>& links, int piece) {
  // Each step goes from an entry to the end linked to it, then to the far end of that piece. With
  // pieces 0 and 1 and a link between ends 0 and 3, the walk from piece 0 goes 0, 3, 2 and stops,
  // so the chain starts with piece 1.
  int entry = StartOf(piece);
  while (links[entry] != kNoEnd) {
    entry = OtherEnd(links[entry]);
    if (entry == StartOf(piece)) break;
  }
  return entry;
}

TCurveChain BuildChain(const TWyxCurveList& pieces, const std::vector<int>& links, int earliest,
                       std::vector<bool>& used) {
  TCurveChain chain;
  TLABPolyline path;
  int entry = FindEntry(links, earliest);
  for (; entry != kNoEnd && !used[PieceOf(entry)]; entry = links[OtherEnd(entry)]) {
    used[PieceOf(entry)] = true;
    // `next` is a copy, so reversing it or moving its ends leaves the piece as it was.
    TLABPolyline next = chain.Pieces.emplace_back(pieces[PieceOf(entry)])->GetPath();
    if (!IsStart(entry)) next.Reverse();
    if (!path.empty()) CloseGap(path.back(), next.front());
    path.Append(next);
  }
  // The walk stops either at an open end or on coming back to a used piece, which means a loop.
  const bool closed = entry != kNoEnd;
  // A lone segment would be both arguments of CloseGap, so it gets a closing line instead.
  if (closed && (path.size() == 1 || !CloseGap(path.back(), path.front()))) {
    path.emplace_back(TLine2D{path.EndPoint(), path.StartPoint()});
  }
  chain.Curve = TWyxCurve::FromPath(path);
  TakePlaceOf(*chain.Curve, *pieces[earliest]);
  return chain;
}

}  // namespace

std::vector<TCurveChain> TWyxConnear::FindChains(const TWyxCurveList& pieces) const {
  const std::vector<int> links = LinkCurveEnds(pieces, FTolerance, FOptions);
  std::vector<TCurveChain> chains;
  std::vector<bool> used(pieces.size());
  for (int piece = 0; piece < std::ssize(pieces); ++piece) {
    const bool linked = links[StartOf(piece)] != kNoEnd || links[OtherEnd(StartOf(piece))] != kNoEnd;
    // BuildChain marks all pieces of its chain as used, so each chain is built once, at its
    // earliest piece.
    if (linked && !used[piece]) chains.push_back(BuildChain(pieces, links, piece, used));
  }
  return chains;
}

TWyxCurveList TWyxConnear::Connect(const TWyxCurveList& pieces) const {
  const std::vector<TCurveChain> chains = FindChains(pieces);
  std::unordered_set<std::shared_ptr<TWyxCurve>> joined;
  for (const TCurveChain& chain : chains) joined.insert(chain.Pieces.begin(), chain.Pieces.end());
  TWyxCurveList curves = pieces;
  std::erase_if(curves, [&](const auto& piece) { return joined.contains(piece); });
  for (const TCurveChain& chain : chains) curves.push_back(chain.Curve);
  return curves;
}

void TWyxConnear::ConnectShapes(TWyxShapeList& shapes) const {
  TWyxCurveList pieces;
  for (const auto& shape : shapes) {
    if (auto* curve = As<TWyxCurve>(shape); curve && curve->IsLive()) pieces.push_back(Share(curve));
  }
  std::vector<TCurveChain> chains = FindChains(pieces);
  std::unordered_map<const TWyxShape*, TCurveChain*> chain_of;
  for (TCurveChain& chain : chains) {
    for (const auto& piece : chain.Pieces) chain_of[piece.get()] = &chain;
  }
  for (auto& shape : shapes) {
    const auto found = chain_of.find(shape.get());
    // The first piece met takes the curve and leaves null behind, so the slots of later pieces
    // become null and are erased below.
    if (found != chain_of.end()) shape = std::exchange(found->second->Curve, nullptr);
  }
  std::erase(shapes, nullptr);
}

}  // namespace sheetnest

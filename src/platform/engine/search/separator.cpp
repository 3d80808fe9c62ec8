#include "platform/engine/search/separator.h"

#include <algorithm>

#include "platform/engine/nofit/convolution.h"

namespace sheetnest {
namespace {

constexpr int kFarSamples = 60;
constexpr int kNearSamples = 20;
/// How far the near samples stray, as a share of the piece's size.
constexpr double kNearShare = 0.5;
constexpr double kNearTurnChance = 0.3;
constexpr int kSpotsRefined = 2;
constexpr int kMostDescentSteps = 8;
/// A slide may be this many times as long as the overlap that it escapes is deep.
constexpr double kLongestSlide = 20;
/// Overlap has to fall to this share of the least so far to count as progress.
constexpr double kProgress = 0.98;

/// A sample that costs this many times the best place so far is not refined.
constexpr double kHopeless = 3;
constexpr double kNoBound = std::numeric_limits<double>::infinity();

/// The way out, lengthened from the edge of the no-fit polygon to where the two touch.
TPoint2D ToContact(TPoint2D way) { return way * (1 + (kContactSlack - kContactNoise) / way.Length()); }

/// The move that gets as far out as `way` does, without leaving the line that lies square to `normal`; or `way`
/// itself where that is too far.
TPoint2D SlideOut(TPoint2D way, TPoint2D normal) {
  const TPoint2D along = normal.TurnedLeft();
  const double pace = along.DotMul(way);
  if (pace * pace * kLongestSlide * kLongestSlide <= along.MagSqr() * way.MagSqr()) return way;
  return along * (way.MagSqr() / pace);
}

TPoint2D KeepWithin(TPoint2D position, const TRect2D& range) {
  return {std::min(std::max(position.X, range.XMin), range.XMax),
          std::min(std::max(position.Y, range.YMin), range.YMax)};
}

void PutWithin(const TProblem& problem, const TRect2D& room, TPiece& piece) {
  const auto range_of = [&](int pose) { return PositionRange(problem.Poses[pose].Box, room); };
  if (!range_of(piece.Pose).IsValid()) {
    piece.Pose =
        *std::ranges::find_if(problem.Items[piece.Item].Poses, [&](int pose) { return range_of(pose).IsValid(); });
  }
  piece.Position = KeepWithin(piece.Position, range_of(piece.Pose));
}

}  // namespace

double TSeparator::Separate(const TStock& stock, const TRect2D& room, std::vector<TPiece>& pieces, int patience,
                            const std::function<bool()>& give_up) {
  for (TPiece& piece : pieces) PutWithin(FField.Problem(), room, piece);
  FField.Load(stock, room, pieces);
  double least = FField.TotalOverlap();
  std::vector<int> overlapping;
  for (int idle = 0; least > 0 && idle < patience; ++idle) {
    overlapping.clear();
    for (int i = 0; i < FField.Count(); ++i) {
      if (FField.IsOverlapping(i)) overlapping.push_back(i);
    }
    FRandom.Shuffle(overlapping);
    for (const int index : overlapping) {
      if (give_up()) return least;
      if (FField.IsOverlapping(index)) MovePiece(index);
    }
    if (const double overlap = FField.TotalOverlap(); overlap < least) {
      if (overlap < kProgress * least) idle = 0;
      least = overlap;
      pieces = FField.Pieces();
    }
    FField.AdjustWeights();
  }
  return least;
}

TRect2D TSeparator::RangeOf(int pose) const { return PositionRange(FField.Problem().Poses[pose].Box, FField.Room()); }

void TSeparator::MovePiece(int index) {
  const TPiece& piece = FField.Piece(index);
  FField.Lift(index);
  TSpot best = Descend(FField.Rate(piece.Pose, piece.Position, kNoBound));
  if (best.Cost > 0) {
    SampleSpots(piece);
    for (const TSpot& sample : FPromising) {
      if (sample.Cost > kHopeless * best.Cost) break;
      const TSpot spot = Descend(FField.Rate(sample.Pose, sample.Position, kNoBound));
      if (spot.Cost < best.Cost) best = spot;
      if (best.Cost == 0) break;
    }
  }
  FField.Drop(best.Pose, best.Position);
}

void TSeparator::SampleSpots(const TPiece& piece) {
  const std::vector<int>& poses = FField.Problem().Items[piece.Item].Poses;
  const TRect2D& box = FField.Problem().Poses[piece.Pose].Box;
  const TPoint2D reach = TPoint2D{box.Width(), box.Height()} * kNearShare;
  const TRect2D near = TRect2D::CreateNormalize(piece.Position - reach, piece.Position + reach);
  FPromising.clear();
  for (int i = 0; i < kNearSamples + kFarSamples; ++i) {
    const bool is_near = i < kNearSamples;
    const int pose = is_near && FRandom.Unit() > kNearTurnChance ? piece.Pose : FRandom.Pick(poses);
    const TRect2D range = RangeOf(pose);
    if (!range.IsValid()) continue;
    const TRect2D& area = is_near ? near : range;
    KeepIfPromising(pose,
                    KeepWithin({FRandom.Between(area.XMin, area.XMax), FRandom.Between(area.YMin, area.YMax)}, range));
  }
}

void TSeparator::KeepIfPromising(int pose, TPoint2D position) {
  const bool is_full = std::ssize(FPromising) == kSpotsRefined;
  const double bound = is_full ? FPromising.back().Cost : kNoBound;
  const TSpot spot{pose, position, FField.RoughCost(pose, position, bound)};
  if (spot.Cost >= bound) return;
  if (is_full) FPromising.pop_back();
  FPromising.insert(std::ranges::upper_bound(FPromising, spot.Cost, {}, &TSpot::Cost), spot);
}

/// The cheapest places are those where the piece touches others, so each step goes straight to one: out of an
/// overlap, and if that runs into another piece, along the first one to the corner between the two.
TSpot TSeparator::Descend(TSpot spot) {
  const TRect2D range = RangeOf(spot.Pose);
  for (int steps = 0, way = 0; way < spot.WayCount && steps < kMostDescentSteps;) {
    const TPoint2D out = ToContact(spot.Ways[way]);
    TPoint2D target = spot.Position + out;
    if (const TPoint2D back = KeepWithin(target, range) - target; back != Org2D) {
      target = KeepWithin(target + SlideOut(back, out), range);
    }
    TSpot next = FField.Rate(spot.Pose, target, spot.Cost);
    if (next.Cost >= spot.Cost) {
      next = FField.Rate(spot.Pose, KeepWithin(target + SlideOut(ToContact(next.Ways[0]), out), range), spot.Cost);
    }
    if (next.Cost < spot.Cost) {
      spot = next;
      way = 0;
      ++steps;
    } else {
      ++way;
    }
  }
  return spot;
}

}  // namespace sheetnest

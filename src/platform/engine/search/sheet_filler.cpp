#include "platform/engine/search/sheet_filler.h"

#include <algorithm>

#include "platform/engine/nofit/convolution.h"

namespace sheetnest {
namespace {

/// From the edge of a no-fit polygon to where the two shapes touch, erring on the tight side.
constexpr double kToContact = kContactSlack - kContactNoise;
constexpr double kProbesPerPieceWidth = 8;
constexpr double kMostEvenProbes = 200;
/// How many of the first free places are settled and compared.
constexpr std::size_t kPlacesTried = 3;
/// Poses are compared by how far along a point lies that is this share of the way from the centroid to the far end.
constexpr double kFarShare = 0.3;
constexpr int kSettleRounds = 6;
/// On a sheet of very many different items, a new one is tried only among this many of the latest.
constexpr std::size_t kItemsInReach = 150;
/// The cells of the grid that proves overlaps, across the longer side of the sheet.
constexpr double kCellsAcross = 600;
/// Rows of that grid worked out by one task.
constexpr int kRowsInStrip = 24;
/// The groups into which the probes of a pose are split, at most, and the threads there are for each at the least.
constexpr int kMostGroups = 4;
constexpr int kThreadsForAGroup = 4;

/// Takes the noise of the no-fit polygons off a coordinate that is a round number, so that it does not add up.
double Snap(double value) {
  constexpr double kStepsPerUnit = 1e4;
  const double round = std::round(value * kStepsPerUnit) / kStepsPerUnit;
  return std::abs(value - round) < 4 * kContactNoise ? round : value;
}

}  // namespace

TLookupTeam::TLookupTeam(TNoFitStore& store, TWorkerPool& pool) : FPool(pool) {
  FLookups.reserve(pool.Size());
  for (int worker = 0; worker < pool.Size(); ++worker) FLookups.emplace_back(store);
}

void TLookupTeam::Run(int tasks, const std::function<void(int task, TNoFitLookup& lookup)>& work) {
  FPool.Run(tasks, [&](int task, int worker) { work(task, FLookups[worker]); });
}

TSheetFiller::TSheetFiller(TNoFitLookup& lookup, const TStock& stock, double expected_length, TLookupTeam* team)
    : FLookup(lookup),
      FTeam(team),
      FProblem(lookup.Problem()),
      FStock(stock),
      FGroups(team ? std::clamp(static_cast<int>(team->Size()) / kThreadsForAGroup, 1, kMostGroups) : 1) {
  FIndex.Reset(stock.Fixed.empty() ? stock.Shortened(expected_length) : stock.Box, FProblem.WidestGap());
  const TRect2D room = stock.ToFlow(stock.Box);
  FCover = TCoverGrid(room, std::max(room.Width(), room.Height()) / kCellsAcross);
  for (const TPiece& piece : stock.Fixed) Add(piece);
}

std::optional<TPiece> TSheetFiller::Lay(int item, const std::vector<int>& poses) {
  const std::optional<TPiece> best = Try({{item, poses}}).front();
  if (best) Add(*best);
  return best;
}

std::vector<std::optional<TPiece>> TSheetFiller::Try(const std::vector<TTrial>& trials) {
  struct TTask {
    std::size_t Trial = 0;
    int Pose = 0;
  };
  std::vector<TTask> tasks;
  // The probes of every pose are there before the threads share the table of them.
  for (std::size_t trial = 0; trial < trials.size(); ++trial) {
    for (const int pose : trials[trial].Poses) {
      const auto [entry, is_new] = FProbes.try_emplace(pose);
      if (is_new) StartProbes(pose, entry->second);
      FCores.try_emplace(pose);
      tasks.push_back({trial, pose});
    }
  }
  std::vector<int> poses;
  for (const TTask& task : tasks) poses.push_back(task.Pose);
  const std::vector<std::optional<TPoint2D>> places = FindPlaces(poses);

  std::vector<std::optional<TPiece>> best(trials.size());
  std::vector<TPoint2D> best_rank(trials.size());
  for (std::size_t task = 0; task < tasks.size(); ++task) {
    const auto [trial, pose] = tasks[task];
    const std::optional<TPoint2D>& place = places[task];
    if (!place) continue;
    const TRect2D box = FStock.ToFlow(FProblem.Poses[pose].Box).Translated(*place);
    const double centroid = place->X + FProblem.Poses[pose].Centroid.DotMul(FStock.Along);
    const double reach = std::lerp(centroid, box.XMax, kFarShare);
    const int order = CompareValue(reach, best_rank[trial].X);
    if (!best[trial] || order < 0 || (order == 0 && box.YMin < best_rank[trial].Y - kCoincidence)) {
      best[trial] = {trials[trial].Item, pose, ToSheet(*place)};
      best_rank[trial] = {reach, box.YMin};
    }
  }
  return best;
}

std::vector<std::optional<TPoint2D>> TSheetFiller::FindPlaces(const std::vector<int>& poses) {
  const auto run = [this](int count, const std::function<void(int task, TNoFitLookup& lookup)>& work) {
    if (FTeam) {
      FTeam->Run(count, work);
    } else {
      for (int task = 0; task < count; ++task) work(task, FLookup);
    }
  };
  run(static_cast<int>(poses.size()), [&](int task, TNoFitLookup& lookup) {
    const int pose = poses[task];
    ProbesOf(pose, lookup);
    std::optional<TLatticeRuns>& core = FCores.at(pose);
    if (!core) core = FCover.CoreOf(MaterialInFlow(pose, {}));
  });
  // Where each pose may lie, in strips of rows that the threads share out.
  std::vector<std::pair<int, int>> strips;
  for (int task = 0; task < std::ssize(poses); ++task) {
    TPoseProbes& probes = FProbes.at(poses[task]);
    // Pieces laid since the last time only change the rows near them.
    std::pair<int, int> rows{0, -1};
    if (!probes.HasCandidates) {
      probes.Candidates = FCover.StartCandidates(probes.Range);
      probes.HasCandidates = true;
      probes.CandidatesSeen = FPieces.size();
      rows = {0, probes.Candidates.RowCount() - 1};
    }
    for (; probes.CandidatesSeen < FPieces.size(); ++probes.CandidatesSeen) {
      const std::pair<int, int> changed =
          TCoverGrid::RowsAffectedBy(*FCores.at(poses[task]), FMarkedRows[probes.CandidatesSeen], probes.Candidates);
      if (changed.first <= changed.second) {
        rows = rows.first <= rows.second
                   ? std::pair(std::min(rows.first, changed.first), std::max(rows.second, changed.second))
                   : changed;
      }
    }
    for (int row = rows.first; row <= rows.second; row += kRowsInStrip) strips.emplace_back(task, row);
  }
  run(static_cast<int>(strips.size()), [&](int strip, TNoFitLookup&) {
    const int pose = poses[strips[strip].first];
    FCover.FillRows(*FCores.at(pose), strips[strip].second, kRowsInStrip, FProbes.at(pose).Candidates);
  });
  for (const int pose : poses) FProbes.at(pose).Candidates.Finish();
  // Nearly every polygon that a new probe waits for is soon needed, and they are the bulk of the work; but a probe
  // that could stop nowhere waits for none.
  std::vector<std::pair<int, int>> pending;
  for (const int pose : poses) {
    for (const int piece : std::exchange(FProbes.at(pose).Pending, {})) pending.emplace_back(pose, piece);
  }
  // With the polygons in the same round, the poses begin while the last of them are made; a group that needs one
  // that is being made waits for it.
  const int ahead = FTeam ? static_cast<int>(pending.size()) : 0;
  std::vector<TSearch> searches(poses.size());
  run(ahead + static_cast<int>(poses.size()) * FGroups, [&](int task, TNoFitLookup& lookup) {
    if (task >= ahead) {
      const int search = (task - ahead) / FGroups;
      SearchGroup(poses[search], (task - ahead) % FGroups, searches[search], lookup);
      return;
    }
    const auto [pose, piece] = pending[task];
    if (FProbes.at(pose).Candidates.AnyWithin(ReachOfProbesAround(piece, pose, lookup))) {
      (void)lookup.Get(pose, FPieces[piece].Pose);
    }
  });

  // The first free probes of all groups are those that one queue would give, whatever the threads did.
  std::vector<std::pair<int, int>> settles;
  for (int search = 0; search < std::ssize(searches); ++search) {
    for (int probe = 0; probe < std::ssize(searches[search].First); ++probe) settles.emplace_back(search, probe);
  }
  std::vector<std::vector<TPoint2D>> settled(poses.size());
  for (int search = 0; search < std::ssize(searches); ++search) settled[search].resize(searches[search].First.size());
  run(static_cast<int>(settles.size()), [&](int task, TNoFitLookup& lookup) {
    const auto [search, probe] = settles[task];
    const int pose = poses[search];
    settled[search][probe] = Settle(pose, searches[search].First[probe].Place, FProbes.at(pose), lookup);
  });
  std::vector<std::optional<TPoint2D>> places(poses.size());
  for (int search = 0; search < std::ssize(searches); ++search) {
    std::optional<TPoint2D>& best = places[search];
    for (const TPoint2D place : settled[search]) {
      const int order = best ? CompareValue(place.X, best->X) : -1;
      if (order < 0 || (order == 0 && place.Y < best->Y)) best = place;
    }
  }
  return places;
}

void TSheetFiller::Add(const TPiece& piece) {
  if (piece.Item != TPiece::kFixed && (FPieces.empty() || FPieces.back().Item != piece.Item)) {
    FItemStarts.push_back(FPieces.size());
  }
  FPieces.push_back(piece);
  FIndex.Add(FProblem.BoxOf(piece));
  FMarkedRows.push_back(FCover.Cover(MaterialInFlow(piece.Pose, piece.Position)));
}

TVPolyline2DList TSheetFiller::MaterialInFlow(int pose, TPoint2D position) const {
  const TMatrix2D placement = TMatrix2D().Rotate(FProblem.Poses[pose].Angle).Translate(position);
  TVPolyline2DList loops = FProblem.Bodies[FProblem.Poses[pose].Body].Material;
  for (TVPolyline2D& loop : loops) {
    for (TPoint2D& point : loop) {
      point = placement.Apply(point);
      point = {point.DotMul(FStock.Along), point.DotMul(FStock.Across)};
    }
  }
  return loops;
}

TRect2D TSheetFiller::ReachOfProbesAround(int piece, int pose, TNoFitLookup& lookup) const {
  return FStock.ToFlow(lookup.OverlapBound(pose, FPieces[piece].Pose))
      .Translated({FPieces[piece].Position.DotMul(FStock.Along), FPieces[piece].Position.DotMul(FStock.Across)})
      .InflatedRect(kToContact + FCover.Cell());
}

TSheetFiller::TPoseProbes& TSheetFiller::ProbesOf(int pose, TNoFitLookup& lookup) {
  TPoseProbes& probes = FProbes.at(pose);
  for (; probes.Range.IsValid() && probes.PiecesSeen < FPieces.size(); ++probes.PiecesSeen) {
    AddProbesAround(static_cast<int>(probes.PiecesSeen), pose, probes, lookup);
  }
  return probes;
}

void TSheetFiller::StartProbes(int pose, TPoseProbes& probes) const {
  const TRect2D box = FStock.ToFlow(FProblem.Poses[pose].Box);
  probes.Range = PositionRange(box, FStock.ToFlow(FStock.Box));
  if (!probes.Range.IsValid()) return;
  TRect2D& range = probes.Range;
  if (FItemStarts.size() > kItemsInReach) {
    probes.PiecesSeen = FItemStarts[FItemStarts.size() - kItemsInReach];
    // The middle one of their places, since small parts are strewn far back among the large.
    std::vector<double> along;
    for (std::size_t i = probes.PiecesSeen; i < FPieces.size(); ++i) {
      along.push_back(FPieces[i].Position.DotMul(FStock.Along));
    }
    std::ranges::nth_element(along, along.begin() + std::ssize(along) / 2);
    range.XMin = std::clamp(along[along.size() / 2] - 2 * box.Width(), range.XMin, range.XMax);
  }
  const double steps =
      std::clamp(std::ceil(kProbesPerPieceWidth * range.Height() / box.Height()), 1.0, kMostEvenProbes);
  probes.Spacing = range.Height() / steps;
  probes.Groups.resize(FGroups);
  for (int i = 0; i <= steps; ++i) {
    probes.Groups[i % FGroups].push({{range.XMin, range.YMin + i * probes.Spacing}, range.XMax});
  }
}

/// Most pieces lie where no probe of the pose will ever come, so their no-fit polygons are not made until a probe is
/// as far along as the nearest place at which theirs could start.
void TSheetFiller::AddProbesAround(int piece, int pose, TPoseProbes& probes, TNoFitLookup& lookup) {
  const TRect2D bound =
      FStock.ToFlow(lookup.OverlapBound(pose, FPieces[piece].Pose))
          .Translated({FPieces[piece].Position.DotMul(FStock.Along), FPieces[piece].Position.DotMul(FStock.Across)});
  const TRect2D& range = probes.Range;
  // A piece wholly behind the start of the range could only hold up probes that start beside it, like the even ones.
  if (!bound.IsValid() || bound.XMin - kToContact > range.XMax || bound.XMax < range.XMin || bound.YMin > range.YMax ||
      bound.YMax + kToContact < range.YMin) {
    return;
  }
  probes.Groups[piece % FGroups].push(
      {{std::max(bound.XMin - kToContact, range.XMin), -std::numeric_limits<double>::infinity()}, range.XMax, piece});
  probes.Pending.push_back(piece);
}

/// Evenly spaced probes would miss a tight fit, so there is one more that rests on the piece, and one for each hole.
void TSheetFiller::MakeProbesAround(int index, int pose, TPoseProbes& probes, int group, TNoFitLookup& lookup) {
  const TPiece& piece = FPieces[index];
  const TPosePair& pair = lookup.Get(pose, piece.Pose);
  const TRect2D& range = probes.Range;
  for (const auto& loop : pair.Polygon->LoopBounds(pair.ToPolygon(FStock.Along), pair.ToPolygon(FStock.Across))) {
    const TRect2D box =
        loop.Box.Translated({piece.Position.DotMul(FStock.Along), piece.Position.DotMul(FStock.Across)});
    const TPoint2D start{std::max(box.XMin - kToContact, range.XMin),
                         Snap(loop.IsHole ? box.Center().Y : box.YMax + kToContact)};
    if (range.Contains(start)) probes.Groups[group].push({start, std::min(box.XMax, range.XMax)});
  }
}

void TSheetFiller::SearchGroup(int pose, int group, TSearch& search, TNoFitLookup& lookup) {
  TPoseProbes& probes = FProbes.at(pose);
  if (probes.Candidates.IsEmpty()) return;
  std::priority_queue<TProbe>& queue = probes.Groups[group];
  const auto comes_first = [](const TProbe& a, const TProbe& b) { return b < a; };
  // Whether the others have found enough free probes before this one, which can then never be among the first.
  const auto is_beaten = [&](const TProbe& probe) {
    const double bound = search.Bound.load(std::memory_order_relaxed);
    if (probe.Place.X < bound) return false;
    const std::scoped_lock lock(search.Lock);
    return search.First.size() == kPlacesTried && !comes_first(probe, search.First.back());
  };
  std::vector<TProbe> free;
  while (!queue.empty() && free.size() < kPlacesTried && !is_beaten(queue.top())) {
    TProbe probe = queue.top();
    queue.pop();
    if (probe.Piece != TProbe::kNoPiece) {
      // Probes that could stop nowhere need no polygon, and until the search comes to where they might, none is made.
      // Every place before that overlaps, so the probes would only run on to there.
      const std::optional<double> first = probes.Candidates.FirstWithin(ReachOfProbesAround(probe.Piece, pose, lookup));
      if (!first) continue;
      if (*first > probe.Place.X) {
        probe.Place.X = *first;
        queue.push(probe);
        continue;
      }
      MakeProbesAround(probe.Piece, pose, probes, group, lookup);
      continue;
    }
    // What lies before the next place that may be free overlaps for certain; the probe goes on from there in turn.
    const std::optional<double> next = probes.Candidates.NextAlong(probe.Place, probe.End + kCoincidence);
    if (!next) continue;
    if (*next > probe.Place.X) {
      probe.Place.X = *next;
      queue.push(probe);
      continue;
    }
    const double blockage = Blockage(pose, probe.Place, lookup);
    if (blockage == 0) {
      free.push_back(probe);
      const std::scoped_lock lock(search.Lock);
      std::vector<TProbe>& first = search.First;
      first.insert(std::ranges::upper_bound(first, probe, comes_first), probe);
      if (first.size() > kPlacesTried) first.pop_back();
      if (first.size() == kPlacesTried) search.Bound.store(first.back().Place.X, std::memory_order_relaxed);
      continue;
    }
    probe.Place.X = Snap(probe.Place.X + blockage);
    if (probe.Place.X <= probe.End + kCoincidence) queue.push(probe);
  }
  // A free probe stays where it is, to be tried again against the pieces that come after.
  for (const TProbe& probe : free) queue.push(probe);
}

/// Rolls a free place into the hollow beside it, by ever smaller side steps, and then slides it towards the corner.
TPoint2D TSheetFiller::Settle(int pose, TPoint2D place, const TPoseProbes& probes, TNoFitLookup& lookup) {
  const TRect2D& range = probes.Range;
  double step = probes.Spacing;
  for (int round = 0; round < kSettleRounds && place.X > range.XMin; ++round) {
    step /= 2;
    for (const double side : {-step, step}) {
      TPoint2D trial{std::max(place.X - 2 * step, range.XMin), std::clamp(place.Y + side, range.YMin, range.YMax)};
      while (trial.X < place.X - kCoincidence) {
        const double blockage = Blockage(pose, trial, lookup);
        if (blockage == 0) place = trial;
        trial.X = Snap(trial.X + blockage);
      }
    }
  }
  for (int round = 0; round < kSettleRounds; ++round) {
    const TPoint2D before = place;
    place = Slide(pose, place, {-1, 0}, place.X - range.XMin, lookup);
    place = Slide(pose, place, {0, -1}, place.Y - range.YMin, lookup);
    if (place.Equals(before)) break;
  }
  return place;
}

double TSheetFiller::Blockage(int pose, TPoint2D place, TNoFitLookup& lookup) {
  const TPoint2D position = ToSheet(place);
  double blockage = 0;
  FIndex.ForEachNear(FProblem.Poses[pose].Box.Translated(position), [&](int index) {
    const TPosePair& pair = lookup.Get(pose, FPieces[index].Pose);
    const auto hit =
        pair.Polygon->Cast(pair.ToPolygon(position - FPieces[index].Position), pair.ToPolygon(FStock.Along));
    if (hit.Leaves) blockage = hit.Distance + kToContact;
    return !hit.Leaves;
  });
  return blockage;
}

TPoint2D TSheetFiller::Slide(int pose, TPoint2D place, TPoint2D direction, double distance, TNoFitLookup& lookup) {
  const TPoint2D position = ToSheet(place);
  const TPoint2D heading = ToSheet(direction);
  TRect2D swept = FProblem.Poses[pose].Box.Translated(position);
  swept.Extend(swept.Translated(heading * distance));
  // The latest pieces are the likeliest to stop it at once, and then the others need no polygon.
  std::vector<int> near;
  FIndex.ForEachNear(swept, [&](int index) { return near.push_back(index), true; });
  for (auto index = near.rbegin(); index != near.rend() && distance > 0; ++index) {
    const TPosePair& pair = lookup.Get(pose, FPieces[*index].Pose);
    const auto hit = pair.Polygon->Cast(pair.ToPolygon(position - FPieces[*index].Position), pair.ToPolygon(heading));
    distance = std::min(distance, hit.Leaves ? 0 : hit.Distance - kToContact);
  }
  if (distance <= 0) return place;
  const TPoint2D end = place + direction * distance;
  return {Snap(end.X), Snap(end.Y)};
}

}  // namespace sheetnest

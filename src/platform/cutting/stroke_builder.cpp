/*
 * Splits the strokes of a walk into runs of legs with equal machine settings and makes one curve
 * of each run. A run that is exactly one contour becomes a clone of it; any other is joined from
 * the paths of its legs. Either way the micro-joints are laid out anew, the leads are fitted to
 * the scrap, and a joined curve is told whether it may pierce fast. Curves must be built in
 * cutting order, because each one reads the nodes that earlier ones left in the kerf and then adds
 * its own.
 */
#include "platform/cutting/stroke_builder.h"

#include <unordered_map>

#include "platform/kernel/config.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

/// An edge may be run into from both ends, and must keep a stretch of its own.
constexpr double kMaxOvercutShare = 1.0 / 3;
/// How many other places are tried for a lead that does not fit.
constexpr std::size_t kMaxOtherStarts = 8;

bool AreCutAlike(const TWyxCurve& a, const TWyxCurve& b) {
  return a.GetChannelPort() == b.GetChannelPort() && a.GetLayerName() == b.GetLayerName() &&
         a.GetRingSetting() == b.GetRingSetting() && a.GetIsBeveLingShape() == b.GetIsBeveLingShape();
}

bool IsBridge(const TWyxMicroConnect& joint) { return UncutLength(joint) > 0; }

/// Appends, and makes one line of two that go straight on.
void Extend(TLABPolyline& path, TLABPolyline next) {
  if (!path.empty() && path.back().IsLine() && next.front().IsLine()) {
    const TLine2D line{path.back().StartPoint(), next.front().EndPoint()};
    if (line.IsOn(path.EndPoint()) && path.EndPoint().Equals(next.StartPoint())) {
      path.back() = line;
      next.erase(next.begin());
    }
  }
  path.Append(next);
}

}  // namespace

// The graph and the parameters are held by reference and must outlive the builder.
TStrokeBuilder::TStrokeBuilder(const TCutGraph& graph, const TCoedgeParam& param)
    : FGraph(graph), FParam(param), FScrap(graph.Cuts()), FNodeIsInKerf(graph.NodeCount()) {
  for (const TContour& contour : graph.Cuts().Contours) {
    std::vector<TBridge>& bridges = FBridges.emplace_back();
    if (!contour.IsShared) continue;
    const double length = contour.Cut->GetCurveLength();
    for (const TWyxMicroConnect& joint : contour.Cut->GetMiconList()) {
      const double from = contour.Cut->GetPath().LengthAtParam(joint.StartParam);
      const double to = from + UncutLength(joint);
      bridges.push_back({from, to, &joint});
      // On a closed contour of length 100, a joint from 95 with 10 uncut is listed as 95 to 105
      // and as -5 to 5, so the sides at both ends of the contour find their share.
      if (to > length && contour.Cut->GetIsClosed()) bridges.push_back({from - length, to - length, &joint});
    }
  }
}

// The legs must follow the contour's sides in their own order and direction, from the first side
// on. A full round that begins at another side does not count, and is joined like any other run.
bool TStrokeBuilder::IsWholeContour(const TLegs& legs) const {
  const std::vector<int>& sides = FGraph.SidesOf(FGraph.Sides()[legs.front().Step.Side].Contour);
  return std::ranges::equal(legs, sides, [this](const TLeg& leg, int side) {
    return leg.Step.Side == side && leg.Step.Half == FGraph.Sides()[side].Half && leg.SkipStart + leg.SkipEnd == 0;
  });
}

void TStrokeBuilder::AddOvercuts(std::vector<TLegs>& runs) const {
  // By the half that leads into a later run from one of its ends. A contour that is cut whole stays as it is.
  std::unordered_map<int, TLegs*> later;
  // Going backwards, the map holds only runs that are cut later, so an overcut never enters an
  // edge that is already cut. The pointers stay valid because only the runs grow, not the list of
  // them.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    if (IsWholeContour(*run)) continue;
    const int last = run->back().Step.Half;
    for (const int half : FGraph.Leaving(FGraph.EndOf(last))) {
      const auto found = later.find(half);
      if (found == later.end()) continue;
      const bool at_start = found->second->front().Step.Half == half;
      TLeg& entered = at_start ? found->second->front() : found->second->back();
      if (!AreCutAlike(CurveOf(run->back()), CurveOf(entered))) continue;
      const double length = FGraph.Sides()[entered.Step.Side].Length;
      // With an overcut length of 5, an edge of 30 is entered by 5 and an edge of 9 by only 3.
      const double overcut = std::min(FParam.OvercutLength, length * kMaxOvercutShare);
      if (overcut <= kSameCutTolerance) continue;
      (at_start ? entered.SkipStart : entered.SkipEnd) = overcut;
      // The extra leg covers just the overcut: on an edge of 30 with an overcut of 5 it leaves out
      // the last 25. The later run leaves out the same 5, so that stretch is cut once.
      run->push_back({{half, entered.Step.Side}, 0, length - overcut});
      later.erase(found);
      break;
    }
    later[run->front().Step.Half] = &*run;
    // A run that has just gained an overcut ends partway along an edge, not at a node, so its end
    // cannot be entered by an earlier run.
    if (run->back().SkipEnd == 0) later[TCutGraph::Opposite(last)] = &*run;
  }
}

TLABPolyline TStrokeBuilder::PathOf(const TLeg& leg) const {
  const TCutGraph::TSide& side = FGraph.Sides()[leg.Step.Side];
  TLABPolyline path = side.Path;
  if (side.Half != leg.Step.Half) path.Reverse();
  if (leg.SkipStart + leg.SkipEnd == 0) return path;
  return path.SubPath(path.ParamOfLength(0, leg.SkipStart), path.ParamOfLength(0, side.Length - leg.SkipEnd));
}

auto TStrokeBuilder::BridgesOf(const TLeg& leg) const -> std::vector<TBridge> {
  std::vector<TBridge> bridges;
  const double leg_length = FGraph.Sides()[leg.Step.Side].Length - leg.SkipStart - leg.SkipEnd;
  for (const int index : FGraph.Edges()[TCutGraph::EdgeOf(leg.Step.Half)].Sides) {
    const TCutGraph::TSide& side = FGraph.Sides()[index];
    const auto on_leg = [&](double length) {
      // From the contour to the side to the leg: on a side of length 20 that starts at 40, a
      // bridge from 45 to 48 lies at 5 to 8. A leg that runs the other way and skips 2 has it at
      // 10 to 13.
      const double on_side = length - side.StartLength;
      return (side.Half == leg.Step.Half ? on_side : side.Length - on_side) - leg.SkipStart;
    };
    for (const TBridge& bridge : FBridges[side.Contour]) {
      const auto [start, end] = std::minmax({on_leg(bridge.From), on_leg(bridge.To)});
      const double from = std::max(start, 0.0);
      const double to = std::min(end, leg_length);
      // A bridge that only touches the leg is dropped. A joint with no uncut length has no extent
      // to compare, so the negative limit lets it through, even at the very ends of the leg.
      if (to - from > (IsBridge(*bridge.Joint) ? kCoincidence : -kCoincidence))
        bridges.push_back({from, to, bridge.Joint});
    }
  }
  return bridges;
}

void TStrokeBuilder::AddMicroJoints(const TLegs& legs, TWyxCurve& curve) const {
  std::vector<TBridge> pieces;
  double reached = 0;
  TPoint2D position = curve.GetStartPoint();
  for (const TLeg& leg : legs) {
    const TLABPolyline path = PathOf(leg);
    // A gap between two legs is part of the curve's length, so it has to be counted here too.
    reached += position.DistanceTo(path.StartPoint());
    for (const TBridge& piece : BridgesOf(leg))
      pieces.push_back({reached + piece.From, reached + piece.To, piece.Joint});
    reached += path.CurveLength();
    position = path.EndPoint();
  }
  std::ranges::stable_sort(pieces, {}, &TBridge::From);

  const auto meets = [](const TBridge& a, const TBridge& b, double shift) {
    return IsBridge(*a.Joint) == IsBridge(*b.Joint) && b.From + shift <= a.To + kSameCutTolerance;
  };
  std::vector<TBridge> bridges;
  for (const TBridge& piece : pieces) {
    if (bridges.empty() || !meets(bridges.back(), piece, 0)) bridges.push_back(piece);
    bridges.back().To = std::max(bridges.back().To, piece.To);
  }
  // A bridge over the seam arrives in two pieces: on a closed curve of length 100, 97 to 100 and 0
  // to 4 become 97 to 104.
  if (bridges.size() > 1 && curve.GetIsClosed() && meets(bridges.back(), bridges.front(), reached)) {
    bridges.back().To = reached + bridges.front().To;
    bridges.erase(bridges.begin());
  }

  TWyxMiconList joints;
  for (const TBridge& bridge : bridges) {
    TWyxMicroConnect& joint = joints.emplace_back(*bridge.Joint);
    joint.StartParam = curve.ParamOfLength(0, bridge.From);
    if (IsBridge(joint) && !FloatEquals(joint.Length, bridge.To - bridge.From)) joint.Length = bridge.To - bridge.From;
  }
  // This replaces the joints that a cloned curve brought along, which lack those of the neighbours
  // on shared edges.
  curve.AssignMiconList(std::move(joints));
}

std::shared_ptr<TWyxCurve> TStrokeBuilder::JoinedCurve(const TLegs& legs) const {
  TLABPolyline path;
  for (const TLeg& leg : legs) Extend(path, PathOf(leg));
  // Only an edge that is not shared has scrap beside it.
  const auto free = std::ranges::find_if(
      legs, [this](const TLeg& leg) { return !FGraph.IsShared(TCutGraph::EdgeOf(leg.Step.Half)); });
  const TLeg& guide = free == legs.end() ? legs.front() : *free;
  const TWyxCurve& model = CurveOf(guide);
  auto curve = TWyxCurve::FromPath(path);
  curve->AssignStyle(model);
  curve->SetKind(model.GetKind());
  curve->SetIsFill(model.IsFill());
  // The sense holds for the model's own direction, so it is turned over when the guiding leg runs
  // against its side.
  curve->SetContourSense(model.GetIsClockWise() == (FGraph.Sides()[guide.Step.Side].Half == guide.Step.Half));
  curve->SetRingSetting(model.GetRingSetting());
  curve->SetLeadParam(0, CurveOf(legs.front()).GetLeadIn(), CurveOf(legs.back()).GetLeadOut());
  return curve;
}

std::vector<double> TStrokeBuilder::FreeStarts(const TLegs& legs) const {
  std::vector<const TCutGraph::TSide*> sides;
  for (const TLeg& leg : legs) {
    if (!FGraph.IsShared(TCutGraph::EdgeOf(leg.Step.Half))) sides.push_back(&FGraph.Sides()[leg.Step.Side]);
  }
  std::ranges::stable_sort(sides, std::greater<>(), &TCutGraph::TSide::Length);
  sides.resize(std::min(sides.size(), kMaxOtherStarts));
  std::vector<double> starts;
  for (const auto* side : sides) {
    // The lengths are measured on the first leg's contour, so the legs must all belong to that
    // one. A side of length 20 that starts at 30 offers the place at 40.
    starts.push_back(CurveOf(legs.front()).ParamOfLength(0, side->StartLength + side->Length / 2));
  }
  return starts;
}

void TStrokeBuilder::NoteKerf(const TLegs& legs) {
  for (const TLeg& leg : legs) {
    // The same leg seen from its other end, with the skips swapped, so one test of the start
    // serves both nodes. A node is not marked if the leg stops short of it or a joint lies there.
    const TLeg back{{TCutGraph::Opposite(leg.Step.Half), leg.Step.Side}, leg.SkipEnd, leg.SkipStart};
    for (const TLeg& way : {leg, back}) {
      const auto at_start = [](const TBridge& bridge) { return bridge.From <= kSameCutTolerance; };
      if (way.SkipStart == 0 && std::ranges::none_of(BridgesOf(way), at_start)) {
        FNodeIsInKerf[FGraph.StartOf(way.Step.Half)] = true;
      }
    }
  }
}

std::shared_ptr<TWyxCurve> TStrokeBuilder::BuildCurve(const TLegs& legs) {
  const bool is_whole = IsWholeContour(legs);
  auto curve = is_whole ? CloneOf(CurveOf(legs.front())) : JoinedCurve(legs);
  curve->SetCutUpLines({});
  AddMicroJoints(legs, *curve);
  // Must follow AddMicroJoints, which copies joints together with their lead-ins from the
  // contours.
  if (FParam.DropLeads) RemoveLeads(*curve);
  const bool may_move_start = is_whole && curve->GetIsClosed() && curve->GetLeadIn().IsActive();
  FScrap.FitLeads(*curve, may_move_start ? FreeStarts(legs) : std::vector<double>{});
  if (!is_whole) {
    const TLeg& first = legs.front();
    // Read before NoteKerf adds this curve, so only earlier cuts count. A skipped start lies at
    // the end of an earlier run's overcut.
    const bool begins_in_kerf = first.SkipStart > 0 || FNodeIsInKerf[FGraph.StartOf(first.Step.Half)];
    // The step is passed without its skips, so lengths count from the node. With a skip of 3, a
    // joint at 1 to 2 rules out a fast pierce as well, while one at 5 does not.
    const auto near_start = [&](const TBridge& bridge) { return bridge.From <= first.SkipStart + kSameCutTolerance; };
    curve->SetFastPierce(begins_in_kerf && std::ranges::none_of(BridgesOf({first.Step}), near_start) &&
                         !curve->GetLeadIn().IsActive() && !CADConfig().Coedge.NoFastPierce);
  }
  NoteKerf(legs);
  return curve;
}

std::vector<TWyxShapeList> TStrokeBuilder::Build(const TWalkStrokes& strokes) {
  std::vector<TLegs> runs;
  std::vector<std::size_t> stroke_of_run;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    for (const TWalkStep& step : strokes[i].Steps) {
      if (runs.empty() || stroke_of_run.back() != i || !AreCutAlike(CurveOf(runs.back().back()), CurveOf({step}))) {
        runs.emplace_back();
        stroke_of_run.push_back(i);
      }
      runs.back().push_back({step});
    }
  }
  // Needs all the runs at once, and must come before any curve is built, since it changes what the
  // legs leave out.
  if (FParam.UseOvercut) AddOvercuts(runs);
  std::vector<TWyxShapeList> curves(strokes.size());
  for (std::size_t i = 0; i < runs.size(); ++i) curves[stroke_of_run[i]].push_back(BuildCurve(runs[i]));
  return curves;
}

}  // namespace sheetnest

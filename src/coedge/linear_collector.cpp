/*
 * Finds the straight edges that selected and static parts share. `PreProcess` has to run first: it
 * breaks the cut curves of both sides into lines, which `FindNearEdges` then pairs through a tree
 * of boxes. A pair counts when the lines are parallel, overlap by more than the minimum length and
 * lie within the search radius of each other.
 */
#include <algorithm>
#include <optional>
#include <tuple>

#include "coedge/collectors.h"
#include "model/messages.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

/// Radians.
constexpr double kParallelTolerance = 0.0001;

/// The piece of `line` that lies beside `other`, running the way of `line`.
std::optional<TLine2D> PieceBeside(const TLine2D& line, const TLine2D& other) {
  // Parameters run from 0 at the start of `line` to 1 at its end. For a line from 0 to 10 and
  // another from 15 to 5, they are 1.5 and 0.5, sorted to 0.5 and 1.5 and cut to 0.5 and 1, which
  // gives the piece from 5 to 10.
  const auto [from, to] = std::minmax({line.ParamOfPoint(other.StartPoint), line.ParamOfPoint(other.EndPoint)});
  if (to < 0 || from > 1) return std::nullopt;
  return TLine2D{line.EvalPoint(std::max(from, 0.0)), line.EvalPoint(std::min(to, 1.0))};
}

bool EndsMatch(const TLine2D& a, const TLine2D& b, double tol) {
  return a.StartPoint.Equals(b.StartPoint, tol) && a.EndPoint.Equals(b.EndPoint, tol);
}

std::optional<TCoedgeLineResult> TreatTwoLines(const TLine2D& a, const TLine2D& b, double radius, double min_length) {
  if (!a.Vector().IsParallelTo(b.Vector(), kParallelTolerance)) return std::nullopt;
  const std::optional<TLine2D> on_a = PieceBeside(a, b);
  const std::optional<TLine2D> on_b = PieceBeside(b, a);
  if (!on_a || !on_b || on_a->Length() <= min_length || on_b->Length() <= min_length) return std::nullopt;
  // Each piece runs the way of its own line, so opposed lines match only after one is reversed.
  // Matching both ends also limits the gap between the lines to the radius.
  if (!EndsMatch(*on_a, *on_b, radius) && !EndsMatch(*on_a, on_b->Reversed(), radius)) return std::nullopt;
  return TCoedgeLineResult{*on_a, *on_b};
}

}  // namespace

void TLinearCoedgeCollector::PreProcess() {
  for (const auto& part : FCollectorPool.GetSelectedShapesPool()) {
    PolylineFilter(*part, false, FCollectorPool.GetSelectedShapeIgnoreHole());
  }
  for (const auto& part : FCollectorPool.GetStaticShapesPool()) {
    // Holes of a static part matter only when a selected part may lie in one.
    PolylineFilter(*part, true, !MayHoldSelectedPart(*part));
  }
}

bool TLinearCoedgeCollector::MayHoldSelectedPart(const TWyxShape& part) const {
  // By the box, since the centre of a bent part in a bent hole lies outside the contour around both.
  const TRect2D box = part.GetBoundBox();
  return std::ranges::any_of(FCollectorPool.GetSelectedShapesPool(),
                             [&box](const auto& selected) { return box.Contains(selected->GetBoundBox().Center()); });
}

void TLinearCoedgeCollector::PolylineFilter(TWyxShape& part, bool is_static, bool ignore_holes) {
  const auto* insert = As<TWyxInsert>(part);
  if (!insert) throw EGraphics(SCoEdgeBasic1);
  const auto is_out_of_reach = [&](const TRect2D& box) {
    return is_static && !box.IntersectWith(FCollectorPool.GetSelectedBox());
  };
  for (TWyxCurve* curve : insert->GetShapes().Live<TWyxCurve>()) {
    if (IsUncutPort(curve->GetChannelPort()) || (ignore_holes && !IsFilledOutline(*curve))) continue;
    const TWyxCurve& cut = curve->GetCompensationPathIfExist();
    if (is_out_of_reach(cut.GetBoundBox())) continue;
    // Lines with no bent segment between them share a run number. From a count of 0, a curve of
    // line, line, arc, line gives its lines the runs 1, 1 and 2; a line that is too short does not
    // end a run.
    ++FRunCount;
    for (const TLABSegline& segment : cut.GetPath()) {
      const TLine2D line = segment.Line();
      if (!segment.IsLinear()) {
        ++FRunCount;
      } else if (line.Length() > FCollectorPool.GetMinCoedgeLength() && !is_out_of_reach(line.GetBound())) {
        (is_static ? FPasLines : FActLines).push_back({line, {curve, &part}, FRunCount});
      }
    }
  }
}

void TLinearCoedgeCollector::FindNearEdges(TCoedgeResults& results) {
  struct TMatch {
    int Act;
    int Pas;
    TCoedgeLineResult Lines;
  };
  const double radius = FCollectorPool.GetCoedgeSearchRadius();
  TRTree<int> static_lines;
  for (int pas = 0; pas < std::ssize(FPasLines); ++pas) static_lines.Insert(pas, FPasLines[pas].Line.GetBound());

  std::vector<TMatch> matches;
  for (int act = 0; act < std::ssize(FActLines); ++act) {
    const TLine2D& line = FActLines[act].Line;
    for (const int pas : static_lines.Search(line.GetBound(), radius + kCoincidence)) {
      const auto lines = TreatTwoLines(line, FPasLines[pas].Line, radius, FCollectorPool.GetMinCoedgeLength());
      if (lines) matches.push_back({act, pas, *lines});
    }
  }
  // Edges between the same two runs end up side by side. The indexes come last to break ties, so
  // the result does not depend on the order in which the tree returns its hits.
  std::ranges::sort(matches, {}, [this](const TMatch& match) {
    return std::tuple(FActLines[match.Act].Run, FPasLines[match.Pas].Run, match.Act, match.Pas);
  });
  for (const TMatch& match : matches) {
    results.push_back(ResultOf(FActLines[match.Act].Source, FPasLines[match.Pas].Source, match.Lines));
  }
}

}  // namespace sheetnest

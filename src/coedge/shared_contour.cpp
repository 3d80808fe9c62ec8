/*
 * Tracks which stretches of one curve are shared with other parts, as intervals of the curve's own
 * parameter, and derives what is left to cut. Yielded stretches add up in FYielded, while keeping
 * an edge changes the curve's leads at once. Remainder takes the complement of the yielded
 * intervals and copies properties from the curve onto the pieces, so all edges must be yielded or
 * kept before it is called.
 */
#include "coedge/shared_contour.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/kernel/config.h"
#include "platform/kernel/curve_connector.h"

namespace sheetnest {
namespace {

constexpr double kShortestLine = 0.001;
// The end of a common line that is this near to a vertex, in parameter and in place, is that vertex.
constexpr double kVertexParamSnap = 1e-5;
constexpr double kVertexSnap = 0.0001;
constexpr double kShortestSegment = 0.001;
constexpr double kConnectTolerance = 0.01;

enum class TSide { A, B };

/// Nothing for a circle, which is shared as a whole.
std::optional<TLABSegline> GetCoedgeLine(const TCoedgeResult& edge, TSide side) {
  if (const auto* lines = std::get_if<TCoedgeLineResult>(&edge.Stretch)) {
    return side == TSide::A ? lines->LineA : lines->LineB;
  }
  if (const auto* arcs = std::get_if<TCoedgeArcResult>(&edge.Stretch)) {
    return side == TSide::A ? arcs->ArcA : arcs->ArcB;
  }
  return std::nullopt;
}

// Vertices lie at whole parameters. A value of 2.000004 becomes 2 if the line also ends at that
// vertex, while 2.00002 stays; without this the complement would hold a sliver between the two.
double SnappedToVertex(const TWyxCurve& curve, double param, const TLABSegline& line) {
  const double vertex = std::round(param);
  const TPoint2D point = curve.EvalPoint(vertex);
  const bool is_end = point.Equals(line.StartPoint(), kVertexSnap) || point.Equals(line.EndPoint(), kVertexSnap);
  return is_end && FloatEquals(param, vertex, kVertexParamSnap) ? vertex : param;
}

/// Works outwards from the middle, since the ends alone do not tell which way round a closed curve is meant.
void AddOneLine(const TWyxCurve& curve, const TLABSegline& line, TSegIntervalList& covered) {
  const double length = line.CurveLength();
  if (length < kShortestLine) return;
  const double middle = curve.ParamOfPoint(line.EvalPoint(0.5));
  const double from = SnappedToVertex(curve, curve.ParamOfLength(middle, -length / 2), line);
  const double to = SnappedToVertex(curve, curve.ParamOfLength(middle, length / 2), line);
  // On a closed curve the stretch may run across the start. With parameters 0 to 4, a middle of
  // 3.9, from 3.6 and to 0.2, it is stored as 0 to 0.2 and 3.6 to 4.
  if (curve.GetIsClosed() && (middle <= from || to <= middle)) {
    covered.AddSeg(curve.GetStartParam(), to);
    covered.AddSeg(from, curve.GetEndParam());
  } else {
    covered.AddSeg(from, to);
  }
}

void Cover(const TWyxCurve& curve, const TCoedgeResult& edge, TSide side, TSegIntervalList& covered) {
  if (const auto line = GetCoedgeLine(edge, side)) {
    AddOneLine(curve, *line, covered);
  } else {
    covered.AddSeg(curve.GetStartParam(), curve.GetEndParam());
  }
}

bool IsOnCom(const TSegIntervalList& covered, double param, const TWyxCurve& curve) {
  const auto is_covered = [&covered](double t) {
    return std::ranges::any_of(covered, [t](const TSegInterval& interval) {
      return t >= interval.From - kCoincidence && t <= interval.To + kCoincidence;
    });
  };
  if (is_covered(param)) return true;
  // Start and end of a closed curve are one point under two parameters. With an end of 4 and 3.6
  // to 4 covered, parameter 0 is found as 0 + 4.
  return curve.GetIsClosed() && (is_covered(param + curve.GetEndParam()) || is_covered(param - curve.GetEndParam()));
}

TWyxLeadParam Cleared(TWyxLeadParam lead) {
  lead.Kind = kNoLead;
  lead.Length = 0;
  return lead;
}

}  // namespace

TSharedContour::TSharedContour(std::shared_ptr<TWyxCurve> curve) : FCurve(std::move(curve)) {
  // The handling of stretches across the start depends on the closed flag, so it is brought up to
  // date first.
  if (!FCurve->GetIsClosed()) FCurve->CheckClosed();
}

void TSharedContour::Yield(const TCoedgeResult& edge) { Cover(*FCurve, edge, TSide::A, FYielded); }

void TSharedContour::Keep(const TCoedgeResult& edge) {
  TWyxCurve& curve = *FCurve;
  TSegIntervalList covered;
  Cover(curve, edge, TSide::B, covered);
  if (IsOnCom(covered, curve.GetPathStartParam(), curve)) curve.SetLeadIn(Cleared(curve.GetLeadIn()));
  // A closed curve ends where it starts, so only an open one needs its end tested. The lead-out
  // also goes whenever there is no lead-in.
  const bool ends_on_edge = !curve.GetIsClosed() && IsOnCom(covered, curve.GetEndParam(), curve);
  if (curve.GetLeadIn().Kind == kNoLead || ends_on_edge) curve.SetLeadOut(Cleared(curve.GetLeadOut()));

  TWyxMiconList joints = curve.GetMiconList();
  for (TWyxMicroConnect& joint : joints) {
    if (IsOnCom(covered, joint.EndParam, curve)) joint.LeadIn = Cleared(joint.LeadIn);
  }
  curve.AssignMiconList(std::move(joints));
}

TWyxCurveList TSharedContour::UncoveredPieces() const {
  TWyxCurveList pieces;
  for (const TSegInterval& interval : FYielded.GetComplement(FCurve->GetStartParam(), FCurve->GetEndParam())) {
    auto piece = FCurve->SubCurve(interval.From, interval.To);
    // A stretch may give no curve, and tidying may give none either; in the second case the
    // untidied piece is kept.
    if (!piece) continue;
    if (auto tidied = TWyxShapeOverlap::RemoveCompressPoint(*piece, kShortestSegment)) piece = std::move(tidied);
    if (!piece->IsTrivial(CADConfig().ManualNest.MinCutAccuracy)) pieces.push_back(std::move(piece));
  }
  return pieces;
}

TWyxCurveList TSharedContour::Remainder(bool fast_pierce) const {
  if (FYielded.Items().empty()) return {FCurve};
  fast_pierce = fast_pierce && !CADConfig().Coedge.NoFastPierce;
  // On a closed curve 0 to 4 that has yielded 1 to 2, the pieces 0 to 1 and 2 to 4 meet at the
  // start and are joined into one that begins at 2. Reversal is barred to keep the cutting
  // direction.
  TWyxCurveList pieces = TWyxConnear(kConnectTolerance, {.MayReverse = false}).Connect(UncoveredPieces());
  for (const auto& piece : pieces) {
    TakePlaceOf(*piece, *FCurve);
    piece->SetContourSense(FCurve->GetIsClockWise());
    piece->CopyMicroConnects(*FCurve);
    // Only a piece that starts on a yielded stretch qualifies; the first piece of an open curve
    // usually starts on uncut material.
    piece->SetFastPierce(fast_pierce && IsOnCom(FYielded, FCurve->ParamOfPoint(piece->GetStartPoint()), *FCurve));
  }
  // The list is empty when everything was yielded. The lines go to one piece only, so they are not
  // repeated.
  if (!pieces.empty()) pieces.front()->SetCutUpLines(FCurve->GetCutUpLines());
  return pieces;
}

}  // namespace sheetnest

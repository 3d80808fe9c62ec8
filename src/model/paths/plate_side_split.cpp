/*
 * Splits the curves of a path where they run along the sides of the plate, so that those stretches
 * are not cut, and marks the ends of the remaining pieces that stand on a side. Each curve is
 * compared with the sides, the overlaps are merged into parameter stretches, and the complement of
 * these gives the pieces to cut. The pieces to cut are exported first and the stretches along the
 * sides after them, with the no-cut port. Curves of other kinds, and those with a compensation
 * path, pass through whole.
 */
#include "model/paths/plate_side_split.h"

#include <algorithm>
#include <vector>

#include "model/sheets/nest_result.h"
#include "platform/kernel/config.h"
#include "platform/kernel/cut_roles.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kMinSideLength = 5.0;
// Shorter segments are not compared with the sides, so they are cut even where they lie on one.
constexpr double kMinSegmentLength = 3.0;
/// What lies nearer to a side than this lies on it.
constexpr double kOnSideTolerance = 0.003;
/// Beyond this length a segment need not be any more parallel to a side.
constexpr double kMaxLeverLength = 1000.0;
/// A shorter piece is not worth piercing for.
constexpr double kMinPieceLength = 0.004;
constexpr double kTangencyTolerance = 0.001;

// Cut-off types.
constexpr int kStartOnSide = -1;
constexpr int kBothOnSide = 0;
constexpr int kEndOnSide = 1;

/// A stretch of a curve, by its parameters. With `To` before `From` it runs over the end of a closed curve.
struct TStretch {
  double From = 0;
  double To = 0;

  // For a stretch from 3.5 to 0.5, both 3.8 and 0.2 are held and 2 is not. Without `with_bounds`
  // the slack turns negative, and a parameter at either bound is left out.
  [[nodiscard]] bool Holds(double param, bool with_bounds) const {
    const double slack = with_bounds ? kCoincidence : -kCoincidence;
    const bool after_start = param >= From - slack;
    const bool before_end = param <= To + slack;
    return From < To ? after_start && before_end : after_start || before_end;
  }
};

bool MarksCutOff() { return CADConfig().Coedge.GetBool("CommonPlateWithCutUp", true); }

std::vector<TLine2D> CollectPlateSides(const TWyxNestResult* sheet) {
  const TVHPolygon* polygon = nullptr;
  try {
    if (sheet) polygon = sheet->GetShape();
  } catch (const Exception&) {
    // A plate without an outline has no sides, and its parts must still be cut.
    return {};
  }
  std::vector<TLine2D> sides;
  if (!polygon) return sides;
  for (const TVPolyline2D& loop : *polygon) {
    for (int i = 0; i < loop.LineCount(); ++i) {
      // A shorter side is no edge to cut against: nothing stands on it, and nothing is left along it.
      if (const TLine2D side = loop.Line(i); side.Length() >= kMinSideLength) sides.push_back(side);
    }
  }
  return sides;
}

// Joins stretches that overlap or touch: 0 to 1, 1 to 2 and 3 to 4 become 0 to 2 and 3 to 4. The
// sort comes first because each stretch is compared only with the last merged one. Stretches
// without length are dropped.
std::vector<TStretch> Merged(std::vector<TStretch> stretches) {
  std::ranges::sort(stretches, {}, &TStretch::From);
  std::vector<TStretch> merged;
  for (const TStretch& next : stretches) {
    if (!merged.empty() && next.From <= merged.back().To + kCoincidence) {
      merged.back().To = std::max(merged.back().To, next.To);
    } else if (!FloatEquals(next.From, next.To)) {
      merged.push_back(next);
    }
  }
  return merged;
}

/// The parameter in a straight segment; a straight Bezier segment need not run at an even pace.
double ParamOn(const TLABSegline& segment, TPoint2D point) { return segment.GetClosedPointTo(point).Param; }

/// What the stretches leave of the curve, beginning with the one that holds the start of the cut or follows it.
std::vector<TStretch> Complement(const std::vector<TStretch>& stretches, const TWyxCurve& curve) {
  // Expects merged stretches in rising order, and at least one of them for a closed curve, because
  // `rest.front()` is used below.
  std::vector<TStretch> rest;
  double from = 0;
  for (const TStretch& stretch : stretches) {
    rest.push_back({from, stretch.From});
    from = stretch.To;
  }
  const bool reaches_end = FloatEquals(from, curve.GetEndParam());
  if (curve.GetIsClosed()) {
    // Joins the tail of a closed curve to its first gap. With an end parameter of 4 and a side
    // from 1 to 2, the gap from 0 to 1 becomes 2 to 1, running over the end. With a side from 0 to
    // 1 the first gap is empty, and it becomes 1 to 4.
    if (!reaches_end) rest.front() = {from, FloatEquals(rest.front().To, 0) ? curve.GetEndParam() : rest.front().To};
    const double start = curve.GetPathStartParam() + kCoincidence;
    const auto next = std::ranges::find_if(stretches, [start](const TStretch& side) { return side.From > start; });
    // Entry i of `rest` is the gap before stretch i, so the index of the next side is also that of
    // the gap to begin with. Empty gaps may only be erased afterwards, or the indexes would no
    // longer match.
    std::rotate(rest.begin(), rest.begin() + (next - stretches.begin()), rest.end());
  } else if (!reaches_end) {
    rest.push_back({from, curve.GetEndParam()});
  }
  std::erase_if(rest, [](const TStretch& stretch) { return FloatEquals(stretch.From, stretch.To); });
  return rest;
}

void CarryJoints(const TWyxCurve& curve, TStretch stretch, TWyxCurve& piece) {
  for (TWyxMicroConnect joint : curve.GetMiconList()) {
    joint.ExtraData.clear();
    const bool is_stop = IsBeamStop(joint);
    // A beam stop must lie inside the piece; one at its very bound is not carried over. Other
    // joints may start on the bound.
    if (stretch.Holds(joint.StartParam, !is_stop)) {
      piece.AddMicroConnect(piece.ParamOfPoint(curve.EvalPoint(joint.StartParam)), joint.Length, joint);
    } else if (!is_stop && stretch.Holds(joint.EndParam, true) && !FloatEquals(joint.EndParam, stretch.From)) {
      // The joint began before this piece and reaches into it, so only the remainder is kept. A
      // joint from 1.8 to 2.3 on a piece from 2 to 4 starts at 0 with the curve length between 2
      // and 2.3.
      piece.AddMicroConnect(0, curve.GetPath().SubPath(stretch.From, joint.EndParam).CurveLength(), joint);
    }
  }
}

class TSplitter {
 public:
  TSplitter(const TWyxNestResult* sheet, TWyxShapes& result) : FSides(CollectPlateSides(sheet)), FResult(&result) {}

  void ExportOnePath(TWyxShape& shape) const {
    const bool is_splittable = As<TWyxLine>(shape) || As<TWyxLwPolyline>(shape) || As<TWyxPolyBezier>(shape);
    if (!is_splittable || shape.CompensationPath()) return shape.ExportPathTo(*FResult);
    const auto& curve = Cast<TWyxCurve>(shape);
    const std::vector<TStretch> along_sides = FindOverlaps(curve);
    if (along_sides.empty()) {
      const auto copy = CloneOf(curve);
      // Only an open curve has ends that can stand on a side.
      if (!curve.GetIsClosed()) SetCutOff(*copy);
      return Emit(copy, curve);
    }
    for (const TStretch& stretch : Complement(along_sides, curve)) ExportPiece(curve, stretch, true);
    for (const TStretch& stretch : along_sides) ExportPiece(curve, stretch, false);
  }

 private:
  [[nodiscard]] std::vector<TStretch> FindOverlaps(const TWyxCurve& curve) const {
    std::vector<TStretch> overlaps;
    const TLABPolyline& path = curve.GetPath();
    for (int index = 0; index < std::ssize(path); ++index) {
      const TLABSegline& segment = path[index];
      const TLine2D line = segment.Line();
      if (!segment.IsLinear() || line.Length() < kMinSegmentLength) continue;
      // The longer the segment, the less it may turn: 0.0001 at length 30, so that its far end
      // strays no more than the side tolerance. From length 1000 on the limit stays at 0.000003.
      const double angle_tolerance = kOnSideTolerance / std::min(line.Length(), kMaxLeverLength);
      const TRect2D box = line.GetBound();
      for (const TLine2D& side : FSides) {
        if (!box.IntersectWith(side.GetBound(), kOnSideTolerance)) continue;
        const auto contact = side.RelationWithSegLine(line, kOnSideTolerance, angle_tolerance);
        if (contact.Relation != TLine2D::TRelation::Overlapping) continue;
        // The whole part of a parameter is the segment index: 2.25 lies in the third segment.
        const double a = index + ParamOn(segment, contact.A);
        const double b = index + ParamOn(segment, contact.B);
        // A side may run against the segment, so the two contacts are put in order first.
        overlaps.push_back({std::min(a, b), std::max(a, b)});
      }
    }
    return Merged(std::move(overlaps));
  }

  void ExportPiece(const TWyxCurve& curve, TStretch stretch, bool is_cut) const {
    const auto piece = curve.SubCurve(stretch.From, stretch.To);
    if (!piece) return;
    // Cleared first, because SetCutOff can return without touching the mark that the piece may
    // have taken from its source.
    piece->SetIsCutOff(false);
    // A piece that is to be cut but is too short gets the no-cut port too, and carries no joints.
    if (is_cut && piece->GetCurveLength() >= kMinPieceLength) {
      piece->SetRingSetting(curve.GetRingSetting());
      SetCutOff(*piece);
      CarryJoints(curve, stretch, *piece);
    } else {
      piece->SetChannelPort(kNoCutPort);
    }
    Emit(piece, curve);
  }

  void Emit(const std::shared_ptr<TWyxCurve>& piece, const TWyxCurve& source) const {
    piece->SetDocument(source.GetDocument());
    piece->ExportPathTo(*FResult);
  }

  void SetCutOff(TWyxCurve& curve) const {
    if (curve.GetIsRemnantOrCutup() || !FMarksCutOff || curve.GetPath().empty()) return;
    const bool at_start = CanSetCutoff(curve.GetPath().front(), 0);
    const bool at_end = CanSetCutoff(curve.GetPath().back(), 1);
    // The cut-off mark needs both ends on a side, while a single end sets only the type: -1 for
    // the start, 1 for the end.
    curve.SetIsCutOff(at_start && at_end);
    if (!at_start && !at_end) return;
    curve.SetFastPierce(false);
    curve.SetCutOffType(at_start == at_end ? kBothOnSide : (at_start ? kStartOnSide : kEndOnSide));
  }

  /// Whether that end of the segment stands on a side, and does not merely graze it.
  [[nodiscard]] bool CanSetCutoff(const TLABSegline& segment, double end) const {
    const TPoint2D point = segment.EvalPoint(end);
    const auto side =
        std::ranges::find_if(FSides, [point](const TLine2D& line) { return line.IsOn(point, kOnSideTolerance); });
    if (side == FSides.end()) return false;
    // An arc that meets the side along its tangent only grazes it and gets no cut-off. A straight
    // segment is accepted at any angle.
    return segment.IsLinear() || !segment.Tangent(end).IsParallelTo(side->Vector(), kTangencyTolerance);
  }

  std::vector<TLine2D> FSides;
  TWyxShapes* FResult;
  // Read once for each splitter, so one run treats all its curves alike even if the setting
  // changes.
  bool FMarksCutOff = MarksCutOff();
};

}  // namespace

void TPlateSidePathProcess::Execute(const TWyxShapes& paths, const TWyxNestResult* sheet, TWyxShapes& result) {
  // The paths are first laid out in a list of their own, so each curve is split in its place in
  // the cutting order.
  TWyxShapes in_order;
  paths.ExportPathTo(in_order);
  const TSplitter splitter(sheet, result);
  for (const auto& shape : in_order) splitter.ExportOnePath(*shape);
}

TPlateSideState TPlateSideState::Of(const TWyxNestResult* sheet) {
  // Holds the two inputs that can change the split for the same paths: the state of the sheet,
  // counted as 0 without one, and the cut-off setting.
  return {sheet ? sheet->StateCount() : 0, sheetnest::MarksCutOff()};
}

bool IsCommonPlateChange() { return CADConfig().Coedge.GetBool("IsCommonPlateChange"); }

}  // namespace sheetnest

#include "coedge/fit_precision.h"

#include <map>

#include "coedge/collector_pool.h"
#include "coedge/fit_pairs.h"
#include "containers/rtree.h"
#include "platform/cutting/group_cuts.h"
#include "platform/kernel/config.h"
#include "platform/kernel/cut_roles.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kSettingSlack = 0.001;
constexpr double kFitAngle = 0.052359878;
/// A leftover this near a replaced stretch is cut by its common line, and one this short is none.
constexpr double kCoverTolerance = 0.1;
/// The kerfs of two cuts that end this near each other meet.
constexpr double kWidestMeltedStep = 0.1;
/// A joint of the second side that is this near one of the first is not needed on the common line.
constexpr double kJointSpacing = 50.0;

struct TRange {
  double From;
  double To;
};

/// What takes the place of a shape of the path.
struct TReplacement {
  std::vector<TRange> Replaced;
  /// Each after its cross cuts, by how far along the shape's cut they lie.
  std::multimap<double, std::shared_ptr<TWyxCurve>> CommonLines;
};

TRange RangeOf(const TFitStretch& stretch) {
  return {std::min(stretch.SParam, stretch.EParam), std::max(stretch.SParam, stretch.EParam)};
}

bool BeginsIn(const TWyxMicroConnect& joint, TRange range) {
  return joint.StartParam >= range.From && joint.StartParam <= range.To;
}

/// The stretches of the contours that common lines replace.
class TReplacedStretches {
 public:
  explicit TReplacedStretches(const std::vector<TCoedgeInfo>& pairs) {
    for (const TCoedgeInfo& pair : pairs) {
      for (const TFitStretch& stretch : {pair.A, pair.B}) {
        const TRange range = RangeOf(stretch);
        FLines.push_back({stretch.WyxShape->EvalPoint(range.From), stretch.WyxShape->EvalPoint(range.To)});
        FIndex.Insert(static_cast<int>(FLines.size()) - 1, FLines.back().GetBound().InflatedRect(kCoverTolerance));
      }
    }
  }

  /// The piece without the segments that lie on replaced stretches.
  [[nodiscard]] TWyxCurveList Uncovered(const std::shared_ptr<TWyxCurve>& piece) const {
    const TLABPolyline& path = piece->GetPath();
    std::vector<bool> covered;
    for (const TLABSegline& segment : path) covered.push_back(IsCovered(segment));
    if (std::ranges::count(covered, true) == 0) return {piece};
    TWyxCurveList curves;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
      if (i < path.size() && !covered[i]) continue;
      const auto run = piece->SubCurve(static_cast<double>(start), static_cast<double>(i));
      if (run && !run->IsTrivial(kCoverTolerance)) curves.push_back(run);
      start = i + 1;
    }
    return curves;
  }

 private:
  /// Several stretches may cover it between them.
  [[nodiscard]] bool IsCovered(const TLABSegline& segment) const {
    if (!segment.IsLinear(kCoverTolerance)) return false;
    TLine2D rest = segment.Line();
    for (const int found : FIndex.Search(segment.GetBound())) {
      const TLine2D& stretch = FLines[found];
      if (!stretch.IsOn(rest.StartPoint, kCoverTolerance)) rest = rest.Reversed();
      if (!stretch.IsOn(rest.StartPoint, kCoverTolerance)) continue;
      if (stretch.IsOn(rest.EndPoint, kCoverTolerance)) return true;
      for (const TPoint2D end : {stretch.StartPoint, stretch.EndPoint}) {
        if (rest.IsOn(end, kCoverTolerance) && !end.Equals(rest.StartPoint)) rest.StartPoint = end;
      }
    }
    return false;
  }

  std::vector<TLine2D> FLines;
  TRTree<int> FIndex;
};

/// What the replaced ranges leave of the curve, in cutting order from its path start.
std::vector<TRange> RemainingRanges(const TWyxCurve& curve, std::vector<TRange> replaced) {
  std::ranges::sort(replaced, {}, &TRange::From);
  replaced.push_back({curve.GetEndParam(), curve.GetEndParam()});
  const double start = curve.GetPathStartParam();
  std::vector<TRange> ranges;
  for (const TRange lap : {TRange{start, curve.GetEndParam()}, TRange{0, start}}) {
    double reached = lap.From;
    for (const TRange& range : replaced) {
      const double to = std::min(range.From, lap.To);
      if (to > reached + kCoincidence) ranges.push_back({reached, to});
      reached = std::max(reached, range.To);
    }
  }
  return ranges;
}

TWyxCurveList CutOriCurve(const TWyxCurve& drawn, const std::vector<TRange>& replaced,
                          const TReplacedStretches& stretches) {
  const TWyxCurve& cut = drawn.GetCompensationPathIfExist();
  TWyxCurveList pieces;
  for (const TRange& range : RemainingRanges(cut, replaced)) {
    const auto whole = cut.SubCurve(range.From, range.To);
    if (!whole) continue;
    for (const auto& piece : stretches.Uncovered(whole)) {
      piece->SetDocument(drawn.GetDocument());
      piece->SetFastPierce(cut.GetFastPierce() && piece->GetStartPoint().Equals(cut.GetPathStart()));
      piece->CopyMicroConnects(cut);
      pieces.push_back(piece);
    }
  }
  return pieces;
}

/// Gives the line the joints of one of its sides, without their lead-ins.
void AddMicons(const TFitStretch& side, TWyxLine& line) {
  std::vector<TPoint2D> taken;
  for (const TWyxMicroConnect& joint : line.GetMiconList()) {
    if (!IsBeamStop(joint)) taken.push_back(line.EvalPoint(joint.StartParam));
  }
  const TWyxCurve& source = *side.WyxShape;
  for (TWyxMicroConnect joint : source.GetMiconList()) {
    if (!BeginsIn(joint, RangeOf(side))) continue;
    const TPoint2D point = source.EvalPoint(joint.StartParam);
    const auto is_near = [point](TPoint2D other) { return other.Equals(point, kJointSpacing); };
    if (!IsBeamStop(joint) && std::ranges::any_of(taken, is_near)) continue;
    joint.LeadIn = {};
    // On a line that runs against the side, the joint begins where it ended.
    const double param = std::min(line.ParamOfPoint(point), line.ParamOfPoint(source.EvalPoint(joint.EndParam)));
    line.AddMicroConnect(param, joint.Length, joint);
  }
}

std::shared_ptr<TWyxLine> NewCutFor(const TCoedgeInfo& pair, const TLine2D& place, TCADDocument* document) {
  auto line = New<TWyxLine>(place);
  line->SetDocument(document);
  line->SetChannelPort(pair.A.WyxShape->GetChannelPort());
  line->SetIsFill(pair.A.WyxShape->IsFill());
  return line;
}

std::shared_ptr<TWyxCurve> CreateCoedgeCurve(const TCoedgeInfo& pair, TCADDocument* document) {
  auto line = NewCutFor(pair, pair.Line, document);
  AddMicons(pair.A, *line);
  AddMicons(pair.B, *line);
  return line;
}

double SequenceOf(const TFitStretch& stretch) {
  const double from_start = stretch.SParam - stretch.WyxShape->GetPathStartParam();
  return from_start > -kCoincidence ? from_start : from_start + stretch.WyxShape->GetEndParam();
}

/// A common line lies half the gap aside from the two cuts that it replaces. The metal in that step would go on holding
/// both parts, so the gap is crossed at each end of the line.
class TCrossCuts {
 public:
  explicit TCrossCuts(const std::vector<TCoedgeInfo>& pairs) : FPairs(pairs) {
    for (int i = 0; i < std::ssize(pairs); ++i) FIndex.Insert(i, pairs[i].Line.GetBound());
  }

  /// Each runs from the earlier side, which has been cut up to there, to the later one.
  [[nodiscard]] std::vector<TLine2D> AtEndsOf(const TCoedgeInfo& pair) const {
    const TFitStretch& earlier = &pair.Later() == &pair.A ? pair.B : pair.A;
    std::vector<TLine2D> cuts;
    for (const auto end : {&TFitStretch::SParam, &TFitStretch::EParam}) {
      const TLine2D cut{earlier.WyxShape->EvalPoint(earlier.*end), pair.Later().WyxShape->EvalPoint(pair.Later().*end)};
      if (cut.Length() > 2 * kWidestMeltedStep && !GoesOnAt(cut.EvalPoint(0.5), pair)) cuts.push_back(cut);
    }
    return cuts;
  }

 private:
  /// Whether another common line takes over at the point.
  [[nodiscard]] bool GoesOnAt(TPoint2D point, const TCoedgeInfo& pair) const {
    return std::ranges::any_of(FIndex.Search(TRect2D::AtPoint(point), kCoedgeTolerance), [&](int index) {
      return &FPairs[index] != &pair && FPairs[index].Line.IsOn(point, kCoedgeTolerance);
    });
  }

  const std::vector<TCoedgeInfo>& FPairs;
  TRTree<int> FIndex;
};

/// Gathers the new path, and tells which of the new curves begin in a kerf.
class TPathMerger {
 public:
  void AddUntouched(TWyxShape& shape) {
    TWyxShapes exported;
    shape.ExportPathTo(exported);
    for (const auto& cut : exported) {
      const bool must_change = FNoFastPierce && cut->GetFastPierce();
      Add(must_change ? CloneOf(*cut) : cut);
    }
  }

  void AddNew(const std::shared_ptr<TWyxCurve>& curve) {
    const TPoint2D start = curve->GetPathStart();
    const auto holds_start = [&](const TWyxCurve* kerf) { return kerf->IsOn(start, kCoedgeTolerance); };
    if (std::ranges::any_of(FKerfs.Search(TRect2D::AtPoint(start), kCoedgeTolerance), holds_start)) {
      curve->SetFastPierce(true);
    }
    Add(curve);
  }

  [[nodiscard]] TWyxShapes TakePath() { return std::move(FPath); }

 private:
  void Add(const std::shared_ptr<TWyxShape>& shape) {
    if (FNoFastPierce && shape->GetFastPierce()) shape->SetFastPierce(false);
    FPath.Hold(shape);
    const TWyxCurve* kerf = As<TWyxCurve>(shape->GetCompensationShapeIfExist());
    if (kerf && !IsUncutPort(kerf->GetChannelPort()) && !FKerfs.Contains(kerf))
      FKerfs.Insert(kerf, kerf->GetBoundBox());
  }

  bool FNoFastPierce = CADConfig().Coedge.NoFastPierce;
  TWyxShapes FPath;
  TRTree<const TWyxCurve*> FKerfs;
};

}  // namespace

TCoedgePathFitPrecisionAlgo TCoedgePathFitPrecisionAlgo::ForSetting(double value) {
  return {value + kSettingSlack, kFitAngle};
}

TWyxShapes TCoedgePathFitPrecisionAlgo::Execute(const TWyxShapes& ori_paths, const TWyxShapeList& nested_parts) {
  const std::vector<TWyxShape*> path = ori_paths.LiveInCutOrder();
  const std::vector<TCoedgeInfo> pairs = CollectCoedgeInfos(path, nested_parts, FPrecisionTol, FRadianTol);
  std::vector<TReplacement> replacements(path.size());
  const TCrossCuts cross_cuts(pairs);
  FCoedgeAddCurves.clear();
  for (const TCoedgeInfo& pair : pairs) {
    for (const TFitStretch& stretch : {pair.A, pair.B}) replacements[stretch.Idx].Replaced.push_back(RangeOf(stretch));
    TCADDocument* document = path[pair.A.Idx]->GetDocument();
    auto& lines = replacements[pair.Later().Idx].CommonLines;
    const double sequence = SequenceOf(pair.Later());
    for (const TLine2D& cut : cross_cuts.AtEndsOf(pair)) lines.emplace(sequence, NewCutFor(pair, cut, document));
    FCoedgeAddCurves.push_back(lines.emplace(sequence, CreateCoedgeCurve(pair, document))->second);
  }

  const TReplacedStretches stretches(pairs);
  TPathMerger merger;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (replacements[i].Replaced.empty()) {
      merger.AddUntouched(*path[i]);
      continue;
    }
    const auto& curve = Cast<TWyxCurve>(*path[i]);
    for (const auto& side_cut : SideCutsOf(curve)) merger.AddUntouched(*side_cut);
    for (const auto& [sequence, line] : replacements[i].CommonLines) merger.AddNew(line);
    for (const auto& piece : CutOriCurve(curve, replacements[i].Replaced, stretches)) merger.AddNew(piece);
  }
  return merger.TakePath();
}

TWyxShapes TCoedgePathFitPrecisionAlgo::ExecuteNew(const TWyxShapes& ori_paths, TWyxShapes& new_common_paths,
                                                   const TWyxShapeList& nested_parts) {
  TWyxShapes path = Execute(ori_paths, nested_parts);
  new_common_paths.Clear();
  for (const auto& line : FCoedgeAddCurves) new_common_paths.Add(CloneOf(*line));
  return path;
}

TWyxShapes CheckFitPrecision(const TWyxShapeList& parts, TWyxShapes path, TWyxShapes& added_lines) {
  added_lines.Clear();
  const TToleranceOption fit = CADConfig().Coedge.FitPrecision;
  if (!fit.Enabled) return path;
  return TCoedgePathFitPrecisionAlgo::ForSetting(fit.Value).ExecuteNew(path, added_lines, parts);
}

}  // namespace sheetnest

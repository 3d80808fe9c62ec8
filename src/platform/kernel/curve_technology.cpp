#include "platform/geometry/shared_spans.h"
#include "platform/kernel/curve.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

// Pieces that were tidied after they were cut from a contour still count as lying on it.
constexpr double kOnCurveTolerance = 1e-3;

/// On a closed path the end is named 0.
double ParamInRange(const TLABPolyline& path, double param) {
  if (!(param > 0)) return 0;
  if (param < path.EndParam()) return param;
  return path.IsClosed() ? 0 : path.EndParam();
}

double JointEnd(const TLABPolyline& path, const TWyxMicroConnect& joint) {
  if (UncutLength(joint) == 0) return joint.StartParam;
  return path.ParamOfLength(joint.StartParam, std::min(joint.Length, path.CurveLength()));
}

TWyxMicroConnect PlacedOn(const TLABPolyline& path, TWyxMicroConnect joint) {
  joint.StartParam = ParamInRange(path, joint.StartParam);
  joint.Length = std::max(0.0, joint.Length);
  joint.EndParam = JointEnd(path, joint);
  return joint;
}

struct TStretch {
  double StartParam;
  double From;  ///< Lengths from the start of the path.
  double To;
};

/// The stretches of `path` that lie on `bridge`, which is a piece of `source`.
std::vector<TStretch> StretchesUnder(const TLABPolyline& path, const TLABPolyline& bridge, const TLABPolyline& source) {
  std::vector<TStretch> stretches;
  for (std::size_t i = 0; i < path.size(); ++i) {
    for (const TSharedSpan& span : SharedSpans(path[i], bridge, kOnCurveTolerance)) {
      // Where the source runs out and back over one line, only the way that carries the joint is meant.
      const TLABSegline part = path[i].SubSegment(span.From, span.To);
      if (!span.SameWay && std::ranges::any_of(SharedSpans(part, source, kOnCurveTolerance), &TSharedSpan::SameWay))
        continue;
      const double param = static_cast<double>(i) + span.From;
      const double from = path.LengthAtParam(param);
      if (stretches.empty() || from > stretches.back().To + kOnCurveTolerance) stretches.push_back({param, from, from});
      stretches.back().To = std::max(stretches.back().To, from + part.CurveLength());
    }
  }
  if (stretches.size() > 1 && path.IsClosed() && stretches.front().From <= kOnCurveTolerance &&
      stretches.back().To >= path.CurveLength() - kOnCurveTolerance) {
    stretches.back().To += stretches.front().To;
    stretches.erase(stretches.begin());
  }
  return stretches;
}

}  // namespace

TWyxCurve::TTechnology TWyxCurve::TTechnology::Mapped(const std::function<double(double)>& map) const {
  TTechnology mapped = *this;
  mapped.StartParam = map(StartParam);
  for (TWyxMicroConnect& joint : mapped.Joints) joint.StartParam = map(joint.StartParam);
  return mapped;
}

void TWyxCurve::SetTechnology(TTechnology technology) {
  if (technology.StartParam != 0) technology.StartParam = ParamInRange(GetPath(), technology.StartParam);
  for (TWyxMicroConnect& joint : technology.Joints) joint = PlacedOn(GetPath(), std::move(joint));
  std::ranges::stable_sort(technology.Joints, {}, &TWyxMicroConnect::StartParam);
  if (technology == FTech) return;
  FTech = std::move(technology);
  Modified(TShapeChange::Technology);
}

void TWyxCurve::Modified(TShapeChange change) {
  FCompensation.reset();
  if (change == TShapeChange::Geometry) {
    FPath.reset();
    for (TWyxMicroConnect& joint : FTech.Joints) joint.EndParam = JointEnd(GetPath(), joint);
  }
  TWyxShape::Modified(change);
}

void TWyxCurve::SetIsFill(bool fill) {
  if (std::exchange(FTech.Fill, fill) != fill) Modified(TShapeChange::Technology);
}

void TWyxCurve::SetIsSpecialCutup(bool special) {
  if (std::exchange(FSpecialCutup, special) != special) Modified(TShapeChange::Technology);
}

void TWyxCurve::SetToolCompensation(double size, int smooth, int style) {
  TTechnology technology = FTech;
  technology.CompensationWidth = std::abs(size);
  technology.CompensationSmooth = smooth;
  technology.CompensationStyle = style;
  SetTechnology(std::move(technology));
}

double TWyxCurve::GetPathStartParam() const {
  return FTech.StartParam != 0 && GetIsClosed() ? ParamInRange(GetPath(), FTech.StartParam) : 0;
}

void TWyxCurve::SetPathStartParam(double param) { SetLeadParam(param, FTech.LeadIn, FTech.LeadOut); }

void TWyxCurve::SetLeadIn(const TWyxLeadParam& lead) { SetLeadParam(FTech.StartParam, lead, FTech.LeadOut); }

void TWyxCurve::SetLeadOut(const TWyxLeadParam& lead) { SetLeadParam(FTech.StartParam, FTech.LeadIn, lead); }

void TWyxCurve::SetLeadParam(double start_param, const TWyxLeadParam& lead_in, const TWyxLeadParam& lead_out) {
  TTechnology technology = FTech;
  technology.StartParam = start_param;
  technology.LeadIn = lead_in;
  technology.LeadOut = lead_out;
  SetTechnology(std::move(technology));
}

void TWyxCurve::AssignMiconList(TWyxMiconList joints) {
  TTechnology technology = FTech;
  technology.Joints = std::move(joints);
  SetTechnology(std::move(technology));
}

void TWyxCurve::AddMicroConnect(double param, double length, const TWyxMicroConnect& pattern) {
  // Equal points are not enough, since a path may pass through one point twice.
  constexpr double kNearParam = 0.01;
  TWyxMicroConnect joint = pattern;
  joint.StartParam = param;
  joint.Length = length;
  joint = PlacedOn(GetPath(), std::move(joint));
  const TPoint2D place = EvalPoint(joint.StartParam);
  std::erase_if(FTech.Joints, [&](const TWyxMicroConnect& other) {
    return std::abs(std::remainder(other.StartParam - joint.StartParam, GetEndParam())) <= kNearParam &&
           EvalPoint(other.StartParam).Equals(place);
  });
  const auto behind = std::ranges::upper_bound(FTech.Joints, joint.StartParam, {}, &TWyxMicroConnect::StartParam);
  FTech.Joints.insert(behind, std::move(joint));
  Modified(TShapeChange::Technology);
}

void TWyxCurve::CopyMicroConnects(const TWyxCurve& source) {
  if (&source == this) return;
  const TLABPolyline& source_path = source.GetPath();
  for (const TWyxMicroConnect& joint : source.GetMiconList()) {
    if (UncutLength(joint) <= kOnCurveTolerance) {
      const TClosestPoint foot = GetClosedPointTo(source.EvalPoint(joint.StartParam));
      if (foot.Distance <= kOnCurveTolerance) AddMicroConnect(foot.Param, joint.Length, joint);
      continue;
    }
    const bool all_round = source.GetIsClosed() && joint.Length >= source.GetCurveLength();
    const TLABPolyline bridge = all_round ? source_path : source_path.SubPath(joint.StartParam, joint.EndParam);
    for (const TStretch& stretch : StretchesUnder(GetPath(), bridge, source_path)) {
      const double length = stretch.To - stretch.From;
      if (length <= kOnCurveTolerance) continue;
      AddMicroConnect(stretch.StartParam, FloatEquals(length, joint.Length) ? joint.Length : length, joint);
    }
  }
}

void TWyxCurve::SetRingSetting(int setting) {
  if (std::exchange(FTech.RingSetting, setting) != setting) Modified(TShapeChange::Technology);
}

void TWyxCurve::SetCutUpLines(TLABPolylineList lines) {
  if (lines.empty() && FCutUpLines.empty()) return;
  FCutUpLines = std::move(lines);
  Modified(TShapeChange::Technology);
}

}  // namespace sheetnest

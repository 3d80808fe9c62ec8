#include "platform/kernel/curve.h"
#include "platform/kernel/poly_bezier.h"

namespace sheetnest {
namespace {

constexpr double kCopyTolerance = 1e-4;

TLABPolylineList Transformed(TLABPolylineList paths, const TMatrix2D& matrix) {
  for (TLABPolyline& path : paths) path.Transform(matrix);
  return paths;
}

/// Whether the two are congruent parameter by parameter, with the second one walked from its end if `backwards`.
bool Congruent(const TLABPolyline& a, const TLABPolyline& b, bool backwards) {
  if (a.size() != b.size()) return false;
  const auto on_b = [&](double t) { return b.EvalPoint(backwards ? b.EndParam() - t : t); };
  const double second_anchor = a.EndParam() / 3;
  for (std::size_t half = 1; half <= 2 * a.size(); ++half) {
    const double t = static_cast<double>(half) / 2;
    for (const double anchor : {0.0, second_anchor}) {
      const double distance = a.EvalPoint(t).DistanceTo(a.EvalPoint(anchor));
      if (!FloatEquals(distance, on_b(t).DistanceTo(on_b(anchor)), kCopyTolerance)) return false;
    }
  }
  return true;
}

/// The turn, move and reflection that lay a curve onto its copy.
TMatrix2D MotionBetween(const TWyxCurve& from, const TWyxCurve& to) {
  const double param = from.ParamOfLength(0, from.GetCurveLength() / 3);
  TMatrix2D motion;
  motion.Translate(-from.GetStartPoint()).Rotate(-(from.EvalPoint(param) - from.GetStartPoint()).Angle());
  if (from.GetIsClockWise() != to.GetIsClockWise()) motion.Scale(1, -1);
  return motion.Rotate((to.EvalPoint(param) - to.GetStartPoint()).Angle()).Translate(to.GetStartPoint());
}

void ShortenLeadInToFit(TWyxCurve& curve) {
  constexpr int kMaxHalvings = 6;
  const TWyxLeadParam wanted = curve.GetLeadIn();
  TWyxLeadParam lead = wanted;
  for (int i = 0; i <= kMaxHalvings; ++i, lead.Length /= 2) {
    curve.SetLeadIn(lead);
    if (curve.CheckAllLeadLegal()) return;
  }
  curve.SetLeadIn(wanted);
}

}  // namespace

std::shared_ptr<TWyxShape> TWyxCurve::TransformBy(const TMatrix2D& matrix) {
  const std::optional<bool> sense = FContourClockwise;
  // Unequal scales turn an arc into several segments, so the technology must find its places again.
  TLABPolyline before;
  if (!matrix.CheckConformal()) before = GetPath();
  if (matrix.IsMirroring()) FlipContourSense();
  if (!TransformGeometry(matrix)) {
    FContourClockwise = sense;
    return DistortedCopy(matrix);
  }
  FPath.reset();
  FCutUpLines = Transformed(std::move(FCutUpLines), matrix);
  if (!before.empty() && before.size() != GetPath().size()) {
    FTech = FTech.Mapped([&](double t) { return t == 0 ? 0 : ParamOfPoint(matrix.Apply(before.EvalPoint(t))); });
  }
  Modified(TShapeChange::Geometry);
  return Share(*this);
}

std::shared_ptr<TWyxCurve> TWyxCurve::DistortedCopy(const TMatrix2D& matrix) const {
  auto copy = New<TWyxPolyBezier>(GetPath());
  TWyxCurve::AssignTo(*copy);
  copy->Transform(matrix);
  return copy;
}

void TWyxCurve::ReverseDir() {
  const double end = GetEndParam();
  TTechnology reversed = FTech;
  reversed.StartParam = GetPathStartParam() == 0 ? 0 : end - GetPathStartParam();
  for (TWyxMicroConnect& joint : reversed.Joints) {
    if (!GetIsClosed() && joint.EndParam > joint.StartParam) {
      // What hung over the end must not reach further into the curve now.
      const double room = GetCurveLength() - GetPath().LengthAtParam(joint.StartParam);
      if (joint.Length > room + kCoincidence) joint.Length = room;
    }
    joint.StartParam = end - joint.EndParam;
  }
  FlipContourSense();
  ReverseGeometry();
  FReversed = !FReversed;
  Modified(TShapeChange::Geometry);
  SetTechnology(std::move(reversed));
}

void TWyxCurve::CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const {
  TWyxShape::CopyTechTo(dest, optimize_lead_in);
  auto* curve = As<TWyxCurve>(dest);
  if (!curve || curve == this) return;
  const bool forwards = Congruent(GetPath(), curve->GetPath(), false);
  const bool backwards = (!forwards || FReversed != curve->FReversed) && Congruent(GetPath(), curve->GetPath(), true);
  // A symmetric curve fits both ways; then only the history of the two tells whether one was reversed.
  if (backwards) curve->ReverseDir();
  if (forwards || backwards) {
    CopyTechToCopy(*curve);
  } else {
    CopyTechToOther(*curve, optimize_lead_in);
  }
}

void TWyxCurve::CopyTechToCopy(TWyxCurve& dest) const {
  dest.SetTechnology(FTech);
  dest.SetCutUpLines(FCutUpLines.empty() ? TLABPolylineList{} : Transformed(FCutUpLines, MotionBetween(*this, dest)));
}

void TWyxCurve::CopyTechToOther(TWyxCurve& dest, bool optimize_lead_in) const {
  const double length = GetCurveLength();
  const double stretch = length > 0 ? dest.GetCurveLength() / length : 0;
  dest.SetTechnology(
      FTech.Mapped([&](double t) { return dest.ParamOfLength(0, GetPath().LengthAtParam(t) * stretch); }));
  if (optimize_lead_in) ShortenLeadInToFit(dest);
}

}  // namespace sheetnest

/*
 * Works on parametric paths: a contour's path is cut at a parameter or lengthened with another
 * path, and the result is wrapped in a new curve that takes over the contour's style and
 * technology. Splicing and breaking both start from a copy of the contour that begins where its
 * cut begins, so parameter 0 is the start of the cut and lengths are measured from there. The two
 * marking functions at the end differ from the rest, as they change the curve they are given.
 */
#include "cutups/contour_splice.h"

#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

// Copies style and fill flag and nothing else. Leads, joints and pierce settings come from
// TakeTechnology.
template <class Curve>
std::shared_ptr<Curve> InStyleOf(const TWyxCurve& model, const TLABPolyline& path) {
  auto curve = New<Curve>(path);
  curve->AssignStyle(model);
  curve->SetIsFill(model.IsFill());
  return curve;
}

/// Gives a curve what it needs to be cut in the place of the contour.
void TakeTechnology(TWyxCurve& curve, const TWyxCurve& contour) {
  curve.SetKind(contour.GetKind());
  curve.SetFastPierce(contour.GetFastPierce());
  curve.SetRingSetting(contour.GetRingSetting());
  curve.SetCutUpLines(contour.GetCutUpLines());
  curve.SetLeadParam(0, contour.GetLeadIn(), contour.GetLeadOut());
  curve.CopyMicroConnects(contour);
  curve.SetContourSense(contour.GetIsClockWise());
  // A detour larger than the part turns the sense of the whole loop, and the leads must stay on their side.
  curve.SetIsFill(contour.IsFill() == (curve.GetIsClockWise() == contour.GetIsClockWise()));
}

std::shared_ptr<TWyxCurve> Joined(const TLABPolyline& path, const TWyxCurve& contour, const TWyxCurve& addition) {
  std::shared_ptr<TWyxCurve> joined;
  // The vertices of a light polyline carry a point and a bulge, which is enough for lines and arcs
  // but not for Beziers.
  if (As<TWyxPolyBezier>(contour) || As<TWyxPolyBezier>(addition)) {
    joined = InStyleOf<TWyxPolyBezier>(contour, path);
  } else {
    joined = InStyleOf<TWyxLwPolyline>(contour, path);
  }
  // Replaces the fill flag that InStyleOf copied. For a filled contour whose joined loop turns the
  // other way, true == false gives false.
  TakeTechnology(*joined, contour);
  joined->CopyMicroConnects(addition);
  return joined;
}

/// A circle is entered at the contact point, the way in which the cut is heading. Any other curve begins there.
TLABPolyline RunOf(const TWyxCurve& detour, TPoint2D contact, TPoint2D heading) {
  if (!As<TWyxCircle>(detour)) return detour.GetPath();
  TLABPolyline loop = detour.GetPath().LoopFrom(detour.ParamOfPoint(contact));
  // A negative product means that the loop sets out more than a quarter turn away from the
  // heading: (-1,0) against (1,0) gives -1, and the loop is reversed. It still begins and ends at
  // the contact point.
  if (loop.RightDeriv(0).DotMul(heading) < 0) loop.Reverse();
  return loop;
}

std::shared_ptr<TWyxCurve> PieceOf(const TWyxCurve& contour, double from, double to) {
  auto piece = contour.SubCurve(from, to);
  if (piece) TakeTechnology(*piece, contour);
  return piece;
}

}  // namespace

std::shared_ptr<TWyxPolyBezier> ArcOrLineToPolyBezier(const TWyxCurve& curve) {
  return InStyleOf<TWyxPolyBezier>(curve, curve.GetPath());
}

std::shared_ptr<TWyxLwPolyline> CurveToLwPolyline(const TWyxCurve& curve) {
  return InStyleOf<TWyxLwPolyline>(curve, curve.GetPath());
}

std::shared_ptr<TWyxCurve> ConnectCurveWith(const TWyxCurve& a, const TWyxCurve& b) {
  TLABPolyline path = a.GetPath();
  path.Append(b.GetPath());
  return Joined(path, a, b);
}

std::shared_ptr<TWyxCurve> FromPathStart(const TWyxCurve& contour) {
  if (contour.GetPathStartParam() == 0) return CloneOf(contour);
  const TWyxCurveList loop = contour.SplitAt(contour.GetPathStartParam());
  // Without a split the answer is a plain copy, which still begins at the old start.
  if (loop.empty()) return CloneOf(contour);
  TakeTechnology(*loop.front(), contour);
  return loop.front();
}

std::shared_ptr<TWyxCurve> SpliceDetour(const TWyxCurve& contour, TPoint2D contact, const TWyxCurve& detour) {
  const auto run = FromPathStart(contour);
  const TLABPolyline& path = run->GetPath();
  // At the seam of a closed contour the detour comes last, so that the lead-in still meets the contour.
  const bool at_seam = run->GetIsClosed() && contact.Equals(path.StartPoint());
  // The seam has two parameters, 0 and the end. With a path from 0 to 4 the end gives
  // SubPath(0,4), the detour, then SubPath(4,4), which adds no length.
  const double param = at_seam ? path.EndParam() : run->ParamOfPoint(contact);
  TLABPolyline spliced = path.SubPath(0, param);
  spliced.Append(RunOf(detour, contact, path.RightDeriv(param)));
  spliced.Append(path.SubPath(param, path.EndParam()));
  return Joined(spliced, *run, detour);
}

TBrokenContour BreakContour(const TWyxCurve& contour, TPoint2D contact, double overcut) {
  const auto run = FromPathStart(contour);
  // The curve keeps its lead-in and its pierce here, since BeginInKerf is not called on this way
  // out.
  if (contact.Equals(run->GetStartPoint())) return {nullptr, run};
  const double length = run->GetCurveLength();
  double reach = run->GetPath().LengthAtParam(run->ParamOfPoint(contact));
  // With length 100, contact at 40 and overcut 5 the break is at 45. A contour of length 4 is
  // broken at the contact itself.
  if (overcut > 0 && length > overcut) reach += overcut;
  // Contact at 98 and overcut 5 reach 103 of 100, so the contour stays whole, as Before.
  if (reach >= length - kCoincidence) return {run, nullptr};

  const double param = run->ParamOfLength(0, reach);
  TBrokenContour broken{PieceOf(*run, 0, param), PieceOf(*run, param, run->GetEndParam())};
  if (!broken.Before || !broken.After) return {run, nullptr};
  // PieceOf gave both pieces the full technology. The lead-in stays with the first piece and the
  // lead-out with the second, and the cut-up lines are dropped from the second so that they are
  // not there twice.
  broken.Before->SetLeadOut({});
  broken.After->SetCutUpLines({});
  BeginInKerf(*broken.After);
  return broken;
}

void BeginInKerf(TWyxCurve& curve) {
  curve.SetLeadIn({});
  curve.SetFastPierce(true);
}

void MarkAsCutup(TWyxCurve& piece, const TWyxCurve& contour) {
  piece.SetIsSpecialCutup(true);
  piece.SetlayerName(kPlateCutUpLayer);
  piece.SetChannelPort(contour.GetChannelPort());
}

}  // namespace sheetnest

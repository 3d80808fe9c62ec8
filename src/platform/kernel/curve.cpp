/*
 * Answers the geometric questions about a curve from a single path, which is built on first use
 * and then kept. Pieces are cut from that path and come back as new curves with the style, fill
 * flag and contour sense of their source. That sense is stored apart from the geometry, because an
 * open piece cannot tell from its own area which way the whole contour runs.
 */
#include "platform/kernel/curve.h"

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kShapeTolerance = 0.01;
// A flatter arc is held better by its ends and its bulge than by its centre.
constexpr double kMaxCenteredRadius = 1e6;

/// The one arc that consecutive pieces of a circle make.
TArc2D JoinedArc(const TLABPolyline& pieces) {
  TArc2D arc = pieces.front().Arc();
  for (std::size_t i = 1; i < pieces.size(); ++i) arc.SweepAngle += pieces[i].Arc().SweepAngle;
  // Rounding can carry the sum of the sweeps slightly past a full turn, for instance when four
  // quarter arcs make up a circle.
  arc.SweepAngle = std::clamp(arc.SweepAngle, -kTwoPi, kTwoPi);
  return arc;
}

std::shared_ptr<TWyxCurve> NewOfKernelClass(const TWyxCurve& model, const TLABPolyline& path) {
  if (As<TWyxLine>(model)) return New<TWyxLine>(path.StartPoint(), path.EndPoint());
  if (As<TWyxArc>(model) || As<TWyxCircle>(model)) return New<TWyxArc>(JoinedArc(path));
  if (As<TWyxLwPolyline>(model)) return New<TWyxLwPolyline>(path);
  return New<TWyxPolyBezier>(path);
}

/// The sign of the area of such a path is rounding noise.
bool EnclosesNothing(const TLABPolyline& path) { return std::abs(path.Area()) <= kCoincidence * path.CurveLength(); }

}  // namespace

std::shared_ptr<TWyxCurve> TWyxCurve::FromPath(const TLABPolyline& path) {
  if (path.empty()) return nullptr;
  if (std::ranges::any_of(path, &TLABSegline::IsBezier)) return New<TWyxPolyBezier>(path);
  if (path.size() == 1) {
    if (path[0].IsLine()) return New<TWyxLine>(path[0].Line());
    // An arc with a radius of 2e6 fails this test and becomes a light polyline below.
    if (path[0].Arc().Radius <= kMaxCenteredRadius) return New<TWyxArc>(path[0].Arc());
  }
  return New<TWyxLwPolyline>(path);
}

const TLABPolyline& TWyxCurve::GetPath() const {
  if (!FPath) FPath = BuildPath();
  return *FPath;
}

bool TWyxCurve::IsOn(TPoint2D point, double tol) const {
  // The box rejects distant points before the costlier search for the nearest one. Its margin is
  // slightly wider than the tolerance, so that rounding does not reject a point that lies just
  // within reach.
  return GetBoundBox().Contains(point, tol + kCoincidence) && GetClosedPointTo(point).Distance <= tol;
}

bool TWyxCurve::IsIn(TPoint2D point, double tol) const {
  return GetIsClosed() && GetBoundBox().Contains(point) &&
         GetPath().RelationWithPoint(point, tol) == TPointRelation::Inside;
}

bool TWyxCurve::GetIsClockWise() const {
  // While the curve is closed its area decides, even if a sense has been stored. An open curve
  // prefers the stored sense, and without one a straight line answers false.
  if (GetIsClosed()) return GetPath().IsClockwise();
  if (FContourClockwise) return *FContourClockwise;
  return GetPath().IsClockwise() && !EnclosesNothing(GetPath());
}

void TWyxCurve::SetContourSense(bool clockwise) {
  // An unset sense equals neither value, so the first call is stored and reported even when it
  // passes false.
  if (FContourClockwise == clockwise) return;
  FContourClockwise = clockwise;
  Modified(TShapeChange::Technology);
}

void TWyxCurve::SetClockWise(bool clockwise) {
  if (GetIsClockWise() != clockwise) ReverseDir();
}

void TWyxCurve::FlipContourSense() {
  // A straight curve has no area whose sign would flip, yet its scrap side must stay where it is.
  if (FContourClockwise) {
    FContourClockwise = !*FContourClockwise;
  } else if (!GetIsClosed() && EnclosesNothing(GetPath())) {
    // Without a stored sense such a curve has answered false, so the opposite is true; a second
    // flip finds it stored and turns it back to false. An open curve that does enclose area needs
    // no entry, since reversing it changes the sign.
    FContourClockwise = true;
  }
}

std::shared_ptr<TWyxCurve> TWyxCurve::NewPiece(const TLABPolyline& path) const {
  // Written as a negation so that a length that is not a number is refused as well.
  if (!(path.CurveLength() > kCoincidence)) return nullptr;
  auto piece = NewOfKernelClass(*this, path);
  piece->AssignStyle(*this);
  piece->SetIsFill(IsFill());
  // One side of a clockwise square encloses nothing and would answer false by itself, so it is
  // given the sense of the whole.
  piece->SetContourSense(GetIsClockWise());
  return piece;
}

std::shared_ptr<TWyxCurve> TWyxCurve::SubCurve(double from, double to) const {
  return NewPiece(GetPath().SubPath(from, to));
}

TWyxCurveList TWyxCurve::SplitAt(double param) const {
  // Opening a loop at one point leaves one piece. An open curve split at parameter 0 gets a null
  // first piece, which is erased below, so callers may receive fewer than two.
  TWyxCurveList pieces = GetIsClosed() ? TWyxCurveList{NewPiece(GetPath().LoopFrom(param))}
                                       : TWyxCurveList{SubCurve(0, param), SubCurve(param, GetEndParam())};
  std::erase(pieces, nullptr);
  return pieces;
}

TPoint2D TWyxCurve::GetStartPoint() const { return GetPath().StartPoint(); }

TPoint2D TWyxCurve::GetEndPoint() const { return GetPath().EndPoint(); }

TPoint2D TWyxCurve::GetPathStart() const { return EvalPoint(GetPathStartParam()); }

TPoint2D TWyxCurve::GetPathEnd() const { return GetIsClosed() ? GetPathStart() : GetEndPoint(); }

bool TWyxCurve::GetIsClosed() const {
  // A path whose segments have all shrunk to a point also ends where it starts, but it does not
  // count as closed.
  const auto has_length = [](const TLABSegline& segment) { return segment.CurveLength() > kCoincidence; };
  return GetPath().IsClosed() && std::ranges::any_of(GetPath(), has_length);
}

bool TWyxCurve::IsTrivial(double tol) const { return GetCurveLength() <= tol; }

TVHPolygon TWyxCurve::GetShape() const {
  return GetPath().empty() ? TVHPolygon{} : TVHPolygon{GetSamplePoints(kShapeTolerance)};
}

TGeLoop TWyxCurve::GetOutline() const {
  return GetIsClosed() ? GetCompensationPathIfExist().GetPath() : TWyxShape::GetOutline();
}

TNearestCurve TWyxCurve::GetNearestCurve(TPoint2D point) {
  if (GetPath().empty()) return {};
  const TClosestPoint foot = GetClosedPointTo(point);
  return {this, foot.Param, foot.Distance};
}

TRect2D TWyxCurve::CalcBoundBox() const { return GetPath().GetBound(); }

void TWyxCurve::AssignTo(TWyxObject& dest) const {
  TWyxShape::AssignTo(dest);
  auto* curve = As<TWyxCurve>(dest);
  if (!curve) return;
  // Taken as they stand: the geometry that the parameters belong to follows.
  curve->FTech = FTech;
  curve->FCutUpLines = FCutUpLines;
  curve->FContourClockwise = FContourClockwise;
  curve->FSpecialCutup = FSpecialCutup;
  curve->FReversed = FReversed;
  // The fields above are set directly, past their setters, so this one call reports them all.
  curve->Modified(TShapeChange::Technology);
}

}  // namespace sheetnest

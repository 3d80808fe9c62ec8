/*
 * Works out the polygons that describe a part for different uses and keeps each result after the
 * first request. The footprint, an exact outline with the holes that are free for other parts,
 * feeds OriShape and the engine's polygon. The sampled contour with its holes feeds the accurate
 * views, and from these come the precise shape and the areas. A finished list holds one polygon,
 * even if that is empty, so an empty list can stand for work not yet done.
 */
#include "model/parts/part_views.h"

#include <algorithm>

#include "model/messages.h"
#include "model/parts/part_cuts.h"
#include "model/parts/part_outline.h"
#include "model/parts/shape_loops.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/profiler.h"
#include "platform/algorithms/simplify.h"
#include "platform/base/error_log.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// A hole no larger than this is not worth the engine's time.
double NegligibleHoleArea(double outline_area) {
  // An outline of 10000 gives a limit of 5; from 50000 upwards the limit stays at 25.
  constexpr double kShare = 1.0 / 2000;
  constexpr double kMostArea = 25;
  return std::min(kShare * outline_area, kMostArea);
}

bool IsFlyScanPart(const TWyxNestPart& part) {
  const auto* insert = As<TWyxInsert>(part.SingleShape());
  return insert && insert->IsFlyScan();
}

std::optional<TVPolyline2D> AddOneCurve(const TWyxCurve& curve) {
  if (curve.GetIsBeveLingShape() == kBevelPass) return std::nullopt;
  return GetPolylineOfCurve(curve);
}

// Tries the bound, then outline B with the largest compensation, then a curve that is the part's
// single shape. CalcExactOutline has no such last resort, so a part may have a sampled contour and
// yet no footprint outline.
std::optional<TVPolyline2D> SampleOuterLoop(const TWyxNestPart& part) {
  if (const TWyxCurve* bound = part.GetBound()) return AddOneCurve(*bound);
  if (const TWyxCurve* outline = part.GetOutlineB()) {
    return AddOneCurve(*CloneWithCompensation(*outline, GetMaxAbsCompensationSize(part)));
  }
  const auto* only_curve = As<TWyxCurve>(part.SingleShape());
  return only_curve ? AddOneCurve(*only_curve) : std::nullopt;
}

void AddCurveInOriShape(TLABHPolygon& polygon, const TWyxCurve& curve, bool clockwise) {
  polygon.emplace_back(curve.GetCompensationPathIfExist().GetPath()).SetIsClockwise(clockwise);
}

/// Empty when nothing is left of the hole.
TVPolyline2D ProfileHole(const TVPolyline2D& hole) {
  TPolyInterProfile profile(hole);
  profile.Process();
  return profile.Result().size() > 2 ? profile.Result() : TVPolyline2D();
}

void AddPockets(TVHPolygon& polygon, const TVPolyline2DList& pockets) {
  for (const TVPolyline2D& piece : pockets) {
    TVPolyline2D pocket = ProfileHole(piece);
    if (pocket.empty()) continue;
    // Clipping keeps a pocket within the outline and may split it into several. One that shares
    // nothing with the outline is added whole.
    const TVPolyline2DList inside = Intersection({polygon.front()}, {pocket});
    if (inside.empty()) polygon.push_back(std::move(pocket));
    polygon.insert(polygon.end(), inside.begin(), inside.end());
  }
}

TVHPolygonList FinishPolygon(TVHPolygon polygon, bool clockwise) {
  for (TVPolyline2D& loop : polygon) loop.Close();
  polygon.SetIsClockwise(clockwise);
  TVHPolygonList list;
  list.push_back(std::move(polygon));
  return list;
}

TVHPolygon CalcPrecisePolygon(const TVHPolygon& accurate) {
  if (accurate.empty()) return {};
  TDiscRoller roller(accurate.front());
  roller.Process();
  // Without an outer loop the holes are of no use, so the whole polygon is given up.
  if (roller.Result().empty()) return {};
  TVHPolygon polygon{roller.Result()};
  for (std::size_t i = 1; i < accurate.size(); ++i) polygon.push_back(ProfileHole(accurate[i]));
  if (!roller.Pieces().empty()) polygon.push_back(ProfileHole(roller.Pieces().front()));
  // ProfileHole returns an empty loop for a hole that vanished. The outer loop is known to have
  // points, so it stays first.
  std::erase_if(polygon, [](const TVPolyline2D& loop) { return loop.empty(); });
  return polygon;
}

}  // namespace

const TPartViews::TFootprint& TPartViews::Footprint() {
  // An optional is used because a footprint without an outline is a valid result too, and must not
  // be worked out again.
  if (!FFootprint) FFootprint = CalcFootprint();
  return *FFootprint;
}

TPartViews::TFootprint TPartViews::CalcFootprint() const {
  if (IsFlyScanPart(FPart)) {
    const TRect2D box = FPart.GetBoundBox();
    const TPoint2D start{box.XMax, box.YMin};
    // The bounding box stands for the whole part and no hole is free. The false flag makes the
    // engine's polygon follow this box and not the contour.
    return {TGeLoop::FromPoints({start, box.MinPoint(), {box.XMin, box.YMax}, box.MaxPoint(), start}), false};
  }
  TFootprint footprint{CalcExactOutline(FPart)};
  // FollowsContour is still true here. CalcEnginePolygon relies on that: it reads the outline
  // without a test whenever the flag is false.
  if (!footprint.Outline) return footprint;

  const TPartCuts cuts(FPart, *FPart.GetOuterContour());
  for (TShapeLoop& hole : FindHoles(FPart, std::abs(footprint.Outline->Area()), true)) {
    const auto* curve = As<TWyxCurve>(hole.Shape);
    // Nothing but curves gets into FreeHoles, which is what lets OriShape cast the shapes without
    // a test.
    if (curve && cuts.IsFreeHole(*curve)) footprint.FreeHoles.push_back(std::move(hole));
  }
  // This comes after the search for holes, so that their rules are applied to the part's own
  // outline and not to the enlarged one.
  if (const auto enlarged = cuts.EnlargeOutline(*footprint.Outline)) {
    footprint.Outline = TGeLoop::FromPoints(*enlarged);
    footprint.FollowsContour = false;
  }
  return footprint;
}

const TLABHPolygonList& TPartViews::OriShape() {
  if (!FOriLABHPolygons.empty()) return FOriLABHPolygons;
  TLABHPolygon polygon;
  if (const TFootprint& footprint = Footprint(); footprint.Outline) {
    polygon.push_back(*footprint.Outline);
    const double negligible = NegligibleHoleArea(std::abs(footprint.Outline->Area()));
    for (const TShapeLoop& hole : footprint.FreeHoles) {
      if (hole.Loop.AreaAbs() > negligible) AddCurveInOriShape(polygon, Cast<TWyxCurve>(hole.Shape), true);
    }
  } else {
    TCerr::W(SuNestEntity0);
  }
  // An empty polygon is stored as well, so the warning is given once and not at each call.
  FOriLABHPolygons.push_back(std::move(polygon));
  return FOriLABHPolygons;
}

TVHPolygonList TPartViews::CalcAccuratePolygons(bool exclude_cutup) const {
  TVHPolygon polygon;
  if (auto outer = SampleOuterLoop(FPart)) {
    polygon.push_back(std::move(*outer));
    for (TShapeLoop& hole : FindHoles(FPart, polygon.front().AreaAbs(), exclude_cutup)) {
      polygon.push_back(std::move(hole.Loop));
    }
  }
  return FinishPolygon(std::move(polygon), true);
}

const TVHPolygonList& TPartViews::AccuratePolygons() {
  if (FNewAccuratePolygons.empty()) FNewAccuratePolygons = CalcAccuratePolygons(true);
  return FNewAccuratePolygons;
}

const TVHPolygonList& TPartViews::AccuratePolygonsWithCutup() {
  if (FPolygonsWithCutup.empty()) FPolygonsWithCutup = CalcAccuratePolygons(false);
  return FPolygonsWithCutup;
}

TVHPolygon TPartViews::CalcEnginePolygon() {
  const TFootprint& footprint = Footprint();
  const auto outer = footprint.FollowsContour ? SampleOuterLoop(FPart) : footprint.Outline->Sample(kCoincidence);
  if (!outer) return {};
  const bool may_cross = FPart.GetPartCategory() == pcNormal && OutlineHasArcSharp(FPart);

  // Circles keep the points that they were sampled with.
  TVHPolygon polygon{*outer};
  // A circle whose outline was enlarged is no longer a circle and goes through the roller like
  // other contours.
  if (!footprint.FollowsContour || !As<TWyxCircle>(FPart.GetOuterContour())) {
    TDiscRoller roller(*outer);
    roller.Process();
    // If the roller yields nothing, the sampled loop stays in place.
    if (!roller.Result().empty()) polygon.front() = roller.Result();
    // Mending comes before the pockets, because AddPockets clips them against this loop.
    if (may_cross) DealWithOutlineSelfCross(polygon.front());
    AddPockets(polygon, roller.Pieces());
  }
  const double negligible = NegligibleHoleArea(polygon.front().AreaAbs());
  for (const TShapeLoop& hole : footprint.FreeHoles) {
    // Round holes keep their sampled points and are added whatever their size; the area limit
    // applies to the others, after profiling.
    if (As<TWyxCircle>(hole.Shape)) {
      polygon.push_back(hole.Loop);
    } else if (TVPolyline2D loop = ProfileHole(hole.Loop); loop.AreaAbs() > negligible) {
      polygon.push_back(std::move(loop));
    }
  }
  return polygon;
}

const TVHPolygonList& TPartViews::EngineShape() {
  if (FUnsimplifiedPolygons.empty()) FUnsimplifiedPolygons = FinishPolygon(CalcEnginePolygon(), true);
  const double accuracy = GetBoostSampleAcc();
  // The points are thinned again only when the accuracy setting has changed since the last time.
  if (FPolygons.empty() || accuracy != FSimplifiedAt) ReCalcPolygonsBySimplifyAcc(accuracy);
  return FPolygons;
}

void TPartViews::ReCalcPolygonsBySimplifyAcc(double accuracy) {
  constexpr double kFinestAccuracy = 0.01;
  constexpr double kAccuracyTolerance = 0.0001;
  FSimplifiedAt = accuracy;
  // Each run starts from the full points, so losses do not add up and a finer accuracy brings
  // detail back. Below about 0.01 the points are left as they are.
  FPolygons = FUnsimplifiedPolygons;
  if (CompareValue(accuracy, kFinestAccuracy, kAccuracyTolerance) < 0) return;
  for (TVHPolygon& polygon : FPolygons) polygon = DPSimplify(polygon, accuracy);
  FPolygons.SetIsClockwise(true);
}

void TPartViews::RotateEngineShape(double radian) {
  // Both lists must exist before they are turned; otherwise a later first request would build them
  // unturned. The full points are turned too, so that a new simplification keeps the rotation.
  // Repeated calls add up, and the other views are not turned.
  static_cast<void>(EngineShape());
  const TMatrix2D turn = TMatrix2D().Rotate(radian);
  FUnsimplifiedPolygons.Transform(turn);
  FPolygons.Transform(turn);
}

const TVHPolygonList& TPartViews::PreciseShape() {
  if (FPrecisePolygons.empty()) {
    FPrecisePolygons = FinishPolygon(CalcPrecisePolygon(AccuratePolygonsWithCutup().front()), false);
  }
  return FPrecisePolygons;
}

double TPartViews::OuterArea() {
  const TVHPolygon& polygon = AccuratePolygonsWithCutup().front();
  return polygon.empty() ? 0 : polygon.front().AreaAbs();
}

double TPartViews::HoleArea(double least_size) {
  const TVHPolygon& polygon = AccuratePolygonsWithCutup().front();
  double area = 0;
  // Index 0 is the outer loop. With a least size of 10, a hole of 12 by 3 counts and one of 8 by 8
  // does not.
  for (std::size_t i = 1; i < polygon.size(); ++i) {
    const TRect2D box = polygon[i].GetBound();
    if (box.Width() >= least_size || box.Height() >= least_size) area += polygon[i].AreaAbs();
  }
  return area;
}

}  // namespace sheetnest

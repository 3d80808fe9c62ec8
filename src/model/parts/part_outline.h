#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/block.h"

namespace sheetnest {

/// The live curves of the outline kind.
[[nodiscard]] std::vector<TWyxCurve*> OutlineCurvesOf(const TWyxShapes& shapes);
[[nodiscard]] std::vector<TWyxCurve*> OutlineCurvesOf(const TWyxBlock& part);

/// The outer contour as it is cut: exact, compensated and counter-clockwise. Pieces that do not join into one simple
/// loop give way to the outline B, with the largest of their compensations. Nothing for a block without an outline.
[[nodiscard]] std::optional<TGeLoop> CalcExactOutline(const TWyxBlock& part);

/// Joins loose pieces into one counter-clockwise loop, dropping those that it never reaches. A closed piece among
/// others, a free end or a branch leaves the polygon as it is.
void TryConnectOutline(TLABHPolygon& polygon);

/// Over the live outline curves; 0 when there is none.
[[nodiscard]] double GetMaxAbsCompensationSize(const TWyxBlock& part);
/// A clone with that compensation: outwards for a positive size, inwards for a negative one. At 0 it keeps its own.
[[nodiscard]] std::shared_ptr<TWyxCurve> CloneWithCompensation(const TWyxCurve& curve, double size);
/// The compensated path of such a clone; the curve's own path for size 0.
[[nodiscard]] TLABPolyline GetCurveCompensationShape(const TWyxCurve& curve, double size);

/// Whether it is a light polyline in which two arcs meet with parallel tangents.
[[nodiscard]] bool HasArcSharpAngle(const TWyxCurve& curve);
/// Whether an outline curve without compensation has such a junction, where a thinned outline may cross itself.
[[nodiscard]] bool OutlineHasArcSharp(const TWyxBlock& part);
/// Replaces a loop that crosses itself by one around its pieces. False when it was left as it is.
bool DealWithOutlineSelfCross(TVPolyline2D& loop);

}  // namespace sheetnest

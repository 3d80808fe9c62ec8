/*
 * Stores a chain of segments as given and hands it to the base curve as its path. Replacing the
 * chain, copying and loading go through `SetSegments`, which reports the change.
 */
#include "platform/kernel/poly_bezier.h"

#include "platform/kernel/geometry_xml.h"

namespace sheetnest {
namespace {

/// The segment with its end moved by a hair.
TLABSegline EndingAt(const TLABSegline& segment, TPoint2D end) {
  if (segment.IsLine()) return TLine2D{segment.StartPoint(), end};
  // Keeps the arc's circle and gives it a new end, so the end must lie practically on that circle.
  // The Bezier case below keeps both inner control points.
  if (segment.IsArc()) return {segment.Arc(), segment.StartPoint(), end};
  return TBezierSegment2D{segment.StartPoint(), segment.Bezier().P1, segment.Bezier().P2, end};
}

}  // namespace

void TWyxPolyBezier::SetSegments(TLABPolyline segments) {
  FSegments = std::move(segments);
  Modified(TShapeChange::Geometry);
}

bool TWyxPolyBezier::CheckClosed() {
  if (!GetIsClosed()) return false;
  // A chain can count as closed while its ends still differ slightly. The last segment is then
  // stretched to the exact start, and the start stays put.
  if (FSegments.EndPoint() != FSegments.StartPoint()) {
    FSegments.back() = EndingAt(FSegments.back(), FSegments.StartPoint());
    Modified(TShapeChange::Geometry);
  }
  return true;
}

void TWyxPolyBezier::AssignTo(TWyxObject& dest) const {
  TWyxCurve::AssignTo(dest);
  if (auto* curve = As<TWyxPolyBezier>(dest)) curve->SetSegments(FSegments);
}

std::string TWyxPolyBezier::GetFilerName() const { return "PolyBezier"; }

void TWyxPolyBezier::LoadFromXmlNode(TXmlNode node) {
  TWyxCurve::LoadFromXmlNode(node);
  SetSegments(ReadSegments(node));
}

void TWyxPolyBezier::SaveToXmlNode(TXmlNode node) const {
  TWyxCurve::SaveToXmlNode(node);
  WriteSegments(node, FSegments);
}

std::shared_ptr<TWyxObject> TWyxPolyBezier::NewOfSameClass() const { return New<TWyxPolyBezier>(); }

TLABPolyline TWyxPolyBezier::BuildPath() const { return FSegments; }

// Changes the chain in place without calling `Modified`, as does `ReverseGeometry`.
bool TWyxPolyBezier::TransformGeometry(const TMatrix2D& matrix) {
  FSegments.Transform(matrix);
  return true;
}

void TWyxPolyBezier::ReverseGeometry() { FSegments.Reverse(); }

}  // namespace sheetnest

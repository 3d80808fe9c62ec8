/*
 * Turns one entity of a drawing into a shape, mapped by `to_model`. ReadShape handles points and
 * texts directly and sends the rest through PathOf, which builds a path of segments, and CurveOf,
 * which checks that path and makes a circle or a curve of it. Arcs, circles and flat polylines are
 * drawn in the entity's own plane and pass through PlaneOf first, whereas lines, ellipses and 3D
 * polylines already have world coordinates. An entity that PathOf does not know, or a mesh, comes
 * back as nothing, so that the caller can count it.
 */
#include "platform/kernel/dxf/dxf_entities.h"

#include "platform/kernel/dxf/dxf_spline.h"
#include "platform/kernel/dxf/dxf_text.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest::dxf {
namespace {

// Flags of a POLYLINE, and of its vertices.
constexpr int k3dBit = 8;
constexpr int kMeshBits = 16 | 64;
constexpr int kFrameVertexBit = 16;

constexpr int kAxisRatio = 40;
constexpr int kStartParam = 41;
constexpr int kEndParam = 42;

TPoint3D Cross(TPoint3D a, TPoint3D b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }

// A vector without length yields the Z axis instead of a division by zero.
TPoint3D UnitOrUp(TPoint3D v) {
  const double length = std::hypot(v.X, v.Y, v.Z);
  return length > 0 ? TPoint3D{v.X / length, v.Y / length, v.Z / length} : TPoint3D{0, 0, 1};
}

TPoint3D ExtrusionOf(const TRecord& record) {
  // The Z part defaults to 1, so a record without an extrusion gets the normal (0, 0, 1).
  return UnitOrUp({record.Float(kExtrusion), record.Float(kExtrusion + kToY), record.Float(kExtrusion + kToZ, 1)});
}

TLABPolyline Mapped(TLABPolyline path, const TMatrix2D& matrix) {
  path.Transform(matrix);
  return path;
}

TLABPolyline InPlane(const TLABPolyline& path, const TRecord& record, const TMatrix2D& to_model) {
  // The matrix on the left applies first: from the entity's plane to the world, then to the model.
  return Mapped(path, PlaneOf(record).Multiply(to_model));
}

/// Counter-clockwise. Ends a whole turn apart, as far as files round them, give the whole turn.
TArc2D ArcBetween(TPoint2D center, double radius, double from, double to) {
  constexpr double kRounding = 1e-5;
  // Tested before normalising, which could reduce a turn from 0 to 360 degrees to no sweep. An arc
  // from 350 to 10 degrees differs by -340 and becomes one of 20.
  const bool whole = std::abs(std::abs(to - from) - kTwoPi) <= kRounding;
  return {center, radius, RadNormalize(from), whole ? kTwoPi : RadNormalize(to - from)};
}

TLABPolyline ArcPath(const TRecord& record) {
  const double radius = std::abs(record.Float(kSize));
  if (record.Type == "CIRCLE") return {TCircle2D{record.Point(kPoint), radius}.ToArc()};
  return {
      ArcBetween(record.Point(kPoint), radius, DegToRad(record.Float(kAngle)), DegToRad(record.Float(kEndAngle, 360)))};
}

TLABPolyline EllipsePath(const TRecord& record, const TMatrix2D& to_model) {
  const TPoint2D major = record.Point(kSecondPoint);
  // The normal crossed with the major axis gives the direction of the minor one. With the normal
  // up, a major axis of (3, 0) and a ratio of 0.5, the minor axis is (0, 1.5); a normal that
  // points down reverses it, and with it the sense of the arc.
  const TPoint3D across = Cross(ExtrusionOf(record), {major.X, major.Y, record.Float(kSecondPoint + kToZ)});
  const TPoint2D minor = TPoint2D{across.X, across.Y} * record.Float(kAxisRatio, 1);
  TArc2D unit = ArcBetween({}, 1, record.Float(kStartParam), record.Float(kEndParam, kTwoPi));
  // Equal parameters mean the whole ellipse, not an empty one.
  if (unit.SweepAngle == 0) unit.SweepAngle = kTwoPi;
  // The axes are the columns of the matrix, so it stretches the arc of the unit circle into the
  // ellipse and moves it to the centre.
  return Mapped({unit}, TMatrix2D{major.X, minor.X, major.Y, minor.Y, record.Point(kPoint)}.Multiply(to_model));
}

TLABPolyline VertexPath(std::vector<TLwVertex> vertices, const TRecord& polyline) {
  // Repeating the first vertex makes the closing segment an ordinary one that takes the bulge of
  // the last vertex.
  if ((polyline.Integer(kFlags) & kClosedBit) != 0 && !vertices.empty()) vertices.push_back(vertices.front());
  TLABPolyline path;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const TLwVertex& from = vertices[i - 1];
    // Two equal points have no chord from which a bulge could make an arc.
    if (from.Point != vertices[i].Point)
      path.push_back(TLABSegline::FromBulge(from.Point, vertices[i].Point, from.Bulge));
  }
  return path;
}

std::vector<TLwVertex> LightVertices(const TRecord& polyline) {
  std::vector<TLwVertex> vertices;
  for (const TGroup& group : polyline.Groups) {
    if (group.Code == kPoint) vertices.push_back({{group.Float(), 0}});
    // An X opens a vertex, and the Y and bulge behind it belong to the latest one. Groups ahead of
    // the first X have no vertex to change.
    if (vertices.empty()) continue;
    if (group.Code == kPoint + kToY) vertices.back().Point.Y = group.Float();
    if (group.Code == kBulge) vertices.back().Bulge = group.Float();
  }
  return vertices;
}

std::optional<TLABPolyline> HeavyPolylinePath(const TEntity& entity, const TMatrix2D& to_model) {
  const int flags = entity.Record->Integer(kFlags);
  if ((flags & kMeshBits) != 0) return std::nullopt;
  std::vector<TLwVertex> vertices;
  for (const TRecord& vertex : entity.Followers) {
    // Points of the control frame steer a fitted curve but do not lie on it.
    if ((vertex.Integer(kFlags) & kFrameVertexBit) == 0)
      vertices.push_back({vertex.Point(kPoint), vertex.Float(kBulge)});
  }
  const TLABPolyline path = VertexPath(std::move(vertices), *entity.Record);
  return (flags & k3dBit) != 0 ? Mapped(path, to_model) : InPlane(path, *entity.Record, to_model);
}

std::optional<TLABPolyline> PathOf(const TEntity& entity, const TMatrix2D& to_model) {
  const TRecord& record = *entity.Record;
  if (record.Type == "LINE") return Mapped({TLine2D{record.Point(kPoint), record.Point(kSecondPoint)}}, to_model);
  if (record.Type == "ARC" || record.Type == "CIRCLE") return InPlane(ArcPath(record), record, to_model);
  if (record.Type == "LWPOLYLINE") return InPlane(VertexPath(LightVertices(record), record), record, to_model);
  if (record.Type == "POLYLINE") return HeavyPolylinePath(entity, to_model);
  if (record.Type == "ELLIPSE") return EllipsePath(record, to_model);
  if (record.Type == "SPLINE") return SplinePath(record, to_model);
  return std::nullopt;
}

/// Drops the segments without length, and refuses what lies out of range.
void MakeSound(TLABPolyline& path) {
  for (const TLABSegline& segment : path) {
    // The ends alone would not do, because a strongly bulged arc between near points can reach far
    // out.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) CheckedPoint(segment.EvalPoint(t));
  }
  std::erase_if(path, [](const TLABSegline& segment) {
    // Both lengths must vanish: a full circle has a chord of zero but a curve length that keeps
    // it.
    return segment.Line().Length() <= kCoincidence && segment.CurveLength() <= kCoincidence;
  });
}

std::shared_ptr<TWyxShape> CurveOf(TLABPolyline path) {
  MakeSound(path);
  // Judged by the mapped path and not by the entity's type, since a distorting `to_model` makes an
  // ellipse of a CIRCLE.
  if (path.empty() || !path.front().IsArc() || !path.IsCircle()) return TWyxCurve::FromPath(path);
  const TArc2D& arc = path.front().Arc();
  return New<TWyxCircle>(TCircle2D{arc.Center, arc.Radius, arc.IsClockwise()});
}

}  // namespace

TMatrix2D PlaneOf(const TRecord& record) {
  // The format's rule: a normal this near to the Z axis takes its X axis from the world's Y axis.
  constexpr double kNearPole = 1.0 / 64;
  const TPoint3D normal = ExtrusionOf(record);
  const bool polar = std::abs(normal.X) < kNearPole && std::abs(normal.Y) < kNearPole;
  // For the normal (0, 0, -1) this gives X = (-1, 0, 0) and Y = (0, 1, 0), so the plane is seen
  // mirrored; for (0, 0, 1) the axes stay as they are.
  const TPoint3D x = UnitOrUp(Cross(polar ? TPoint3D{0, 1, 0} : TPoint3D{0, 0, 1}, normal));
  const TPoint3D y = Cross(normal, x);
  constexpr int kElevation = 38;
  const double height = record.Float(record.Type == "LWPOLYLINE" ? kElevation : kPoint + kToZ);
  // Seen from above, the height along a tilted normal shifts the plane sideways. With a vertical
  // normal the shift is zero.
  return {x.X, y.X, x.Y, y.Y, TPoint2D{normal.X, normal.Y} * height};
}

std::optional<std::shared_ptr<TWyxShape>> ReadShape(const TEntity& entity, const TMatrix2D& to_model,
                                                    const TEncoding& encoding) {
  const TRecord& record = *entity.Record;
  if (record.Type == "POINT") return New<TWyxPoint>(CheckedPoint(to_model.Apply(record.Point(kPoint))));
  if (record.Type == "MTEXT") return ReadMText(record, to_model, encoding);
  if (record.Type == "TEXT" || record.Type == "ATTRIB" || record.Type == "ATTDEF") {
    return ReadText(record, PlaneOf(record).Multiply(to_model), encoding);
  }
  if (auto path = PathOf(entity, to_model)) return CurveOf(std::move(*path));
  return std::nullopt;
}

}  // namespace sheetnest::dxf

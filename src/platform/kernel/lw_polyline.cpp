/*
 * Holds a polyline as vertices, each with the bulge of the segment that starts there, and works
 * out its lines and arcs from them. Paths come in through AppendPath, which flattens Beziers to
 * arcs, and go out through BuildPath. A closed polyline normally does not repeat its first vertex;
 * CloseIfEndsMeet brings vertices into that form. Setting, assigning and loading vertices report a
 * geometry change themselves, whereas the transform and reverse steps only alter the vertices.
 */
#include "platform/kernel/lw_polyline.h"

#include "platform/kernel/geometry_xml.h"

namespace sheetnest {
namespace {

// Loading and saving share this check, so a coordinate or bulge outside the range is treated alike
// in both directions.
double Storable(std::string_view name, double value) {
  return CheckStoredRange(name, value, -kMaxCoordinate, kMaxCoordinate);
}

constexpr double kBezierTolerance = 0.001;
// Towards a full turn the chord vanishes and no longer fixes the circle, so wider arcs are held as two.
constexpr double kWidestSweep = 1.75 * kPi;

/// Keeps a straight segment's bulge from becoming a negative zero, which would be saved as such.
double Negated(double bulge) { return 0 - bulge; }

}  // namespace

TWyxLwPolyline::TWyxLwPolyline(const TVPolyline2D& points) {
  FVertices.reserve(points.size());
  for (const TPoint2D point : points) FVertices.push_back({point});
  CloseIfEndsMeet();
}

TWyxLwPolyline::TWyxLwPolyline(const TLABPolyline& path) {
  AppendPath(path);
  CloseIfEndsMeet();
}

TWyxLwPolyline::TWyxLwPolyline(const TRect2D& rect) : TWyxLwPolyline(TVPolyline2D::FromRect(rect)) {}

void TWyxLwPolyline::AppendPath(const TLABPolyline& path) {
  if (path.empty()) return;
  // Before anything is appended, a closed polyline is opened by writing out its first vertex
  // again. The closing segment survives, as its bulge stays on the vertex before.
  if (std::exchange(FClosed, false) && FVertices.size() > 1) FVertices.push_back({FVertices.front().Point});
  const auto append = [this](const TLABSegline& segment) {
    // A segment that starts where the last one ended reuses that vertex. Otherwise a straight
    // segment, with bulge 0, bridges the gap.
    if (FVertices.empty() || !FVertices.back().Point.Equals(segment.StartPoint())) {
      if (!FVertices.empty()) FVertices.back().Bulge = 0;
      FVertices.push_back({segment.StartPoint()});
    }
    FVertices.back().Bulge = segment.Bulge();
    FVertices.push_back({segment.EndPoint()});
  };
  for (const TLABSegline& segment : path.Bezier2Arcs(kBezierTolerance)) {
    // A full circle sweeps 2 pi, more than 1.75 pi, and becomes two arcs of pi each; an arc of 1.5
    // pi stays whole.
    if (segment.IsArc() && std::abs(segment.Arc().SweepAngle) > kWidestSweep) {
      append(segment.SubSegment(0, 0.5));
      append(segment.SubSegment(0.5, 1));
    } else {
      append(segment);
    }
  }
}

bool TWyxLwPolyline::CloseIfEndsMeet() {
  // At least three vertices are needed, so two equal points are left alone. A square given as five
  // points keeps four and becomes closed. The dropped vertex's bulge is not needed, because the
  // closing segment starts at the vertex before it.
  if (FVertices.size() < 3 || !FVertices.front().Point.Equals(FVertices.back().Point)) return false;
  FVertices.pop_back();
  FClosed = true;
  return true;
}

void TWyxLwPolyline::SetVertices(std::vector<TLwVertex> vertices, bool closed) {
  FVertices = std::move(vertices);
  FClosed = closed;
  if (closed) CloseIfEndsMeet();
  Modified(TShapeChange::Geometry);
}

bool TWyxLwPolyline::CheckClosed() {
  if (CloseIfEndsMeet()) Modified(TShapeChange::Geometry);
  return GetIsClosed();
}

void TWyxLwPolyline::AssignTo(TWyxObject& dest) const {
  TWyxCurve::AssignTo(dest);
  auto* polyline = As<TWyxLwPolyline>(dest);
  if (!polyline) return;
  polyline->FVertices = FVertices;
  polyline->FClosed = FClosed;
  polyline->Modified(TShapeChange::Geometry);
}

std::string TWyxLwPolyline::GetFilerName() const { return "LwPolyline"; }

void TWyxLwPolyline::LoadFromXmlNode(TXmlNode node) {
  TWyxCurve::LoadFromXmlNode(node);
  const auto read = [](TXmlNode item, std::string_view name) { return Storable(name, item.ReadFloat(name)); };
  FVertices.clear();
  for (const TXmlNode item : ReadItems(node, "Vertex")) {
    FVertices.push_back({{read(item, "X"), read(item, "Y")}, read(item, "Bulge")});
  }
  FClosed = node.ReadBool("Closed");
  // Reported before GetPath is called, so that the check below sees the new vertices and not an
  // earlier path.
  Modified(TShapeChange::Geometry);
  for (const TLABSegline& segment : GetPath()) {
    // Vertices and bulge may each be in range and still make a huge arc, so the length is limited
    // too, to the circumference of a circle with radius kMaxCoordinate.
    CheckStoredRange("Bulge", segment.CurveLength(), 0, kTwoPi * kMaxCoordinate);
  }
}

void TWyxLwPolyline::SaveToXmlNode(TXmlNode node) const {
  TWyxCurve::SaveToXmlNode(node);
  node.WriteBool("Closed", FClosed);
  for (const TLwVertex& vertex : FVertices) {
    const TXmlNode item = node.NodeNew("Vertex");
    item.WriteFloat("X", Storable("X", vertex.Point.X));
    item.WriteFloat("Y", Storable("Y", vertex.Point.Y));
    item.WriteFloat("Bulge", Storable("Bulge", vertex.Bulge));
  }
}

std::shared_ptr<TWyxObject> TWyxLwPolyline::NewOfSameClass() const { return New<TWyxLwPolyline>(); }

TLABPolyline TWyxLwPolyline::BuildPath() const {
  TLABPolyline path;
  if (FVertices.size() < 2) return path;
  // Four vertices give three segments when open and four when closed, where the remainder leads
  // the last one back to vertex 0.
  const std::size_t count = FClosed ? FVertices.size() : FVertices.size() - 1;
  path.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    path.push_back(
        TLABSegline::FromBulge(FVertices[i].Point, FVertices[(i + 1) % FVertices.size()].Point, FVertices[i].Bulge));
  }
  return path;
}

bool TWyxLwPolyline::TransformGeometry(const TMatrix2D& matrix) {
  // Uneven scaling would turn an arc into an ellipse, which a bulge cannot express. The refusal
  // comes before any vertex is changed; straight segments accept every matrix.
  if (!matrix.CheckConformal() && std::ranges::any_of(GetPath(), &TLABSegline::IsArc)) return false;
  for (TLwVertex& vertex : FVertices) {
    vertex = {matrix.Apply(vertex.Point), matrix.IsMirroring() ? Negated(vertex.Bulge) : vertex.Bulge};
  }
  return true;
}

void TWyxLwPolyline::ReverseGeometry() {
  if (FVertices.empty()) return;
  // A closed polyline keeps its first vertex, so that in both cases a parameter becomes the end parameter less itself.
  if (FClosed) FVertices.push_back({FVertices.front().Point});
  std::ranges::reverse(FVertices);
  // A bulge belongs to the start of its segment, so it moves to the other end and changes sign. A,
  // B, C with bulges p, q, 0 become C, B, A with -q, -p, 0. Running upwards reads each bulge
  // before it is overwritten.
  for (std::size_t i = 0; i + 1 < FVertices.size(); ++i) FVertices[i].Bulge = Negated(FVertices[i + 1].Bulge);
  FVertices.back().Bulge = 0;
  if (FClosed) FVertices.pop_back();
}

}  // namespace sheetnest

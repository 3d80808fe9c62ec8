/*
 * Writes shapes as the text of a DXF file, one pair of code and value after another. `WriteDxf`
 * first fills two separate writers, one for blocks and one for entities, and grows the extent on
 * the way; the sections are joined last, because the header needs the finished extent. Shapes pass
 * through `WriteFlat`, which opens inserts and sends texts to `WriteText` and the rest to
 * `WriteStrokes`. There `WriteStroke` picks the simplest entity that keeps the stroke's course.
 */
#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/kernel/dxf/dxf_layers.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace dxf {
namespace {

// The oldest version of the format is written, which every machine's software reads.
constexpr std::string_view kVersion = "AC1009";
constexpr int kMillimetres = 4;
constexpr double kBezierTolerance = 0.002;
// Rounding keeps the noise of a computation out of the file. Angles and bulges are multiplied by long radii.
constexpr int kLengthDecimals = 6;
// Bulges get all ten decimals and degrees two fewer, a degree being only about 1/57 of a radian.
constexpr int kAngleDecimals = 10;

struct TLayerColor {
  std::string_view Name;
  int Color;
};
// The LAYER table is made from this list, so a layer that `LayerOfPort` can return needs an entry
// here. Blocks and inserts lie on "0".
constexpr TLayerColor kLayerColors[] = {{"0", 7}, {kCutLayer, 7}, {kMarkLayer, 3}, {kNoCutLayer, 8}, {kPlateLayer, 5}};

std::string_view LayerOfPort(int port) {
  if (port == kNoCutPort) return kNoCutLayer;
  return port == kMarkingPort ? kMarkLayer : kCutLayer;
}

TWyxShapeList InCuttingOrder(const TWyxShapes& shapes) {
  // A copy is filtered, so the erased shapes stay in `shapes` itself.
  TWyxShapeList order = shapes.GetHasCutOrder() ? shapes.SequenceSave() : shapes.Items();
  std::erase_if(order, [](const auto& shape) { return shape->IsErased(); });
  return order;
}

class TGroupWriter {
 public:
  std::string Bytes;

  template <class Value>
  void Put(int code, const Value& value) {
    // A line break ends the value, so a value must not contain one; `WriteText` splits its text
    // for that reason.
    fmt::format_to(std::back_inserter(Bytes), "{:>3}\n{}\n", code, value);
  }

  void Number(int code, double value, int decimals = kLengthDecimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // Cuts trailing zeros but keeps one digit after the point: 2.500000 becomes 2.5 and 3.000000
    // becomes 3.0. `decimals` must be at least 1, or there is no point to stop at.
    text.erase(std::max(text.find_last_not_of('0'), text.find('.') + 1) + 1);
    // A tiny negative value such as -0.0000001 rounds to a negative zero.
    Put(code, text == "-0.0" ? "0.0" : text);
  }

  void Angle(int code, double degrees) {
    // Rounding can push an angle onto the end of the normalized range, hence the second pass.
    Number(code, DegNormalize(RoundTo(DegNormalize(degrees), kAngleDecimals - 2)), kAngleDecimals - 2);
  }

  void Point(int code, TPoint2D point) {
    Number(code, point.X);
    Number(code + kToY, point.Y);
    Number(code + kToZ, 0);
  }

  void Entity(std::string_view type, std::string_view layer) {
    Put(kType, type);
    Put(kLayer, layer);
  }

  void Named(std::string_view type, std::string_view name) {
    Put(kType, type);
    Put(kName, name);
  }

  void Section(std::string_view name, const TGroupWriter& content) {
    Named("SECTION", name);
    Bytes += content.Bytes;
    Put(kType, "ENDSEC");
  }
};

void WriteVertex(TGroupWriter& out, TPoint2D point, double bulge, std::string_view layer) {
  out.Entity("VERTEX", layer);
  out.Point(kPoint, point);
  if (bulge != 0) out.Number(kBulge, bulge, kAngleDecimals);
}

void WritePolyline(TGroupWriter& out, const TLABPolyline& path, std::string_view layer) {
  // The bulge of an arc grows without bound as the arc closes.
  constexpr double kWidestSweep = 1.4 * kPi;
  out.Entity("POLYLINE", layer);
  out.Put(kHasFollowers, 1);
  out.Point(kPoint, {});
  out.Put(kFlags, path.IsClosed() ? kClosedBit : 0);
  for (const TLABSegline& segment : path) {
    // The bulge is the tangent of a quarter of the sweep. An arc of 300 degrees would need tan 75°
    // = 3.73; its two halves need only tan 37.5° = 0.77 each.
    const int pieces = segment.IsArc() && std::abs(segment.Arc().SweepAngle) > kWidestSweep ? 2 : 1;
    for (int i = 0; i < pieces; ++i) {
      const TLABSegline piece = pieces == 1 ? segment : segment.SubSegment(i / 2.0, (i + 1) / 2.0);
      WriteVertex(out, piece.StartPoint(), piece.Bulge(), layer);
    }
  }
  // Each vertex carries the start of its segment, so an open path still lacks its last point. A
  // closed one returns by its flag.
  if (!path.IsClosed()) WriteVertex(out, path.EndPoint(), 0, layer);
  out.Entity("SEQEND", layer);
}

void WriteArc(TGroupWriter& out, const TArc2D& arc, bool whole, std::string_view layer) {
  out.Entity(whole ? "CIRCLE" : "ARC", layer);
  out.Point(kPoint, arc.Center);
  out.Number(kSize, arc.Radius);
  if (whole) return;
  out.Angle(kAngle, RadToDeg(arc.StartAngle));
  out.Angle(kEndAngle, RadToDeg(arc.EndAngle()));
}

/// An ARC always runs counter-clockwise, so a stroke that is cut the other way is a polyline.
void WriteStroke(TGroupWriter& out, const TLABPolyline& stroke, std::string_view layer) {
  if (stroke.empty()) return;
  TLABPolyline path = stroke.Bezier2Arcs(kBezierTolerance);
  std::erase_if(path, [](const TLABSegline& segment) { return segment.CurveLength() <= kCoincidence; });
  if (path.empty()) {
    out.Entity("POINT", layer);
    // Nothing longer than `kCoincidence` is left, so the place comes from the stroke as it was
    // before the filter.
    out.Point(kPoint, stroke.StartPoint());
  } else if (path.size() == 1 && path.front().IsLine()) {
    out.Entity("LINE", layer);
    out.Point(kPoint, path.StartPoint());
    out.Point(kSecondPoint, path.EndPoint());
  } else if (path.front().IsArc() && (path.IsCircle() || (path.size() == 1 && !path.front().Arc().IsClockwise()))) {
    // A circle is written without a direction, so it may run either way, and its first arc gives
    // the centre and radius for all of it.
    WriteArc(out, path.front().Arc(), path.IsCircle(), layer);
  } else {
    WritePolyline(out, path, layer);
  }
}

void WriteText(TGroupWriter& out, const TWyxText& text, std::string_view layer) {
  // Points from one line to the next. At rotation 0 that is (0, -1); for a mirrored text the
  // negative radius makes it (0, 1), so its lines climb.
  const TPoint2D down = TPoint2D::FromPolar(text.IsMirrored() ? -1 : 1, DegToRad(text.GetTextRotation())).TurnedRight();
  TPoint2D position = text.GetStartPoint();
  for (const std::string& line : SplitLines(text.GetText())) {
    if (!Trim(line).empty()) {
      out.Entity("TEXT", layer);
      out.Point(kPoint, position);
      out.Number(kSize, text.GetTextHeight());
      out.Put(kText, EncodeText(line));
      out.Angle(kAngle, text.GetTextRotation());
      if (text.IsMirrored()) out.Put(kTextFlips, kUpsideDownBit);
    }
    // Blank lines write no entity but still take up their pitch.
    position += down * (TWyxText::kLinePitch * text.GetTextHeight());
  }
}

void WriteStrokes(TGroupWriter& out, const TWyxShape& shape, bool as_cut, std::string_view layer) {
  TGeoGeometry geometry;
  shape.Draw(geometry, as_cut);
  for (const TLABPolyline& stroke : geometry.Paths) WriteStroke(out, stroke, layer);
}

void WriteFlat(TGroupWriter& out, const TWyxShape& shape) {
  if (const auto* insert = As<TWyxInsert>(shape)) {
    // Nested inserts are opened too, each in its own cutting order, and each shape inside keeps
    // the layer of its own port.
    for (const auto& inner : InCuttingOrder(insert->GetShapes())) WriteFlat(out, *inner);
  } else if (const auto* text = As<TWyxText>(shape)) {
    WriteText(out, *text, LayerOfPort(shape.GetChannelPort()));
  } else {
    WriteStrokes(out, shape, true, LayerOfPort(shape.GetChannelPort()));
  }
}

/// Each insert has its own technology, so it gets a block of its own, in the coordinates of the sheet.
void WriteInsert(TGroupWriter& entities, TGroupWriter& blocks, const TWyxShape& insert, int number) {
  const std::string name = fmt::format("PART{}", number);
  blocks.Entity("BLOCK", "0");
  blocks.Put(kName, name);
  blocks.Put(kFlags, 0);
  // The base point and the insertion point are both the origin, so the contents appear exactly
  // where their coordinates say.
  blocks.Point(kPoint, {});
  blocks.Put(kMoreText, name);
  WriteFlat(blocks, insert);
  blocks.Entity("ENDBLK", "0");
  entities.Entity("INSERT", "0");
  entities.Put(kName, name);
  entities.Point(kPoint, {});
}

TGroupWriter Header(const TRect2D& extent) {
  TGroupWriter out;
  out.Put(kVariable, "$ACADVER");
  out.Put(kText, kVersion);
  out.Put(kVariable, "$INSUNITS");
  out.Put(kFlags, kMillimetres);
  // A drawing without shapes has no extent to state, but keeps its version and units.
  if (!extent.IsValid()) return out;
  out.Put(kVariable, "$EXTMIN");
  out.Point(kPoint, extent.MinPoint());
  out.Put(kVariable, "$EXTMAX");
  out.Point(kPoint, extent.MaxPoint());
  return out;
}

TGroupWriter Tables() {
  constexpr std::string_view kSolid = "CONTINUOUS";
  constexpr int kPatternAlignment = 72;
  constexpr int kDashCount = 73;
  TGroupWriter out;
  // The line type comes before the layers, which refer to it by name.
  out.Named("TABLE", "LTYPE");
  out.Put(kFlags, 1);
  out.Named("LTYPE", kSolid);
  out.Put(kFlags, 0);
  out.Put(kMoreText, "Solid line");
  // The code is written as the number 65; a plain character would be formatted as the letter.
  out.Put(kPatternAlignment, int{'A'});
  out.Put(kDashCount, 0);
  out.Number(kSize, 0);
  out.Put(kType, "ENDTAB");
  out.Named("TABLE", "LAYER");
  out.Put(kFlags, std::size(kLayerColors));
  for (const auto& [name, color] : kLayerColors) {
    out.Named("LAYER", name);
    out.Put(kFlags, 0);
    out.Put(kColor, color);
    out.Put(kLineType, kSolid);
  }
  out.Put(kType, "ENDTAB");
  return out;
}

}  // namespace
}  // namespace dxf

std::string WriteDxf(const TWyxShapes& paths, const TWyxShapeList& plate, std::string_view kind_name) {
  dxf::TGroupWriter blocks;
  dxf::TGroupWriter entities;
  TRect2D extent;
  for (const auto& shape : plate) {
    if (shape->IsErased()) continue;
    // A plate's texts only name it: the layer holds the outline and the holes.
    if (!As<TWyxText>(shape)) WriteStrokes(entities, *shape, false, dxf::kPlateLayer);
    extent.Extend(shape->GetBoundBox());
  }
  int insert_count = 0;
  for (const auto& shape : dxf::InCuttingOrder(paths)) {
    if (As<TWyxInsert>(shape)) {
      WriteInsert(entities, blocks, *shape, ++insert_count);
    } else {
      WriteFlat(entities, *shape);
    }
    extent.Extend(shape->GetBoundBox());
  }

  dxf::TGroupWriter file;
  // The comment precedes the first section, and an empty name writes none.
  if (!kind_name.empty()) file.Put(dxf::kComment, std::string(dxf::kKindComment) + dxf::EncodeText(kind_name));
  file.Section("HEADER", dxf::Header(extent));
  file.Section("TABLES", dxf::Tables());
  file.Section("BLOCKS", blocks);
  file.Section("ENTITIES", entities);
  file.Put(dxf::kType, "EOF");
  // A member is not moved by a plain return, which would copy the whole text.
  return std::move(file.Bytes);
}

}  // namespace sheetnest

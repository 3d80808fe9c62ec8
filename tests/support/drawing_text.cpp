/*
 * Builds DXF text from small pieces, with '|' standing for the line break after each code and
 * value. The entity functions return pieces that are joined into the sections of TDrawingText, and
 * Bytes wraps the sections and puts in the real line breaks at the end. A piece, and any `more`
 * added to it, must therefore end in '|' unless it is empty.
 */
#include "support/drawing_text.h"

#include <fmt/format.h>

#include "platform/base/text.h"

namespace sheetnest {

std::string TDrawingText::Bytes(std::string_view line_break) const {
  // Empty content still gives a whole section: "0|SECTION|2|TABLES|0|ENDSEC|".
  const auto section = [](std::string_view name, std::string_view content) {
    return fmt::format("0|SECTION|2|{}|{}0|ENDSEC|", name, content);
  };
  // The replacement runs over the finished text, so a '|' inside a name or a text value becomes a
  // line break too.
  return ReplaceAll(section("HEADER", Header) + section("TABLES", Tables) + section("BLOCKS", Blocks) +
                        section("ENTITIES", Entities) + "0|EOF|",
                    "|", line_break);
}

std::string DxfLine(TPoint2D start, TPoint2D end, std::string_view more) {
  return fmt::format("0|LINE|10|{}|20|{}|11|{}|21|{}|{}", start.X, start.Y, end.X, end.Y, more);
}

std::string DxfLines(const TVPolyline2D& points, std::string_view more) {
  std::string lines;
  for (int i = 0; i < points.LineCount(); ++i) lines += DxfLine(points[i], points[i + 1], more);
  return lines;
}

std::string DxfRectLines(const TRect2D& rect, std::string_view more) {
  return DxfLines(TVPolyline2D::FromRect(rect), more);
}

std::string DxfCircle(TPoint2D center, double radius, std::string_view more) {
  return fmt::format("0|CIRCLE|10|{}|20|{}|40|{}|{}", center.X, center.Y, radius, more);
}

// Groups 41 and 42 are the start and end parameters; from 0 to two pi they make the ellipse whole.
std::string DxfEllipse(TPoint2D center, TPoint2D major, double ratio) {
  return fmt::format("0|ELLIPSE|10|{}|20|{}|11|{}|21|{}|40|{}|41|0|42|{}|", center.X, center.Y, major.X, major.Y, ratio,
                     kTwoPi);
}

std::string DxfText(TPoint2D position, std::string_view text, std::string_view more) {
  return fmt::format("0|TEXT|10|{}|20|{}|40|2|1|{}|{}", position.X, position.Y, text, more);
}

std::string DxfInsert(std::string_view block, TPoint2D position, std::string_view more) {
  return fmt::format("0|INSERT|2|{}|10|{}|20|{}|{}", block, position.X, position.Y, more);
}

std::string DxfBlock(std::string_view name, std::string_view entities, TPoint2D base) {
  // The entities stand between the block's head and its ENDBLK, with coordinates relative to the
  // base point.
  return fmt::format("0|BLOCK|2|{}|10|{}|20|{}|{}0|ENDBLK|", name, base.X, base.Y, entities);
}

}  // namespace sheetnest

#pragma once

#include <string>
#include <string_view>

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// The sections of a DXF file, written with '|' after every code and value: "0|CIRCLE|40|5|".
struct TDrawingText {
  std::string Entities{};
  std::string Blocks{};
  std::string Tables{};
  std::string Header{};

  [[nodiscard]] std::string Bytes(std::string_view line_break = "\n") const;
};

// `more` is further groups of the entity.
[[nodiscard]] std::string DxfLine(TPoint2D start, TPoint2D end, std::string_view more = {});
/// One LINE for each step.
[[nodiscard]] std::string DxfLines(const TVPolyline2D& points, std::string_view more = {});
[[nodiscard]] std::string DxfRectLines(const TRect2D& rect, std::string_view more = {});
[[nodiscard]] std::string DxfCircle(TPoint2D center, double radius, std::string_view more = {});
/// A whole ellipse; `major` reaches from the centre to the end of its major axis, and `ratio` is minor to major.
[[nodiscard]] std::string DxfEllipse(TPoint2D center, TPoint2D major, double ratio);
[[nodiscard]] std::string DxfText(TPoint2D position, std::string_view text, std::string_view more = {});
[[nodiscard]] std::string DxfInsert(std::string_view block, TPoint2D position, std::string_view more = {});
[[nodiscard]] std::string DxfBlock(std::string_view name, std::string_view entities, TPoint2D base = {});

}  // namespace sheetnest

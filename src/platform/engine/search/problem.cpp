/*
 * Answers the geometric and counting questions that a search asks of a problem: boxes seen from a
 * stock's home corner, the positions open to a shape, areas, and which of two layouts is better.
 * `IsBetter` draws on `SheetCount` and `UsedLength`, which in turn measures through `ToFlow`.
 */
#include "platform/engine/search/problem.h"

#include <algorithm>
#include <functional>
#include <map>

namespace sheetnest {
namespace {

/// A shape that is larger than its room by no more than this fits exactly.
constexpr double kExactFit = kCoincidence;
/// Lengths and areas that differ by less are not worth a new result.
constexpr double kNoticeable = 1e-4;

}  // namespace

// The corners may swap when an axis is reversed: with `Along` = (-1, 0), a box from x = 0 to 100
// runs from -100 to 0, and its home side is at -100.
TRect2D TStock::ToFlow(const TRect2D& box) const {
  const auto to_flow = [this](TPoint2D p) { return TPoint2D{p.DotMul(Along), p.DotMul(Across)}; };
  return TRect2D::CreateNormalize(to_flow(box.MinPoint()), to_flow(box.MaxPoint()));
}

TRect2D TStock::Shortened(double length) const {
  const TRect2D flow = ToFlow(Box);
  // In that same box a length of 30 ends at -70, which gives x = 70 to 100 on the sheet. A length
  // beyond the box is cut to it.
  const double end = std::min(flow.XMax, flow.XMin + length);
  return TRect2D::CreateNormalize(Along * flow.XMin + Across * flow.YMin, Along * end + Across * flow.YMax);
}

// Fixed pieces must not be passed, as their item is no index.
double TProblem::AreaOf(const std::vector<TPiece>& pieces) const {
  double area = 0;
  for (const TPiece& piece : pieces) area += AreaOf(piece.Item);
  return area;
}

double TProblem::WidestGap() const {
  double gap = 0;
  for (const TBody& body : Bodies) gap = std::max(gap, body.Gap);
  return gap;
}

TRect2D PositionRange(const TRect2D& shape, const TRect2D& room) {
  const TRect2D range{room.XMin - shape.XMin, room.YMin - shape.YMin, room.XMax - shape.XMax, room.YMax - shape.YMax};
  if (!room.IsValid() || range.XMin > range.XMax + kExactFit || range.YMin > range.YMax + kExactFit) return {};
  // A shape too large by a hair would give a range turned inside out, so it shrinks to a single
  // position.
  return {range.XMin, range.YMin, std::max(range.XMin, range.XMax), std::max(range.YMin, range.YMax)};
}

double UsedLength(const TProblem& problem, const TSheet& sheet) {
  if (sheet.Pieces.empty()) return 0;
  TRect2D used;
  for (const TPiece& piece : sheet.Pieces) used.Extend(problem.BoxOf(piece));
  const TStock& stock = problem.Stocks[sheet.Stock];
  return stock.ToFlow(used).XMax - stock.ToFlow(stock.Box).XMin;
}

int SheetCount(const TLayout& layout) {
  int count = 0;
  for (const TSheet& sheet : layout.Sheets) count += sheet.Repeats;
  return count;
}

bool HasItemsFor(const TProblem& problem, const std::vector<int>& amounts) {
  return std::ranges::any_of(problem.Items, [&](const TItem& item) { return amounts[item.Demand] >= item.Count; });
}

bool IsBetter(const TProblem& problem, const TLayout& layout, const TLayout& other) {
  // The greatest priority number comes first, and the first noticeable difference decides.
  std::map<int, double, std::greater<>> more_left;
  for (std::size_t i = 0; i < problem.Demands.size(); ++i) {
    more_left[problem.Demands[i].Priority] += (layout.Left[i] - other.Left[i]) * problem.Demands[i].Area;
  }
  for (const auto& [priority, area] : more_left) {
    if (std::abs(area) > kNoticeable) return area < 0;
  }
  if (SheetCount(layout) != SheetCount(other)) return SheetCount(layout) < SheetCount(other);
  if (layout.Sheets.empty()) return false;
  const TSheet& last = layout.Sheets.back();
  const TSheet& other_last = other.Sheets.back();
  if (last.Stock != other_last.Stock) return last.Stock < other_last.Stock;
  // Lengths that are nearly equal make neither layout better than the other.
  return UsedLength(problem, last) < UsedLength(problem, other_last) - kNoticeable;
}

}  // namespace sheetnest

#include "platform/algorithms/loop_bands.h"

#include <algorithm>

#include "platform/algorithms/clipping.h"

namespace sheetnest {
namespace {

/// The clipper sweeps along y and keeps every edge that its line crosses in a list, so a wide loop that crosses
/// itself costs it the square of its size. It gets such a loop in upright bands of about this many corners each.
constexpr int kCornersPerBand = 256;
/// Bands stop being worth it once the edges that run through several of them make up this many times the loop.
constexpr int kMostBandedEdges = 4;

/// The loop pressed into the band of x from `low` to `high`: whatever lies beyond the band is pushed sideways onto
/// its edge. Around every point inside the band it winds as the loop does. `edges` are those that reach the band, in
/// the loop's order; the ones between them stay on one side and so only run up and down that side.
TVPolyline2D PressIntoBand(const TVPolyline2D& loop, const std::vector<int>& edges, double low, double high) {
  TVPolyline2D pressed;
  const auto add = [&pressed](TPoint2D point) {
    if (pressed.empty() || !pressed.back().Equals(point, 0)) pressed.push_back(point);
  };
  const auto press = [low, high](TPoint2D point) { return TPoint2D{std::clamp(point.X, low, high), point.Y}; };
  for (const int edge : edges) {
    const TPoint2D from = loop[edge];
    const TPoint2D to = loop[edge + 1];
    add(press(from));
    std::vector<double> crossings;
    for (const double side : {low, high}) {
      if ((from.X - side) * (to.X - side) < 0) crossings.push_back((side - from.X) / (to.X - from.X));
    }
    std::ranges::sort(crossings);
    for (const double along : crossings) add(press(from + (to - from) * along));
    add(press(to));
  }
  if (!pressed.empty()) pressed.push_back(pressed.front());
  return pressed;
}

}  // namespace

TVPolyline2DList SplitIntoBands(const TVPolyline2D& loop, double overlap) {
  const int edge_count = loop.LineCount();
  if (edge_count <= kCornersPerBand) return {loop};
  std::vector<double> xs;
  for (const TPoint2D& point : loop) xs.push_back(point.X);
  std::ranges::sort(xs);
  std::vector<double> cuts;  // Band i runs from cut i to cut i + 1.
  for (std::size_t i = 0; i < xs.size(); i += kCornersPerBand) {
    if (cuts.empty() || xs[i] > cuts.back()) cuts.push_back(xs[i]);
  }
  if (xs.back() > cuts.back()) cuts.push_back(xs.back());
  const int band_count = std::ssize(cuts) - 1;
  if (band_count < 2) return {loop};
  std::vector<std::vector<int>> edges(band_count);
  std::size_t banded = 0;
  for (int edge = 0; edge < edge_count; ++edge) {
    const auto [left, right] = std::minmax(loop[edge].X, loop[edge + 1].X);
    // The first band whose right side, and the last whose left side, the edge reaches.
    const auto first = std::ranges::lower_bound(cuts, left - overlap) - cuts.begin() - 1;
    const auto last = std::ranges::upper_bound(cuts, right + overlap) - cuts.begin() - 1;
    for (auto band = std::max<std::ptrdiff_t>(first, 0); band <= std::min<std::ptrdiff_t>(last, band_count - 1);
         ++band) {
      edges[band].push_back(edge);
    }
    banded += static_cast<std::size_t>(std::max<std::ptrdiff_t>(last - first, 1));
    if (banded > static_cast<std::size_t>(kMostBandedEdges * edge_count)) return {loop};
  }
  TVPolyline2DList bands;
  for (int band = 0; band < band_count; ++band) {
    TVPolyline2D pressed = PressIntoBand(loop, edges[band], cuts[band] - overlap, cuts[band + 1] + overlap);
    if (pressed.size() > 3) bands.push_back(std::move(pressed));
  }
  return bands;
}

double EnclosedArea(const TVPolyline2D& loop) {
  double area = 0;
  for (const TVPolyline2D& band : SplitIntoBands(loop, 0)) area += NormalizePaths({band}).Area();
  return area;
}

}  // namespace sheetnest

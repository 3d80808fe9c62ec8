#include <algorithm>
#include <map>

#include "platform/engine/rules/coedge_pattern.h"

namespace sheetnest {
namespace {

/// Larger groups save hardly more cutting, and leave a sheet with nothing to hold it together.
constexpr int kMostPartsInBlock = 400;
constexpr std::size_t kMostStocks = 4;
constexpr std::size_t kMostAngles = 4;
/// Blocks whose shares of the sheet's width fall into the same one of these classes are ranked by their size.
constexpr int kFillClasses = 25;
/// A block that leans so that its box is this many times those of its cells spoils the sheet on both its sides.
constexpr double kMostSpread = 1.5;

/// A pattern at one angle on one stock. Rows follow one another across the sheet, and columns along it.
class TBlockFit {
 public:
  TBlockFit(const TCoedgePattern& pattern, double angle, const TStock& stock) : FRoom(stock.ToFlow(stock.Box)) {
    TVPolyline2D hull = pattern.CellHull;
    hull.Rotate(angle);
    FCell = stock.ToFlow(hull.GetBound());
    const auto reach = [&](TPoint2D step) {
      const TPoint2D turned = step.Rotated(angle);
      return TPoint2D{std::abs(turned.DotMul(stock.Along)), std::abs(turned.DotMul(stock.Across))};
    };
    FRowStep = reach(pattern.FirstStep);
    FColumnStep = reach(pattern.SecondStep);
    FFirstIsRows = FRowStep.Y >= FRowStep.X;
    if (!FFirstIsRows) std::swap(FRowStep, FColumnStep);
  }

  [[nodiscard]] int MostRows(int limit) const {
    int rows = 0;
    while (rows < limit && Fits(rows + 1, 1)) ++rows;
    return rows;
  }
  [[nodiscard]] int MostColumns(int rows, int limit) const {
    int columns = 0;
    while (columns < limit && Fits(rows, columns + 1)) ++columns;
    return columns;
  }
  [[nodiscard]] int FillClass(int rows) const {
    return static_cast<int>(kFillClasses * Extent(rows, 1).Y / FRoom.Height());
  }
  [[nodiscard]] bool IsCompact(int rows, int columns) const {
    const TPoint2D extent = Extent(rows, columns);
    return extent.X * extent.Y <= kMostSpread * rows * columns * FCell.Width() * FCell.Height();
  }
  [[nodiscard]] TBlockSize SizeOf(int rows, int columns) const {
    return FFirstIsRows ? TBlockSize{rows, columns} : TBlockSize{columns, rows};
  }

 private:
  [[nodiscard]] TPoint2D Extent(int rows, int columns) const {
    return TPoint2D{FCell.Width(), FCell.Height()} + FRowStep * (rows - 1) + FColumnStep * (columns - 1);
  }
  [[nodiscard]] bool Fits(int rows, int columns) const {
    if ((rows > 1 && FRowStep == Org2D) || (columns > 1 && FColumnStep == Org2D)) return false;
    const TPoint2D extent = Extent(rows, columns);
    return extent.X <= FRoom.Width() + kCoincidence && extent.Y <= FRoom.Height() + kCoincidence;
  }

  TRect2D FRoom;
  TRect2D FCell;
  TPoint2D FRowStep;
  TPoint2D FColumnStep;
  bool FFirstIsRows = false;
};

/// The most, what is left over after taking the most again and again, and the halves of the most down to 1.
std::vector<int> CountsToTry(int most, int total) {
  std::vector<int> counts;
  if (most > 0 && total % most != 0) counts.push_back(total % most);
  for (int count = most; count > 0; count = count > 1 ? (count + 1) / 2 : 0) counts.push_back(count);
  return counts;
}

}  // namespace

std::vector<TBlockSize> ChooseBlockSizes(const TCoedgePattern& pattern, int amount, const std::vector<double>& angles,
                                         const std::vector<TStock>& stocks) {
  const int cell_size = static_cast<int>(pattern.Cell.size());
  const int cells = amount / cell_size;
  const int most_cells = std::min(cells, kMostPartsInBlock / cell_size);
  const std::size_t angle_count = std::min(angles.size(), kMostAngles);
  std::map<TBlockSize, int> fill_classes;
  for (std::size_t stock = 0; stock < std::min(stocks.size(), kMostStocks); ++stock) {
    for (std::size_t i = 0; i < angle_count; ++i) {
      const TBlockFit fit(pattern, angles[i * angles.size() / angle_count], stocks[stock]);
      for (const int rows : CountsToTry(fit.MostRows(most_cells), cells)) {
        for (const int columns : CountsToTry(fit.MostColumns(rows, most_cells / rows), cells / rows)) {
          if (rows * columns * cell_size < 2 || !fit.IsCompact(rows, columns)) continue;
          int& fill_class = fill_classes[fit.SizeOf(rows, columns)];
          fill_class = std::max(fill_class, fit.FillClass(rows));
        }
      }
    }
  }
  std::vector<TBlockSize> sizes;
  for (const auto& [size, fill_class] : fill_classes) sizes.push_back(size);
  std::ranges::stable_sort(sizes, std::greater<>(),
                           [&](TBlockSize size) { return std::pair(fill_classes[size], size.First * size.Second); });
  return sizes;
}

}  // namespace sheetnest

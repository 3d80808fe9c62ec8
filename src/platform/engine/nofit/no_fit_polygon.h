#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <span>
#include <vector>

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// The offsets at which one shape overlaps another. Threads may share it.
class TNoFitPolygon {
 public:
  /// The loops have the region on their left.
  explicit TNoFitPolygon(const TVPolyline2DList& loops);

  /// The shortest way out of the region, or zero from outside. It is exact near the edge, and close to it deep inside.
  [[nodiscard]] TPoint2D WayOut(TPoint2D offset) const {
    if (!(offset.X > FBox.XMin && offset.X < FBox.XMax && offset.Y > FBox.YMin && offset.Y < FBox.YMax)) return {};
    if (!FGridReady.load(std::memory_order_acquire)) BuildGrid();
    const int column = static_cast<int>((offset.X - FBox.XMin) * FCellsPerUnit.X);
    const int row = static_cast<int>((offset.Y - FBox.YMin) * FCellsPerUnit.Y);
    const TCell cell = FCells[row * FSide + column];
    return cell.Count == 0 ? TPoint2D{} : WayOutOfCell(offset, cell);
  }

  /// The depth at the middle of the offset's cell of the grid: far quicker to find, and enough to compare places by.
  [[nodiscard]] double RoughDepth(TPoint2D offset) const {
    if (!FGridReady.load(std::memory_order_acquire)) BuildGrid();
    // Whatever lies outside the box falls into the last row or column, which is empty.
    const auto slot = [this](double cell) {
      return std::min<std::uint64_t>(static_cast<std::int64_t>(cell + 1) - 1, FSide);
    };
    const std::uint64_t column = slot((offset.X - FBox.XMin) * FCellsPerUnit.X);
    const std::uint64_t row = slot((offset.Y - FBox.YMin) * FCellsPerUnit.Y);
    return FRoughDepths[row * (FSide + 1) + column] * FRoughUnit;
  }

  struct THit {
    double Distance = std::numeric_limits<double>::infinity();
    bool Leaves = false;  ///< The ray began inside.
  };
  /// Where a ray first meets the edge of the region. The direction is a unit vector.
  [[nodiscard]] THit Cast(TPoint2D from, TPoint2D direction) const;

  struct TLoopBound {
    TRect2D Box;
    bool IsHole = false;
  };
  /// The box of each loop, in the coordinates that two unit vectors give.
  [[nodiscard]] std::vector<TLoopBound> LoopBounds(TPoint2D x_axis, TPoint2D y_axis) const;

  /// Roughly, and with the grid that it may come to have.
  [[nodiscard]] std::size_t MemoryBytes() const;

 private:
  struct TEdge {
    TPoint2D Start;
    TPoint2D Vector;
    double InverseLengthSqr = 0;
    int Prior = 0;
    int Next = 0;

    [[nodiscard]] double NearestParam(TPoint2D p) const {
      return std::min(std::max((p - Start).DotMul(Vector) * InverseLengthSqr, 0.0), 1.0);
    }
    [[nodiscard]] TPoint2D WayFrom(TPoint2D p) const { return Start + Vector * NearestParam(p) - p; }
    [[nodiscard]] bool HasOnLeft(TPoint2D p) const { return Vector.CrossMul(p - Start) > 0; }
  };
  /// The edges that may be nearest to a point of a cell, as a run of `FCellEdges`; none for a cell outside.
  struct TCell {
    std::uint32_t First : 21 = 0;
    std::uint32_t Count : 10 = 0;
    std::uint32_t AllInside : 1 = 0;
  };

  [[nodiscard]] TPoint2D WayOutOfCell(TPoint2D offset, TCell cell) const;
  [[nodiscard]] bool IsInside(TPoint2D p, const TEdge& nearest) const;
  void BuildGrid() const;
  void FillBlock(int column, int row, int side, std::vector<int>& candidates, std::size_t first) const;

  // First, so that a ray finds all that it needs in one line of the object: the corners again, loop after loop, each
  // closed by its first corner once more, so that every corner's side of a ray is worked out once and the loops are
  // walked straight through.
  std::vector<TPoint2D> FCorners;
  /// Where each loop's closing corner lies in those.
  std::vector<int> FLoopEnds;
  TRect2D FBox;
  // The grid is built when first needed: laying parts by rays alone does without it.
  mutable std::atomic<bool> FGridReady{false};
  int FSide = 0;
  TPoint2D FCellsPerUnit;
  double FRoughUnit = 0;
  mutable std::vector<std::uint8_t> FRoughDepths;
  mutable std::vector<TCell> FCells;
  mutable std::vector<int> FCellEdges;
  std::vector<TEdge> FEdges;
  std::vector<bool> FLoopIsHole;
  mutable std::once_flag FGridOnce;
};

}  // namespace sheetnest

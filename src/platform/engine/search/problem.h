#pragma once

#include <vector>

#include "platform/engine/nofit/outline.h"

namespace sheetnest {

// A job with the host's rules boiled down to geometry and counts: all that a search needs to know.

/// A rigid shape, with its origin near its middle.
struct TBody {
  std::vector<TBodyMember> Members;
  double Gap = 0;           ///< Two bodies keep the larger of their gaps.
  bool IsObstacle = false;  ///< What is missing from a plate; the margin is in it, so no gap is kept from it.
  double Area = 0;
  /// The members' true contours as chords, as `SampleMaterial` gives them; without them nothing is proved of the body.
  TVPolyline2DList Material;
};

/// A body at an angle.
struct TPose {
  int Body = 0;
  double Angle = 0;
  TRect2D Box;        ///< Of the true contours.
  TPoint2D Centroid;  ///< Of the outline; the origin for a body of several outlines.
};

/// Something of which a number is wanted.
struct TDemand {
  int Amount = 0;
  int Priority = 0;
  double Area = 0;
};

/// A way to meet a demand: `Count` of it in one piece, in any of the poses.
struct TItem {
  int Demand = 0;
  int Count = 1;
  std::vector<int> Poses;
};

struct TPiece {
  static constexpr int kFixed = -1;

  int Item = kFixed;
  int Pose = 0;
  TPoint2D Position;

  bool operator==(const TPiece&) const = default;
};

/// Sheets of one kind.
struct TStock {
  TRect2D Box;  ///< Pieces stay within it.
  std::vector<TPiece> Fixed;
  // Unit vectors along the axes, both away from the home corner. The used length is measured along the first.
  TPoint2D Along;
  TPoint2D Across;
  int Count = 0;
  int Copies = 1;   ///< How many times each of these sheets is cut.
  double Area = 0;  ///< Of the room that there is.

  /// A box in the coordinates that `Along` and `Across` give.
  [[nodiscard]] TRect2D ToFlow(const TRect2D& box) const;
  /// The box cut to a length from the home corner.
  [[nodiscard]] TRect2D Shortened(double length) const;
};

struct TProblem {
  std::vector<TBody> Bodies;
  std::vector<TPose> Poses;
  std::vector<TDemand> Demands;
  std::vector<TItem> Items;    ///< Those of one demand follow one another, in the order in which to try them.
  std::vector<TStock> Stocks;  ///< In the order in which to use them.

  [[nodiscard]] double AreaOf(int item) const { return Items[item].Count * Demands[Items[item].Demand].Area; }
  [[nodiscard]] double AreaOf(const std::vector<TPiece>& pieces) const;
  [[nodiscard]] TRect2D BoxOf(const TPiece& piece) const { return Poses[piece.Pose].Box.Translated(piece.Position); }
  [[nodiscard]] double WidestGap() const;
};

/// The positions at which a shape with that box lies within the room; invalid when it does not fit.
[[nodiscard]] TRect2D PositionRange(const TRect2D& shape, const TRect2D& room);

struct TSheet {
  int Stock = 0;
  int Repeats = 1;  ///< How many of the stock's sheets are laid out like this.
  std::vector<TPiece> Pieces;

  [[nodiscard]] bool HasLayoutOf(const TSheet& other) const { return Stock == other.Stock && Pieces == other.Pieces; }
};

struct TLayout {
  std::vector<TSheet> Sheets;  ///< By stock.
  std::vector<int> Left;       ///< For each demand, how much of it is on no sheet.
};

/// How far the pieces reach from the home side of the stock's box.
[[nodiscard]] double UsedLength(const TProblem& problem, const TSheet& sheet);

[[nodiscard]] int SheetCount(const TLayout& layout);
/// Whether any of those amounts of the demands is of something that fits a stock.
[[nodiscard]] bool HasItemsFor(const TProblem& problem, const std::vector<int>& amounts);

/// Less area left over, priority by priority; then fewer sheets; then a shorter last sheet.
[[nodiscard]] bool IsBetter(const TProblem& problem, const TLayout& layout, const TLayout& other);

}  // namespace sheetnest

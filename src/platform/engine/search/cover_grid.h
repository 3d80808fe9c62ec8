#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/nofit/outline.h"

namespace sheetnest {

/// How deep within a shape's material a point lies at the least to count as deep in it. It allows for the chords that
/// stand for its curves, and leaves the two shapes overlapping by far more than a no-fit polygon's slack.
inline constexpr double kDeepInMaterial = 0.06;
/// How closely the chords of a shape's material follow its curves.
inline constexpr double kMaterialSagitta = 0.05;

/// The true contours of the members at their places, as loops of chords within `kMaterialSagitta` of them.
[[nodiscard]] TVPolyline2DList SampleMaterial(const std::vector<TBodyMember>& members);

/// The points of a square lattice that lie deep within loops, where the even-odd rule puts their material: for each
/// row, the runs of columns. Point (i, j) is `origin + step * (i, j)`.
struct TLatticeRuns {
  struct TRun {
    int Row = 0;
    int First = 0;
    int Last = 0;
  };
  std::vector<TRun> Runs;
};

/// Every point of the lattice within `box` that lies at least `depth` within the material of the loops.
[[nodiscard]] TLatticeRuns DeepLatticePoints(const TVPolyline2DList& loops, TPoint2D origin, double step,
                                             const TRect2D& box, double depth);

/// The cells of a sheet that lie wholly and deep within the pieces laid on it, in the coordinates of the sheet's flow.
/// It proves overlaps cheaply: when a lattice point deep within a pose meets such a cell, the pose overlaps that piece,
/// whatever its no-fit polygon would say.
class TCoverGrid {
 public:
  TCoverGrid() = default;
  /// An empty grid over the room, which places outside it are not told about.
  TCoverGrid(const TRect2D& room, double cell);

  [[nodiscard]] bool IsValid() const { return FColumns > 0; }
  [[nodiscard]] double Cell() const { return FCell; }

  /// Marks the cells that lie wholly and deep within the material of the loops; answers the first and the last row
  /// of them, the first after the last when there are none.
  std::pair<int, int> Cover(const TVPolyline2DList& loops);

  /// The lattice points, from a pose's reference point and one cell apart, that lie deep within its material; the
  /// loops are relative to the reference point.
  [[nodiscard]] TLatticeRuns CoreOf(const TVPolyline2DList& loops) const;

  /// The cells of a range of reference points at which a pose with that core may lie without meeting a marked cell:
  /// wherever else it lies, it overlaps a piece. Marking more cells later only makes the answer larger than the truth.
  class TCandidates {
   public:
    /// Knows nothing: every place may be free.
    TCandidates() = default;

    [[nodiscard]] bool IsEmpty() const { return FEmpty; }
    [[nodiscard]] int RowCount() const { return FLastRow - FFirstRow + 1; }
    /// Takes note of what the rows that `FillRows` worked out leave; until then nothing is known of them.
    void Finish();
    /// The least place along the row of `place`, from it up to `end`, that may be free; nothing when none may.
    [[nodiscard]] std::optional<double> NextAlong(TPoint2D place, double end) const;
    // Of the places in the box that lie in the range:
    /// Whether any may be free.
    [[nodiscard]] bool AnyWithin(const TRect2D& box) const { return FirstWithin(box).has_value(); }
    /// The least x of those that may be free, rounded down to its cell; nothing when none may.
    [[nodiscard]] std::optional<double> FirstWithin(const TRect2D& box) const;

   private:
    friend class TCoverGrid;
    const TCoverGrid* FGrid = nullptr;
    /// No row when nothing is known.
    int FFirstRow = 0;
    int FLastRow = -1;
    int FFirstColumn = 0;
    int FLastColumn = -1;
    bool FEmpty = false;
    std::vector<std::uint64_t> FBits;    ///< A bit for each cell of the rows, set where the pose may lie.
    std::vector<std::uint64_t> FBlocks;  ///< The bits of each few rows together.
  };
  [[nodiscard]] TCandidates CandidatesFor(const TLatticeRuns& core, const TRect2D& range) const;
  /// The same in steps, which threads may take at once: the range, with no row worked out yet; then some of its rows,
  /// counted from its first; then `Finish`.
  [[nodiscard]] TCandidates StartCandidates(const TRect2D& range) const;
  void FillRows(const TLatticeRuns& core, int first, int count, TCandidates& candidates) const;
  /// The rows of the candidates, counted from their first, that marking those rows has changed, as `Cover` answers
  /// them; the first after the last when there are none.
  [[nodiscard]] static std::pair<int, int> RowsAffectedBy(const TLatticeRuns& core, std::pair<int, int> marked,
                                                          const TCandidates& candidates);

 private:
  [[nodiscard]] int ColumnOf(double x) const;
  [[nodiscard]] int RowOf(double y) const;
  /// A row of a level, with clear words either side of it to read beyond its ends.
  [[nodiscard]] const std::uint64_t* PaddedSpread(int level, int row) const {
    return &FSpread[(static_cast<std::size_t>(level) * FRows + row) * FStride + FPad];
  }
  [[nodiscard]] std::uint64_t* PaddedSpread(int level, int row) {
    return &FSpread[(static_cast<std::size_t>(level) * FRows + row) * FStride + FPad];
  }
  /// Brings the spreads of the rows up to date with their marks.
  void Respread(int first_row, int last_row);

  TPoint2D FOrigin;
  double FCell = 0;
  int FColumns = 0;
  int FRows = 0;
  int FWords = 0;
  int FPad = 0;
  int FStride = 0;
  int FLevels = 0;
  /// For each level k and each row, the bit of a column set when a cell is marked within 2^k columns from it onwards.
  std::vector<std::uint64_t> FSpread;
};

}  // namespace sheetnest

/*
 * Rules out places for a piece by bit operations, before any exact test. Material on the sheet
 * marks the grid cells that lie wholly inside it, and a piece is reduced to lattice points deep
 * within it, its core. A place is ruled out when a core point lands in a marked cell; this proves
 * an overlap, while a place that stays free is merely not disproved. After new material is
 * covered, the affected candidate rows have to be filled again and then finished. Candidates point
 * back to their grid, so it must outlive them and stay where it is.
 */
#include "platform/engine/search/cover_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sheetnest {
namespace {

constexpr int kWordBits = 64;
constexpr int kCoreRowStep = 2;
/// Rows of candidates that are summed up together, to pass over them at once.
constexpr int kRowsInBlock = 8;

// The nearest point is held between the ends: for p (6, 3) and a segment from (0, 0) to (4, 0), t
// is 1.5, cut to 1, which gives 4 + 9 = 13. A segment of no length counts as its point a, which
// avoids a division by zero.
double DistanceSqrToSegment(TPoint2D p, TPoint2D a, TPoint2D b) {
  const TPoint2D along = b - a;
  const double length_sqr = along.MagSqr();
  const double t = length_sqr > 0 ? std::clamp((p - a).DotMul(along) / length_sqr, 0.0, 1.0) : 0.0;
  return (a + along * t - p).MagSqr();
}

}  // namespace

// Flattens the contours into one list of loops, without noting which is a hole. DeepLatticePoints
// does not need to know, as it tells inside from outside by counting crossings.
TVPolyline2DList SampleMaterial(const std::vector<TBodyMember>& members) {
  TVPolyline2DList loops;
  for (const TBodyMember& member : members) {
    for (const TLABHPolygon& polygon : *member.Contours) {
      // Taken by value, because the transform changes it and the member's contours must stay as
      // they are.
      for (TLABPolyline loop : polygon) {
        loop.Transform(member.Placement);
        TVPolyline2D points = loop.Sample(kMaterialSagitta);
        // The loops are closed implicitly, from the last point to the first, so a repeated end
        // point would only add an edge of no length.
        if (points.size() > 1 && points.IsClosed()) points.pop_back();
        if (points.size() >= 3) loops.push_back(std::move(points));
      }
    }
  }
  return loops;
}

// Finds the points origin + (column, row) * step that lie inside the loops and at least `depth`
// from their edges, as runs along the rows. Indexes count from the origin and may be negative. For
// a square from 0 to 10 with step 1 and depth 2, rows 2 to 8 each give the run 2 to 8.
TLatticeRuns DeepLatticePoints(const TVPolyline2DList& loops, TPoint2D origin, double step, const TRect2D& box,
                               double depth) {
  TLatticeRuns lattice;
  if (!box.IsValid() || step <= 0) return lattice;
  struct TEdge {
    TPoint2D A;
    TPoint2D B;
  };
  std::vector<TEdge> edges;
  for (const TVPolyline2D& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) edges.push_back({loop[i], loop[(i + 1) % loop.size()]});
  }
  const int first_column = static_cast<int>(std::ceil((box.XMin - origin.X) / step));
  const int last_column = static_cast<int>(std::floor((box.XMax - origin.X) / step));
  const int first_row = static_cast<int>(std::ceil((box.YMin - origin.Y) / step));
  const int last_row = static_cast<int>(std::floor((box.YMax - origin.Y) / step));
  const double depth_sqr = depth * depth;
  std::vector<double> crossings;
  std::vector<const TEdge*> near;
  for (int row = first_row; row <= last_row; ++row) {
    const double y = origin.Y + row * step;
    crossings.clear();
    near.clear();
    for (const TEdge& edge : edges) {
      // An end exactly on the row counts as below it, so a corner shared by two edges is not
      // counted twice where the outline passes through. A level edge never passes this test, so
      // the division is by a nonzero height.
      if ((edge.A.Y > y) != (edge.B.Y > y)) {
        crossings.push_back(edge.A.X + (y - edge.A.Y) * (edge.B.X - edge.A.X) / (edge.B.Y - edge.A.Y));
      }
      // Only an edge that reaches within the depth of the row across it can come that near a point of the row.
      if (std::min(edge.A.Y, edge.B.Y) <= y + depth && std::max(edge.A.Y, edge.B.Y) >= y - depth) {
        near.push_back(&edge);
      }
    }
    // Sorted, the crossings pair up as entry and exit, and the gaps between pairs are holes or
    // open space.
    std::ranges::sort(crossings);
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const int from = std::max(first_column, static_cast<int>(std::ceil((crossings[k] - origin.X) / step)));
      const int to = std::min(last_column, static_cast<int>(std::floor((crossings[k + 1] - origin.X) / step)));
      std::optional<int> run;
      // Goes one column past the end, where `deep` is false, so that a run reaching the last
      // column is closed too. One span may give several runs, where an edge comes close to the
      // middle of it.
      for (int column = from; column <= to + 1; ++column) {
        const TPoint2D p{origin.X + column * step, y};
        const bool deep = column <= to && p.X > crossings[k] && p.X < crossings[k + 1] &&
                          std::ranges::all_of(near, [&](const TEdge* edge) {
                            return DistanceSqrToSegment(p, edge->A, edge->B) >= depth_sqr;
                          });
        if (deep && !run) run = column;
        if (!deep && run) {
          lattice.Runs.push_back({row, *run, column - 1});
          run.reset();
        }
      }
    }
  }
  return lattice;
}

TCoverGrid::TCoverGrid(const TRect2D& room, double cell) : FOrigin(room.MinPoint()), FCell(cell) {
  if (!room.IsValid() || cell <= 0) return;
  // One more than the room needs, so that its far side lies within the grid.
  FColumns = static_cast<int>(std::floor(room.Width() / cell)) + 1;
  FRows = static_cast<int>(std::floor(room.Height() / cell)) + 1;
  // Rounded up: 130 columns take 3 words.
  FWords = (FColumns + kWordBits - 1) / kWordBits;
  // Empty words on both sides of a row let FillRows read at an offset that reaches off the grid
  // without a bounds check for each word. The limits in `read_at` are matched to this width, so
  // change them together.
  FPad = FWords + 2;
  FStride = FWords + 2 * FPad;
  // Level n stands for spans of 2^n columns, up to the largest that fits: 100 columns give 7
  // levels, with spans from 1 to 64.
  FLevels = static_cast<int>(std::bit_width(static_cast<unsigned>(FColumns)));
  FSpread.assign(static_cast<std::size_t>(FLevels) * FRows * FStride, 0);
}

// Rounds down rather than towards zero, so that a place half a cell before the origin is in column
// -1, not 0.
int TCoverGrid::ColumnOf(double x) const { return static_cast<int>(std::floor((x - FOrigin.X) / FCell)); }
int TCoverGrid::RowOf(double y) const { return static_cast<int>(std::floor((y - FOrigin.Y) / FCell)); }

// Adds to what is already marked and returns the rows touched, for RowsAffectedBy. The first row
// comes after the last when nothing was marked.
std::pair<int, int> TCoverGrid::Cover(const TVPolyline2DList& loops) {
  if (!IsValid()) return {0, -1};
  // With the lattice laid through the middles of the cells, its indexes are those of the cells.
  const TPoint2D centre = FOrigin + TPoint2D{FCell, FCell} / 2;
  // A cell's middle that deep lies so deep with all of the cell.
  const TLatticeRuns cells =
      DeepLatticePoints(loops, centre, FCell, GetBound(loops), FCell * std::sqrt(0.5) + kDeepInMaterial);
  int first = FRows;
  int last = -1;
  for (const auto& run : cells.Runs) {
    // Material may reach beyond the room; what lies outside the grid is dropped.
    if (run.Row < 0 || run.Row >= FRows) continue;
    std::uint64_t* row = PaddedSpread(0, run.Row);
    for (int column = std::max(run.First, 0); column <= std::min(run.Last, FColumns - 1); ++column) {
      row[column / kWordBits] |= std::uint64_t{1} << (column % kWordBits);
    }
    first = std::min(first, run.Row);
    last = std::max(last, run.Row);
  }
  Respread(first, last);
  return {first, last};
}

// Rebuilds the wider spreads of the given rows from level 0. In level n, a bit is set when any of
// the 2^n columns from it on is marked, so one lookup answers for a whole span. Levels must be
// built in rising order, as each reads the one below.
void TCoverGrid::Respread(int first_row, int last_row) {
  for (int level = 1; level < FLevels; ++level) {
    // Half the span of this level. For level 3 it is 4: bit 10 joins columns 10 to 13 with 14 to
    // 17.
    const int offset = 1 << (level - 1);
    const int step = offset / kWordBits;
    const int shift = offset % kWordBits;
    for (int row = first_row; row <= last_row; ++row) {
      const std::uint64_t* below = PaddedSpread(level - 1, row);
      std::uint64_t* spread = PaddedSpread(level, row);
      // A spread reaches back before the grid's first column too.
      for (int word = -FPad; word < FWords; ++word) {
        // Whole words need their own case, since shifting a 64-bit word by 64 is undefined.
        const std::uint64_t ahead =
            shift == 0 ? below[word + step]
                       : (below[word + step] >> shift) | (below[word + step + 1] << (kWordBits - shift));
        spread[word] = below[word] | ahead;
      }
    }
  }
}

// Candidate row r looks at grid row FFirstRow + r + the core's row, and this solves for r. With
// rows 20 to 22 marked, core rows from -2 to 4 and a first row of 10, rows 6 to 14 are affected.
// The answer counts from the first candidate row, as FillRows does, and is empty when its first
// exceeds its last.
std::pair<int, int> TCoverGrid::RowsAffectedBy(const TLatticeRuns& core, std::pair<int, int> marked,
                                               const TCandidates& candidates) {
  if (marked.first > marked.second || core.Runs.empty()) return {0, -1};
  const auto [lowest, highest] = std::ranges::minmax(core.Runs, {}, &TLatticeRuns::TRun::Row);
  return {std::max(marked.first - highest.Row - candidates.FFirstRow, 0),
          std::min(marked.second - lowest.Row - candidates.FFirstRow, candidates.RowCount() - 1)};
}

// The lattice passes through the piece's own origin, so the indexes are whole cells from the place
// of the piece. A point 4 columns on lands in cell 6 wherever in cell 2 the piece is placed, which
// is why one bit can speak for a whole cell.
TLatticeRuns TCoverGrid::CoreOf(const TVPolyline2DList& loops) const {
  TLatticeRuns core = DeepLatticePoints(loops, {}, FCell, GetBound(loops), kDeepInMaterial);
  // Every other row proves nearly as much at half the cost, since no piece is so thin as to pass between two.
  std::erase_if(core.Runs, [](const TLatticeRuns::TRun& run) { return run.Row % kCoreRowStep != 0; });
  return core;
}

TCoverGrid::TCandidates TCoverGrid::CandidatesFor(const TLatticeRuns& core, const TRect2D& range) const {
  TCandidates candidates = StartCandidates(range);
  FillRows(core, 0, candidates.RowCount(), candidates);
  candidates.Finish();
  return candidates;
}

// Prepares the rows of a range with no place free yet; FillRows has to set the bits and Finish to
// sum them up.
TCoverGrid::TCandidates TCoverGrid::StartCandidates(const TRect2D& range) const {
  TCandidates candidates;
  candidates.FGrid = this;
  candidates.FFirstColumn = ColumnOf(range.XMin);
  candidates.FLastColumn = ColumnOf(range.XMax);
  candidates.FFirstRow = RowOf(range.YMin);
  candidates.FLastRow = RowOf(range.YMax);
  // Of a range that the grid does not hold, nothing is known.
  if (!IsValid() || !range.IsValid() || candidates.FFirstColumn < 0 || candidates.FLastColumn >= FColumns ||
      candidates.FFirstRow < 0 || candidates.FLastRow >= FRows) {
    // No rows at all stands for "unknown": NextAlong and FirstWithin then answer with the start of
    // what they were asked about, which rules nothing out.
    candidates.FLastRow = candidates.FFirstRow - 1;
    return candidates;
  }
  // Rows are as wide as the grid, so that a bit's position is its grid column, but they count from
  // the first row of the range.
  candidates.FBits.assign(static_cast<std::size_t>(candidates.RowCount()) * FWords, 0);
  return candidates;
}

// Works out `count` rows from `first`, counted within the candidates. Their bits in range are
// replaced, not merged, so it can be repeated after the grid has gained material. Finish must
// follow, or the block sums stay out of date.
void TCoverGrid::FillRows(const TLatticeRuns& core, int first, int count, TCandidates& candidates) const {
  // Each run is read as two spreads of the largest power of two within it, which overlap in the middle.
  struct TRead {
    int Row = 0;
    int Level = 0;
    int Word = 0;  ///< Whole words to step by.
    int Shift = 0;
  };
  std::vector<TRead> reads;
  const auto read_at = [&](int row, int level, int offset) {
    // Beyond the grid nothing is marked.
    if (offset <= -FColumns - kWordBits || offset >= FColumns + kWordBits) return;
    // Rounds down for negative offsets too, which keeps the shift from 0 to 63: offset -1 becomes
    // word -1 and shift 63.
    const int word = offset >= 0 ? offset / kWordBits : -((-offset + kWordBits - 1) / kWordBits);
    reads.push_back({row, level, word, offset - word * kWordBits});
  };
  for (const auto& run : core.Runs) {
    int from = run.First;
    int width = run.Last - run.First + 1;
    while (width > 0) {
      // A run of 7 from column 3 has level 2, a span of 4: the reads at 3 and 6 cover 3 to 6 and 6
      // to 9. A run longer than two of the widest spans takes further rounds.
      const int level = std::min(static_cast<int>(std::bit_width(static_cast<unsigned>(width))) - 1, FLevels - 1);
      const int span = 1 << level;
      const int covered = std::min(width, 2 * span);
      read_at(run.Row, level, from);
      if (covered > span) read_at(run.Row, level, from + covered - span);
      from += covered;
      width -= covered;
    }
  }

  const int first_column = candidates.FFirstColumn;
  const int last_column = candidates.FLastColumn;
  const int first_word = first_column / kWordBits;
  const int words = last_column / kWordBits - first_word + 1;
  const int first_row = candidates.FFirstRow + first;
  const int last_row = std::min(first_row + count - 1, candidates.FLastRow);
  if (last_row < first_row) return;
  // Read by read, so that each walks down the rows of one spread.
  std::vector<std::uint64_t> blocked(static_cast<std::size_t>(last_row - first_row + 1) * words, 0);
  for (const TRead& read : reads) {
    // Rows where this part of the core would fall outside the grid are left out, as nothing is
    // marked there.
    const int from = std::max(first_row, -read.Row);
    const int to = std::min(last_row, FRows - 1 - read.Row);
    for (int row = from; row <= to; ++row) {
      const std::uint64_t* spread = PaddedSpread(read.Level, row + read.Row) + first_word + read.Word;
      std::uint64_t* into = &blocked[static_cast<std::size_t>(row - first_row) * words];
      if (read.Shift == 0) {
        for (int word = 0; word < words; ++word) into[word] |= spread[word];
      } else {
        const int back = kWordBits - read.Shift;
        for (int word = 0; word < words; ++word)
          into[word] |= (spread[word] >> read.Shift) | (spread[word + 1] << back);
      }
    }
  }
  for (int row = first_row; row <= last_row; ++row) {
    const std::uint64_t* row_blocked = &blocked[static_cast<std::size_t>(row - first_row) * words];
    std::uint64_t* bits = &candidates.FBits[static_cast<std::size_t>(row - candidates.FFirstRow) * FWords];
    for (int word = 0; word < words; ++word) {
      const int low = (first_word + word) * kWordBits;
      std::uint64_t in_range = ~std::uint64_t{0};
      // Cuts the word to the range. For columns 70 to 100 and the word from 64, the first step
      // clears bits 0 to 5 and the second keeps bits 0 to 36.
      if (first_column > low) in_range <<= first_column - low;
      if (last_column < low + kWordBits - 1) in_range &= ~std::uint64_t{0} >> (kWordBits - 1 - (last_column - low));
      bits[first_word + word] = ~row_blocked[word] & in_range;
    }
  }
}

// Must run after the last change to the bits. Each block word joins up to 8 rows, so 20 rows make
// 3 blocks. FEmpty means that a known range has no place left; an unknown range is not reported as
// empty.
void TCoverGrid::TCandidates::Finish() {
  const int words = FGrid ? FGrid->FWords : 0;
  FBlocks.assign(static_cast<std::size_t>((RowCount() + kRowsInBlock - 1) / kRowsInBlock) * words, 0);
  for (int row = 0; row < RowCount(); ++row) {
    for (int word = 0; word < words; ++word) {
      FBlocks[static_cast<std::size_t>(row / kRowsInBlock) * words + word] |=
          FBits[static_cast<std::size_t>(row) * words + word];
    }
  }
  FEmpty = FLastRow >= FFirstRow && std::ranges::all_of(FBlocks, [](std::uint64_t word) { return word == 0; });
}

// Moves a place right along its row to the first cell that is not ruled out. With the origin at 0
// and cells of 2, a place at 5 whose next free column is 6 goes to 12. Outside the known rows or
// columns the place is returned unchanged.
std::optional<double> TCoverGrid::TCandidates::NextAlong(TPoint2D place, double end) const {
  if (FLastRow < FFirstRow) return place.X;
  const int row = FGrid->RowOf(place.Y);
  const int column = FGrid->ColumnOf(place.X);
  if (row < FFirstRow || row > FLastRow || column < 0 || column >= FGrid->FColumns) return place.X;
  const std::uint64_t* bits = &FBits[static_cast<std::size_t>(row - FFirstRow) * FGrid->FWords];
  int found = FGrid->FColumns;
  for (int word = column / kWordBits; word < FGrid->FWords; ++word) {
    std::uint64_t rest = bits[word];
    // Hides the columns before the place, in the first word only.
    if (word == column / kWordBits) rest &= ~std::uint64_t{0} << (column % kWordBits);
    if (rest != 0) {
      found = word * kWordBits + std::countr_zero(rest);
      break;
    }
  }
  // A place in a free cell stays put instead of snapping to the cell's left side.
  if (found == column) return place.X;
  const double x = FGrid->FOrigin.X + found * FGrid->FCell;
  if (x > end) return std::nullopt;
  return std::max(x, place.X);
}

// Finds the leftmost free column over the rows that the box touches. The answer is the left side
// of that cell, so it is a lower bound and may lie slightly before the box.
std::optional<double> TCoverGrid::TCandidates::FirstWithin(const TRect2D& box) const {
  if (FLastRow < FFirstRow) return box.XMin;
  const int first_row = std::max(FGrid->RowOf(box.YMin), FFirstRow) - FFirstRow;
  const int last_row = std::min(FGrid->RowOf(box.YMax), FLastRow) - FFirstRow;
  const int first_column = std::max(FGrid->ColumnOf(box.XMin), 0);
  const int last_column = std::min(FGrid->ColumnOf(box.XMax), FGrid->FColumns - 1);
  const int words = FGrid->FWords;
  // The first of the columns from `first_column` that a row of bits has, up to `found`.
  const auto first_in = [&](const std::uint64_t* bits, int found) {
    for (int word = first_column / kWordBits; word <= std::min(last_column, found - 1) / kWordBits; ++word) {
      std::uint64_t rest = bits[word];
      if (word == first_column / kWordBits) rest &= ~std::uint64_t{0} << (first_column % kWordBits);
      if (rest != 0) return std::min(found, word * kWordBits + std::countr_zero(rest));
    }
    return found;
  };
  // One past the last column means none found. Each row can only lower it, and once it reaches the
  // first column no further block can do better.
  int found = last_column + 1;
  for (int block = first_row / kRowsInBlock; block <= last_row / kRowsInBlock && found > first_column; ++block) {
    // Most blocks hold no place at all near the box.
    if (first_in(&FBlocks[static_cast<std::size_t>(block) * words], found) >= found) continue;
    const int end = std::min(last_row, (block + 1) * kRowsInBlock - 1);
    for (int row = std::max(first_row, block * kRowsInBlock); row <= end; ++row) {
      found = first_in(&FBits[static_cast<std::size_t>(row) * words], found);
    }
  }
  if (found > last_column) return std::nullopt;
  return FGrid->FOrigin.X + found * FGrid->FCell;
}

}  // namespace sheetnest

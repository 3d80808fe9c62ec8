/*
 * Judges a finished layout in two stages: first the sums of parts and sheets, then the geometry of
 * each sheet that the last sound layout did not contain. Shapes are made once for each part and
 * kept between calls. They must all exist before the sheets are judged, because the threads then
 * only read the shared map.
 */
#include "platform/engine/rules/layout_check.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "containers/rtree.h"
#include "platform/engine/rules/result_maker.h"
#include "platform/engine/search/worker_pool.h"

namespace sheetnest {
namespace {

// Pieces are numbered from 0, so this never matches one of them.
constexpr int kWasThere = -1;

}  // namespace

bool TLayoutCheck::IsSound(const TLayout& layout) {
  if (!CountsAddUp(layout)) return false;
  std::vector<const TSheet*> unknown;
  for (const TSheet& sheet : layout.Sheets) {
    const auto is_same = [&](const TSheet& known) { return known.HasLayoutOf(sheet); };
    if (std::ranges::none_of(FSoundSheets, is_same)) unknown.push_back(&sheet);
  }
  MakeShapes(unknown);
  std::atomic<bool> sound{true};
  TWorkerPool pool(std::min(FThreads, static_cast<int>(unknown.size())));
  pool.Run(static_cast<int>(unknown.size()), [&](int sheet, int) {
    // The first unsound sheet settles the answer, and sheets that have not started by then are
    // skipped.
    if (sound && !IsSheetSound(*unknown[sheet])) sound = false;
  });
  if (!sound) return false;
  // Replaced only on success, so a rejected layout leaves the known sheets as they were.
  FSoundSheets = layout.Sheets;
  return true;
}

void TLayoutCheck::MakeShapes(const std::vector<const TSheet*>& sheets) {
  std::vector<INestPart*> parts;
  std::unordered_set<const INestPart*> queued;
  const auto need = [&](INestPart& part) {
    if (!FShapes.contains(&part) && queued.insert(&part).second) parts.push_back(&part);
  };
  for (const TSheet* sheet : sheets) {
    for (const TNestedPartParam& old : FJob.Spaces[sheet->Stock].Placed) need(*old.Part);
    for (const TPiece& piece : sheet->Pieces) {
      for (const TNestGroupMember& member : MembersOf(FJob, piece)) need(*member.Part);
    }
  }
  // A part may fetch its contours from anything, so only the shapes are made on the threads.
  std::vector<TLABHPolygonList> contours;
  for (INestPart* part : parts) contours.push_back(SolidContours(*part));
  std::vector<std::optional<TTrueShape>> shapes(parts.size());
  TWorkerPool pool(std::min(FThreads, static_cast<int>(parts.size())));
  // Each task fills a slot of its own, and the map is changed only after the pool has run, so no
  // lock is needed.
  pool.Run(static_cast<int>(parts.size()), [&](int part, int) { shapes[part].emplace(contours[part]); });
  for (std::size_t i = 0; i < parts.size(); ++i) FShapes.try_emplace(parts[i], std::move(*shapes[i]));
}

bool TLayoutCheck::CountsAddUp(const TLayout& layout) const {
  const TProblem& problem = FJob.Problem;
  // Starts from what is left and adds what is placed. For a demand of 10 with 2 left, an item of 4
  // parts on a sheet repeated twice gives 2 + 4 * 2 = 10. The wide type keeps the products from
  // overflowing.
  std::vector<std::int64_t> amounts(layout.Left.begin(), layout.Left.end());
  std::vector<std::int64_t> sheets(problem.Stocks.size());
  for (const TSheet& sheet : layout.Sheets) {
    const TStock& stock = problem.Stocks[sheet.Stock];
    sheets[sheet.Stock] += sheet.Repeats;
    if (sheets[sheet.Stock] > stock.Count) return false;
    for (const TPiece& piece : sheet.Pieces) {
      const TItem& item = problem.Items[piece.Item];
      amounts[item.Demand] += std::int64_t{item.Count} * sheet.Repeats * stock.Copies;
    }
  }
  // Too many parts fail just as too few do. Without the second test, 12 placed parts and -2 left
  // would pass for a demand of 10.
  return std::ranges::equal(amounts, problem.Demands, {}, {}, &TDemand::Amount) &&
         std::ranges::all_of(layout.Left, [](int left) { return left >= 0; });
}

TLayoutCheck::TPlacedShape TLayoutCheck::Place(const INestPart& part, double rotation, TPoint2D translation,
                                               int piece) const {
  // The shape must have been made already, since at() throws for an unknown part.
  return {&FShapes.at(&part), PlacementMatrix(rotation, translation), GapOf(part), piece};
}

// At least one of the two must be a new part: two old ones share kWasThere, which would then index
// the pieces.
bool TLayoutCheck::KeepApart(const TSheet& sheet, const TPlacedShape& a, const TPlacedShape& b) const {
  const bool together = a.Piece == b.Piece;
  // A saved group is as the user made it; the members of a co-edge block touch.
  if (together && !FJob.Units[FJob.Problem.Poses[sheet.Pieces[a.Piece].Pose].Body].IsCoedge) return true;
  return !TTrueShape::Collide(*a.Shape, a.Placement, *b.Shape, b.Placement, together ? 0 : std::max(a.Gap, b.Gap));
}

bool TLayoutCheck::IsSheetSound(const TSheet& sheet) const {
  const TJobSpace& space = FJob.Spaces[sheet.Stock];
  std::vector<TPlacedShape> shapes;
  // Old parts go in first, so that every new part finds them in the tree. They are not judged
  // themselves, neither against the region nor against one another.
  for (const TNestedPartParam& old : space.Placed) {
    shapes.push_back(Place(*old.Part, old.Rotation, old.Translation, kWasThere));
  }
  for (int piece = 0; piece < std::ssize(sheet.Pieces); ++piece) {
    for (const TNestGroupMember& member : MembersOf(FJob, sheet.Pieces[piece])) {
      shapes.push_back(Place(*member.Part, member.Rotation, member.Translation, piece));
    }
  }

  const double widest_gap = FJob.Problem.WidestGap();
  TRTree<int> earlier;
  for (int i = 0; i < std::ssize(shapes); ++i) {
    const TPlacedShape& shape = shapes[i];
    const TRect2D box = shape.Shape->GetBound(shape.Placement);
    if (!box.IsValid()) continue;
    if (shape.Piece != kWasThere) {
      const auto keeps_apart = [&](int other) { return KeepApart(sheet, shape, shapes[other]); };
      // The stock's box is tested besides the region because the length limit may have made it
      // smaller.
      if (!FJob.Problem.Stocks[sheet.Stock].Box.Contains(box) || !space.Region.Holds(*shape.Shape, shape.Placement) ||
          !std::ranges::all_of(earlier.Search(box, widest_gap), keeps_apart)) {
        return false;
      }
    }
    // Inserted only after its own test, so a shape never meets itself and each pair is looked at
    // once.
    earlier.Insert(i, box);
  }
  return true;
}

}  // namespace sheetnest

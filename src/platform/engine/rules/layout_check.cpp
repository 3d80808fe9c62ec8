#include "platform/engine/rules/layout_check.h"

#include <algorithm>
#include <cstdint>

#include "containers/rtree.h"
#include "platform/engine/rules/result_maker.h"

namespace sheetnest {
namespace {

constexpr int kWasThere = -1;

}  // namespace

bool TLayoutCheck::IsSound(const TLayout& layout) {
  const auto is_sound = [this](const TSheet& sheet) {
    const auto is_same = [&](const TSheet& known) { return known.HasLayoutOf(sheet); };
    return std::ranges::any_of(FSoundSheets, is_same) || IsSheetSound(sheet);
  };
  if (!CountsAddUp(layout) || !std::ranges::all_of(layout.Sheets, is_sound)) return false;
  FSoundSheets = layout.Sheets;
  return true;
}

bool TLayoutCheck::CountsAddUp(const TLayout& layout) const {
  const TProblem& problem = FJob.Problem;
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
  return std::ranges::equal(amounts, problem.Demands, {}, {}, &TDemand::Amount) &&
         std::ranges::all_of(layout.Left, [](int left) { return left >= 0; });
}

TLayoutCheck::TPlacedShape TLayoutCheck::Place(INestPart& part, double rotation, TPoint2D translation, int piece) {
  auto shape = FShapes.find(&part);
  if (shape == FShapes.end()) shape = FShapes.try_emplace(&part, SolidContours(part)).first;
  return {&shape->second, PlacementMatrix(rotation, translation), GapOf(part), piece};
}

bool TLayoutCheck::KeepApart(const TSheet& sheet, const TPlacedShape& a, const TPlacedShape& b) const {
  const bool together = a.Piece == b.Piece;
  // A saved group is as the user made it; the members of a co-edge block touch.
  if (together && !FJob.Units[FJob.Problem.Poses[sheet.Pieces[a.Piece].Pose].Body].IsCoedge) return true;
  return !TTrueShape::Collide(*a.Shape, a.Placement, *b.Shape, b.Placement, together ? 0 : std::max(a.Gap, b.Gap));
}

bool TLayoutCheck::IsSheetSound(const TSheet& sheet) {
  const TJobSpace& space = FJob.Spaces[sheet.Stock];
  std::vector<TPlacedShape> shapes;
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
      if (!FJob.Problem.Stocks[sheet.Stock].Box.Contains(box) || !space.Region.Holds(*shape.Shape, shape.Placement) ||
          !std::ranges::all_of(earlier.Search(box, widest_gap), keeps_apart)) {
        return false;
      }
    }
    earlier.Insert(i, box);
  }
  return true;
}

}  // namespace sheetnest

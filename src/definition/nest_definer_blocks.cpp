// The interactive grouping, which makes blocks of the groups.

#include <map>
#include <ranges>
#include <unordered_set>

#include "definition/nest_definer.h"
#include "model/messages.h"
#include "platform/base/text.h"
#include "platform/host/application.h"
#include "platform/kernel/config.h"
#include "platform/kernel/document.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

void Report(const std::string& text) {
  constexpr int kCommandOutput = 1;
  AppSys().ShowMsg("\r\n" + text, kCommandOutput);
}

/// The vertices at which a loop touches itself.
std::vector<TPoint2D> PinchPoints(const TVPolyline2D& loop) {
  std::vector<TPoint2D> pinches;
  std::map<std::pair<double, double>, std::size_t> last_index;
  for (std::size_t i = 1; i < loop.size(); ++i) {
    // Keeps the last index at each exact position. In the loop A B C B A, B ends with 3, so the B
    // at 1 counts as a pinch and the closing A at 4 does not. The walk starts at 1 because vertex
    // 0 returns as the closing one.
    last_index[{loop[i].X, loop[i].Y}] = i;
    if (i + 1 < loop.size() && loop[i].Equals(loop.front())) pinches.push_back(loop.front());
  }
  for (std::size_t i = 1; i < loop.size(); ++i) {
    if (last_index.at({loop[i].X, loop[i].Y}) != i) pinches.push_back(loop[i]);
  }
  return pinches;
}

std::string DescribeFault(const TViewGroup& group, bool is_part) {
  if (!is_part) return SNestPlateOutlineError;
  std::string text = SNestPartOutlineError + ":";
  for (const TVPolyline2D& loop : group.Polygons.Loops()) {
    for (const TPoint2D point : PinchPoints(loop)) text += "(" + FloatToStr(point.X) + "," + FloatToStr(point.Y) + ")";
  }
  return text;
}

// The block gets clones while the originals go to the taken list, so the caller decides what
// becomes of the drawn shapes.
void MakeBlock(TViewGroup& group, const TWyxShapeList& members, TWyxShapeList& taken) {
  group.BlockNew = New<TWyxBlock>();
  for (const auto& shape : std::views::reverse(members)) {
    taken.push_back(shape);
    group.BlockNew->GetShapes().Add(CloneOf(*shape));
  }
  group.BlockNew->SetName(SPart + "1");
  group.BlockNew->SetFlagBit(kGroupedBit, true);
  group.InsertNew = group.BlockNew->NewInsert(group.BlockNew->GetBasePoint(), 0);
}

void DropLoneTexts(TViewGroups& groups, TWyxShapeList& taken) {
  for (auto& group : std::views::reverse(groups)) {
    const TWyxShapeList members = group->Shapes();
    if (members.size() != 1 || !As<TWyxText>(members.front())) continue;
    taken.push_back(members.front());
    // Emptied slots are erased after the loop, so that the reverse walk is not disturbed. A
    // dropped text gets no report, since its group is gone before reporting starts.
    group.reset();
  }
  std::erase(groups, nullptr);
}

}  // namespace

void TNestDefiner::AutoGroup(const TWyxShapeList& shapes, TWyxShapeList& taken, TWyxShapeList& faulty) {
  DoAutoGroup(shapes);
  if (CADConfig().Import.DropLoneTexts) DropLoneTexts(FGroups, taken);
  for (const auto& group : std::views::reverse(FGroups)) {
    const TWyxShapeList members = group->Shapes();
    // A group without members was folded into another, so it is reported as finished without a
    // check. A legal group of one shape gets no block and joins neither list.
    if (members.empty() || group->IsLegal(DefinesParts())) {
      if (members.size() > 1) MakeBlock(*group, members, taken);
      Report(SFinished);
    } else {
      Report(DescribeFault(*group, DefinesParts()));
      faulty.insert(faulty.end(), members.begin(), members.end());
    }
  }
  // Folded, illegal and single-shape groups have no BlockNew and go here.
  std::erase_if(FGroups, [](const auto& group) { return !group->BlockNew; });
}

void TNestDefiner::ReplaceGroup(TWyxShapeList& shapes, TCADDocument& document) {
  TWyxShapeList leaving;
  // One list serves as both taken and faulty, so both kinds leave. Of ten shapes, with four in a
  // legal group, three in a faulty one and three legal lone curves, the three curves stay and one
  // insert joins them.
  AutoGroup(shapes, leaving, leaving);
  const std::unordered_set<std::shared_ptr<TWyxShape>> gone(leaving.begin(), leaving.end());
  std::erase_if(shapes, [&gone](const auto& shape) { return gone.contains(shape); });
  for (const auto& group : FGroups) {
    document.GetBlocks().Add(group->BlockNew);
    group->InsertNew->SetDocument(&document);
    shapes.push_back(group->InsertNew);
  }
}

}  // namespace sheetnest

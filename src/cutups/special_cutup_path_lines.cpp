/*
 * Keeps the two straight lines of a cut-up in step with the sheet's shape list, the cutting order
 * and the path-edit copies. AddCutupLine drives it: it compares the last shown state with
 * IsInForce and then either puts each line in place and hands it to path editing, or erases the
 * line together with its copy. The copies are remembered per end in FEditCutupShapes and are valid
 * for the current path-edit node only. The two path-edit helpers dereference SheetLineAt, so the
 * caller must have found a line first.
 */
#include "cutups/special_cutup_path.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

void MoveLine(TWyxLine& line, const TLine2D& place) {
  if (line.GetLine() != place) line.SetLine(place);
}

}  // namespace

TWyxLine* TSpecialCutupPath::SheetLineAt(int end) const {
  auto* line = As<TWyxLine>(FEnds[end].Position.FPath);
  // With ltOneCutLine the result is null even if FPath holds a line, so the callers here leave
  // that end alone.
  return FSpecialCutupParam.LineType == ltOneCutLine ? nullptr : line;
}

bool TSpecialCutupPath::IsLineDropped(int end) const {
  const TWyxLine* line = SheetLineAt(end);
  // A line is also erased while the cut-up is out of force or while a copy is cut in its place.
  // Neither counts as dropped.
  return line && FLinesShown && line->IsErased() && !HasStandIn(end);
}

bool TSpecialCutupPath::HasStandIn(int end) const {
  const TWyxShape* clone = FEditCutupShapes[end].Get();
  const TNestResultNestMemento* memento = FCurrPathEditNode ? FCurrPathEditNode->GetNestMemento() : nullptr;
  // A clone that was taken out of the cut-ups stands for nothing, and its line is gone in both modes.
  return clone && memento && memento->CheckAndGetNewCutup(SheetLineAt(end)) == clone;
}

void TSpecialCutupPath::SetLineAt(int end, const TLine2D& line) {
  // An existing line is reused, which keeps its place in the sheet's list. With ltOneCutLine
  // SheetLineAt is null, so each call makes a new one.
  if (!SheetLineAt(end)) FEnds[end].Position.FPath = New<TWyxLine>(line);
  auto& curve = Cast<TWyxLine>(FEnds[end].Position.FPath);
  MoveLine(curve, line);
  curve.SetIsSpecialCutup(true);
  curve.SetlayerName(kPlateCutUpLayer);
  curve.SetCutOffType(kEndsOnEdge);
  // The port comes from the contour at the opposite end, which is also the end whose part
  // AddCutupLine cuts this line after.
  if (const auto& contour = FEnds[1 - end].Position.FCurve) curve.SetChannelPort(contour->GetChannelPort());
}

void TSpecialCutupPath::AddCutupLine() {
  // Both states are needed: from hidden to shown restores the line, while shown to shown leaves an
  // erased line erased.
  const bool were_shown = std::exchange(FLinesShown, IsInForce());
  for (int i = 0; FNestResult && i < 2; ++i) {
    TWyxLine* line = SheetLineAt(i);
    if (!line) continue;
    if (!FLinesShown) {
      CheckEraseInPathEdit(i);
      continue;
    }
    // A line that the user has erased stays so. One that comes back with its cut-up is cut after its part again, as
    // it is when it is made.
    const TWyxInsert* part = FEnds[1 - i].Position.FPart.Get();
    if (!were_shown) line->Restore();
    if (!FNestResult->GetShapes().Contains(*line)) {
      PutOnSheet(*line, part);
    } else if (!were_shown) {
      CutAfter(*line, part);
    }
    // This comes last because it erases the line, and a new copy is made from a live line only.
    AddNewCutupInPathEdit(i);
  }
}

void TSpecialCutupPath::PutOnSheet(TWyxLine& line, const TWyxInsert* after) const {
  FNestResult->GetShapes().Add(Share(line));
  CutAfter(line, after);
}

void TSpecialCutupPath::CutAfter(const TWyxLine& line, const TWyxInsert* after) const {
  // The line's own node counts in nest mode only.
  const TNestResultNestMemento* memento = FNestResult->GetNestMemento();
  if (const TWyxInsert* original = memento ? memento->CheckOriPartByNewPart(after) : nullptr) after = original;
  TGsTopNode& order = FNestResult->GetTopNode();
  const TGsNode* node = after ? after->GetNode() : nullptr;
  // Only a part directly under the top node gives a place in the order. With no part, or one
  // inside a group, the line stays where it is.
  if (node && node->GetParent() == &order) order.MoveAfter(*line.GetNode(), node);
}

void TSpecialCutupPath::SetPathEdit(TGsPartGroupInPathEditNode* node) {
  BindPathEdit(node);
  AddCutupLine();
}

void TSpecialCutupPath::BindPathEdit(TGsPartGroupInPathEditNode* node) {
  // Copies belong to the node they were made in. Binding the same node again keeps them.
  if (node != FCurrPathEditNode.Get()) FEditCutupShapes = {};
  FCurrPathEditNode = node;
}

void TSpecialCutupPath::AddNewCutupInPathEdit(int end) {
  const TNestResultNestMemento* memento = FCurrPathEditNode ? FCurrPathEditNode->GetNestMemento() : nullptr;
  if (!memento) return;
  TWyxLine& line = *SheetLineAt(end);
  TLink<TWyxShape>& clone = FEditCutupShapes[end];
  if (!clone) clone = memento->CheckAndGetNewCutup(&line);
  // Reached only if neither the remembered copy nor the memento's exists. An erased line gets no
  // new copy, so one the user dropped does not return this way.
  if (!clone && line.IsLive()) clone = FCurrPathEditNode->AddSpecialCutupPath(line).get();
  line.Erase();
  if (auto* stand_in = As<TWyxLine>(clone.Get())) MoveLine(*stand_in, line.GetLine());
}

void TSpecialCutupPath::CheckEraseInPathEdit(int end) {
  TWyxLine& line = *SheetLineAt(end);
  line.Erase();
  // Forgetting the copy here makes the next AddNewCutupInPathEdit look it up or make it afresh.
  TWyxShape* clone = std::exchange(FEditCutupShapes[end], {}).Get();
  const TNestResultNestMemento* memento = FCurrPathEditNode ? FCurrPathEditNode->GetNestMemento() : nullptr;
  if (!memento) return;
  if (!clone) clone = memento->CheckAndGetNewCutup(&line);
  if (!clone) return;
  FCurrPathEditNode->RemoveCutup(*clone);
  // The line comes back with the cut-up, and a new stand-in with it; this one would be cut over it.
  if (TWyxShapes& shapes = FNestResult->GetShapes(); shapes.Contains(*clone)) shapes.Remove(*clone);
}

TWyxShapeList TSpecialCutupPath::GetPathEditLines() const {
  TWyxShapeList lines;
  for (const TLink<TWyxShape>& clone : FEditCutupShapes) {
    // A copy that was erased or now sits under another node is left out, so the list may be empty.
    if (clone && clone->IsLive() && clone->GetNode() == FCurrPathEditNode.Get()) lines.push_back(Share(clone.Get()));
  }
  return lines;
}

}  // namespace sheetnest

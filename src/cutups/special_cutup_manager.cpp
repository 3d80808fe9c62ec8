#include "cutups/special_cutup_manager.h"

#include "cutups/cutup_obstacles.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

bool HasSelectedPart(const TSpecialCutupPath& path) {
  return std::ranges::any_of(
      path.GetEnds(), [](const TCutupEnd& end) { return end.Position.FPart && end.Position.FPart->GetSelected(); });
}

template <class Predicate>
TSpecialCutupPaths EraseWhere(TSpecialCutupPaths paths, Predicate is_taken) {
  std::erase_if(paths, [&is_taken](const TSpecialCutupPath* path) { return !is_taken(*path); });
  for (TSpecialCutupPath* path : paths) path->Erase();
  return paths;
}

/// Whether a cut-up joined again keeps clear of the shape: a part, or a curve that no cut-up made.
bool StandsInTheWay(const TWyxShape& shape) {
  if (As<TWyxInsert>(shape)) return true;
  const auto* curve = As<TWyxCurve>(shape);
  return curve && !curve->IsSpecialCutup();
}

}  // namespace

int TSpecialCutupManager::Add(std::unique_ptr<TSpecialCutupPath> path) {
  if (!FObstacles) FObstacles = std::make_shared<TCutupObstacles>(FParent->GetShapes());
  const int index = static_cast<int>(FCutupPathList.size());
  TSpecialCutupPath& added = *FCutupPathList.emplace_back(std::move(path));
  FIndexOf.emplace(&added, index);
  added.SetPathEdit(FPathEditNode.Get());
  SetPathDic(added);
  FQueue.Add(index);
  RecalculateQueued();
  return index;
}

TSpecialCutupPath& TSpecialCutupManager::AddSpecialCutupPath(const TNewSpecialCutup& generator) {
  return GetCutupPath(Add(CreateSpecialCutupPath(generator)));
}

bool TSpecialCutupManager::SetPathDic(const TSpecialCutupPath& path) {
  const auto found = FIndexOf.find(&path);
  if (found == FIndexOf.end()) return false;
  for (const TCutupEnd& end : path.GetEnds()) {
    if (end.Position.FPart) FPathDic[end.Position.FPart.Get()].Add(found->second);
  }
  return true;
}

void TSpecialCutupManager::Clear() {
  const auto forgotten = std::exchange(FCutupPathList, {});
  // It forgets its cut-ups, not the mode that it is bound to: cut-ups added later are cut and saved in that mode.
  const bool in_path_edit = FInPathEdit;
  const TLink<TGsPartGroupInPathEditNode> path_edit_node = FPathEditNode;
  *this = TSpecialCutupManager(*FParent);
  FInPathEdit = in_path_edit;
  FPathEditNode = path_edit_node;
  for (const auto& path : forgotten) {
    // What is left of one on the sheet is a line like any other, and its parts export what they cut without it.
    for (int end = 0; end < 2; ++end) {
      if (TWyxLine* line = path->SheetLineAt(end)) line->SetIsSpecialCutup(false);
      if (auto* clone = As<TWyxCurve>(path->FEditCutupShapes[end].Get())) clone->SetIsSpecialCutup(false);
    }
    path->UpdateData();
  }
}

TSpecialCutupPath& TSpecialCutupManager::GetCutupPath(int index) const {
  if (index < 0 || index >= std::ssize(FCutupPathList)) throw EListError("Index out of range.");
  return *FCutupPathList[index];
}

TSpecialCutupPaths TSpecialCutupManager::GetAllPathsWithErased() const {
  TSpecialCutupPaths paths;
  for (const auto& path : FCutupPathList) paths.push_back(path.get());
  return paths;
}

TSpecialCutupPaths TSpecialCutupManager::GetAllSpecialCutupPaths() const {
  TSpecialCutupPaths paths = GetAllPathsWithErased();
  std::erase_if(paths, std::mem_fn(&TSpecialCutupPath::IsErased));
  return paths;
}

bool TSpecialCutupManager::CheckCutupPath(const TWyxShape& shape) const {
  if (!IsMadeBySpecialCutup(shape)) return false;
  const auto owns_it = [this, &shape](int index) {
    const TSpecialCutupPath& path = *FCutupPathList[index];
    return !path.IsErased() &&
           (path.GetStartPosPath().FPath.get() == &shape || path.GetEndPosPath().FPath.get() == &shape);
  };
  return std::ranges::any_of(FReaches.Search(shape.GetBoundBox()), owns_it);
}

bool TSpecialCutupManager::IsSavedCutupLine(const TWyxShape& shape) const {
  return std::ranges::any_of(FCutupPathList, [&shape](const auto& path) {
    return path->IsSaved() &&
           (path->GetStartPosPath().FPath.get() == &shape || path->GetEndPosPath().FPath.get() == &shape);
  });
}

std::shared_ptr<TWyxCurve> TSpecialCutupManager::SetCutupLine(TWyxCurve& line) {
  if (line.GetHandle() <= 0) return nullptr;
  for (const int end : {0, 1}) {
    for (const auto& path : FCutupPathList) {
      const TSpecialShapeParam& position = path->GetEnds()[end].Position;
      if (position.FPathHandle != line.GetHandle()) continue;
      auto former = position.FPath;
      path->SetCutupLine(Share(line), end == 0);
      return former;
    }
  }
  return nullptr;
}

TSpecialCutupPaths TSpecialCutupManager::EraseAll(bool selected_only, bool borrow_edge) {
  return EraseWhere(GetAllSpecialCutupPaths(), [=](const TSpecialCutupPath& path) {
    return (path.GetSpecialCutupParam().LineType == ltBorrowEdgePierce) == borrow_edge &&
           (!selected_only || HasSelectedPart(path));
  });
}

TSpecialCutupPaths TSpecialCutupManager::EraseCutupPath() {
  return EraseWhere(GetAllSpecialCutupPaths(), std::mem_fn(&TSpecialCutupPath::CheckPartChange));
}

void TSpecialCutupManager::EraseOnePath(TSpecialCutupPath& path) {
  if (FIndexOf.contains(&path)) path.Erase();
}

void TSpecialCutupManager::RestoreOnePath(TSpecialCutupPath& path) {
  if (FIndexOf.contains(&path)) path.Restore();
}

void TSpecialCutupManager::ChangePath(const TWyxInsert& part) {
  // A part that drops its cached export for a recalculation asks for another, which would run through the whole sheet.
  if (FRecalculating) return;
  QueuePathsOf(part);
  RecalculateQueued();
}

void TSpecialCutupManager::FollowCutOrder(const TWyxInsert& part) {
  const auto found = FPathDic.find(&part);
  if (FRecalculating || found == FPathDic.end()) return;
  for (const int index : found->second) {
    const TSpecialCutupPath& path = *FCutupPathList[index];
    if (path.IsInForce() && path.CompareCutOrder() != path.FCutOrder) FQueue.Add(index);
  }
  RecalculateQueued();
}

void TSpecialCutupManager::ShapeChanged(TWyxShape& shape, TShapeChange change) {
  if (!FObstacles) return;
  // A cut-up's line that somebody else has moved is put back.
  const bool is_watched = StandsInTheWay(shape) || (IsMadeBySpecialCutup(shape) && !FRecalculating);
  if (change == TShapeChange::Geometry) Reindex(shape, is_watched);
  QueuePathsOf(shape);
  RecalculateQueued();
}

void TSpecialCutupManager::ShapeCameOrWent(TWyxShape& shape) {
  if (!FObstacles) return;
  Reindex(shape, StandsInTheWay(shape));
  QueuePathsOf(shape);
  // A line of a cut-up that somebody else brings back or erases is the cut-up's to show or not.
  if (IsMadeBySpecialCutup(shape) && !FRecalculating) QueuePathsWithLine(shape);
  RecalculateQueued();
}

void TSpecialCutupManager::QueuePathsWithLine(const TWyxShape& line) {
  // Not by their reach: one that is not cut has none.
  for (int index = 0; index < std::ssize(FCutupPathList); ++index) {
    const TSpecialCutupPath& path = *FCutupPathList[index];
    if (path.GetStartPosPath().FPath.get() == &line || path.GetEndPosPath().FPath.get() == &line) FQueue.Add(index);
  }
}

void TSpecialCutupManager::Reindex(TWyxShape& shape, bool wake_neighbours) {
  const TRect2D former_box = FObstacles->Remove(shape);
  if (shape.IsLive() && FParent->GetShapes().Contains(shape)) FObstacles->Put(shape);
  if (!wake_neighbours) return;
  QueuePathsNear(former_box);
  QueuePathsNear(shape.GetBoundBox());
}

void TSpecialCutupManager::QueuePathsOf(const TWyxShape& part) {
  if (const auto found = FPathDic.find(&part); found != FPathDic.end()) FQueue.Union(found->second);
}

void TSpecialCutupManager::QueuePathsNear(const TRect2D& box) { FQueue.AddRange(FReaches.Search(box)); }

bool TSpecialCutupManager::IsSwitchingMode() const {
  return FParent->GetNestMemento() && FInPathEdit != (FParent->GetEditMode() == emPathEdit);
}

void TSpecialCutupManager::RecalculateQueued() {
  if (FRecalculating || IsSwitchingMode()) return;
  const TScopedValue recalculating(FRecalculating, true);
  while (!FQueue.IsEmpty()) {
    const int index = *FQueue.begin();
    FQueue.Remove(index);
    TSpecialCutupPath& path = *FCutupPathList[index];
    FReaches.Remove(index);
    if (const TRect2D reach = path.FollowParts(FObstacles); reach.IsValid()) FReaches.Insert(index, reach);
    path.RewCalcPaths();
    if (!path.IsErased()) path.UpdateData();
  }
}

void TSpecialCutupManager::SetInPathEdit(bool in_path_edit) {
  const TNestResultNestMemento* memento = FParent->GetNestMemento();
  FInPathEdit = in_path_edit;
  FPathEditNode =
      in_path_edit ? TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(FParent->GetTopNode()) : nullptr;
  {
    const TScopedValue rebinding(FRecalculating, true);
    // Erased ones too, since they may be restored in the other mode.
    for (const auto& path : FCutupPathList) {
      for (int end = 0; memento && end < 2; ++end) {
        const TWyxInsert* part = path->GetEnds()[end].Position.FPart.Get();
        TWyxInsert* other = in_path_edit ? memento->CheckNewPartByOriPart(part) : memento->CheckOriPartByNewPart(part);
        if (other) path->SetNestPart(other, end == 0);
      }
      SetPathDic(*path);
      // Its lines come and go in the recalculation below, once it knows whether its parts let it be cut: lines that
      // come back together then come back in the same order whatever state the cut-ups were in before.
      path->BindPathEdit(FPathEditNode.Get());
      FQueue.Add(FIndexOf.at(path.get()));
    }
  }
  RecalculateQueued();
}

void TSpecialCutupManager::SaveToXmlNode(TXmlNode node) const {
  for (const auto& path : FCutupPathList) {
    if (!path->IsSaved()) continue;
    // A file binds it to the parts of nest mode, which path-edit mode keeps unchanged; the reader binds it to their
    // copies again, and to no copy that has gone meanwhile.
    const std::array bound{path->GetEnds()[0].Position.FPart, path->GetEnds()[1].Position.FPart};
    const TScopeExit rebind([&path, &bound] {
      for (int end = 0; end < 2; ++end) path->SetNestPart(bound[end].Get(), end == 0);
    });
    for (int end = 0; end < 2; ++end) path->SetNestPart(path->NestModePart(end), end == 0);
    path->SaveToXmlNode(node.NodeNew(path->ClassName()));
  }
}

void TSpecialCutupManager::LoadFromXmlNode(TXmlNode node) {
  for (const TXmlNode element : node.Elements()) {
    auto path = CreateSpecialCutup(element.Name(), FParent);
    path->LoadFromXmlNode(element);
    Add(std::move(path));
  }
}

}  // namespace sheetnest

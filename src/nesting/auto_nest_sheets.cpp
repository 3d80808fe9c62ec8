// Turning the engine's layout into sheets of the document.

#include <set>
#include <unordered_set>

#include "coedge/auto_coedge_setter.h"
#include "coedge/check_coedge.h"
#include "model/groups/relation_copy.h"
#include "model/messages.h"
#include "nesting/auto_nest_engine.h"
#include "nesting/engine_adapters.h"
#include "nesting/sheet_merging.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/sorter.h"

namespace sheetnest {
namespace {

template <class List, class Source>
void AppendTo(List& list, const Source& items) {
  list.insert(list.end(), items.begin(), items.end());
}

TNestResultParam& ParamOf(const TWyxNestResult& sheet, TContinueNestDic& continue_nest_dic) {
  const auto found = continue_nest_dic.find(&sheet);
  if (found == continue_nest_dic.end()) throw EListError("Item not found");
  return found->second;
}

/// These lines were drawn around the parts as they lay before.
void ClearLooseLines(TWyxNestResult& sheet, TWyxShapeList& erased) {
  AppendTo(erased, sheet.ClearRemnant());
  AppendTo(erased, sheet.ClearCutUpLines());
  AppendTo(erased, sheet.ClearSplitLines());
}

void SortParts(TWyxNestResult& sheet) {
  const TScopedValue parts_keep_their_order(CADConfig().SortInsideParts, false);
  try {
    SortCutOrder(sheet.GetShapes(), sheet.GetHomeRef(), TSortKind::Grid);
  } catch (const std::exception&) {
    throw Exception(SSortError);
  }
}

}  // namespace

struct TAutoNestEngine::TTarget {
  /// Whether the part is still to be placed, and not by its co-edge group.
  [[nodiscard]] bool IsWaiting(const TNestedPartResultPtr& part) const {
    return part->IsNew() && Layout.GroupSet.QueryGroup(part) < 0 && !Placed.contains(part.get());
  }

  std::shared_ptr<TWyxNestedPart> Place(const TNestedPartResult& result) {
    TWyxNestPart& part = Cast<TWyxNestPart>(PartObjOf(*result.GetPart()));
    const double angle = result.GetRotation();
    auto placement = Sheet.PlacePart(part, angle, PlacementOffsetOf(part, angle, result.GetTranslation()));
    Placed.insert(&result);
    Changes.AddShapes.push_back(placement);
    return placement;
  }

  TNestedPlateResult& Layout;
  TWyxNestResult& Sheet;
  TNestResultParam& Param;
  TNestRunChanges& Changes;
  std::unordered_set<const TNestedPartResult*> Placed;
};

void TAutoNestEngine::GenerateResult(TNestResult& result, TNestRunChanges& changes,
                                     TContinueNestDic& continue_nest_dic) {
  MergeSameResult(result);
  SplitSameResult(result, FNestPlateList);
  for (const auto& layout : result.Sheets) {
    const auto* space = As<TWyxNestSpaceGon>(layout->Space);
    if (!space) continue;
    if (TWyxNestResult* reused = space->ResultObj(); reused && (FReNestSelect || !layout->IsNew())) {
      TTarget target{*layout, *reused, ParamOf(*reused, continue_nest_dic), changes};
      ClearLooseLines(*reused, changes.DeleteShapes);
      FillSheet(result, target);
      continue;
    }
    TWyxNestPlate& stock = Cast<TWyxNestPlate>(space->PlateObj());
    TWyxNestResult& sheet = NewSheet(*layout, stock);
    sheet.SetHomeRefType(FHomeRef);
    // A new sheet is reported as a whole, not shape by shape.
    TNestResultParam no_history(sheet);
    TNestRunChanges unreported;
    TTarget target{*layout, sheet, no_history, unreported};
    FillSheet(result, target);
    sheet.SetAmountArbitrarily(layout->Amount);
    // Each sheet that is cut to length is cut from a plate of the stock, which is then gone.
    if (sheet.GetPlate() != &stock) stock.UseUp(sheet.GetAmount());
    changes.NestDocResults.push_back(Share(sheet));
  }
}

void TAutoNestEngine::FillSheet(const TNestResult& result, TTarget& target) const {
  TCheckCoEdge(target.Layout).NewExecute();
  PlaceSavedGroups(result, target);
  PlaceCoedgeGroups(target);
  for (const TNestedPartResultPtr& part : target.Layout.PartResults) {
    if (target.IsWaiting(part)) target.Place(*part);
  }
  SortParts(target.Sheet);
}

void TAutoNestEngine::PlaceSavedGroups(const TNestResult& result, TTarget& target) const {
  std::set<int> met;
  for (const TNestedPartResultPtr& part : target.Layout.PartResults) {
    const int id = part->GroupId();
    if (id > TNestedPartResult::kFirstSavedGroup || !target.IsWaiting(part) || !met.insert(id).second) continue;
    const auto members = result.PartGroups.find(id);
    const auto engine_index = result.PartGroupIndex.find(id);
    if (members == result.PartGroups.end() || engine_index == result.PartGroupIndex.end()) continue;
    const auto index = FPartGroupdic.find(engine_index->second);
    if (index != FPartGroupdic.end()) RecoverPartsGroupPath(members->second, index->second, target);
  }
}

bool TAutoNestEngine::RecoverPartsGroupPath(const TNestedPartResults& members, int index, TTarget& target) const {
  if (index < 0 || index >= std::ssize(FPartGroupList)) return false;
  const TWyxNestPartsGroup& group = *FPartGroupList[index];
  const TWyxNestedGroup saved = group.GetPartsList();
  TWyxNestedGroup placed;
  bool mirrored = false;
  bool misordered = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!target.IsWaiting(members[i])) continue;
    TWyxNestedPart& placement = *placed.emplace_back(target.Place(*members[i]));
    if (i >= saved.size()) continue;
    placement.CopyPathOrderFrom(*saved[i]);
    saved[i]->CopyTechTo(placement, true);
    TWyxNestPart* saved_part = saved[i]->RefPart();
    if (placement.RefPart() == saved_part) continue;
    (placement.RefPart() == saved_part->DoMirror() ? mirrored : misordered) = true;
  }
  if (mirrored || misordered) {
    AppSys().ShowMsg(mirrored ? SuNestBasic0 : SuNestBasic1);
    return false;
  }
  if (placed.size() != saved.size() || members.size() != saved.size()) return false;
  if (group.IsCoedge()) {
    TCopyCoedgeRelation::MaintainOriCoedgeRelation(saved, placed, group.GetCoedgeRelationRecorder(),
                                                   target.Sheet.GetCoedgeRelation(), target.Sheet, false);
  }
  return true;
}

void TAutoNestEngine::PlaceCoedgeGroups(TTarget& target) {
  for (const TNestedPartResults& group : target.Layout.GroupSet.Groups()) {
    TAutoCoedgeSetter setter(target.Sheet, target.Param.FshapeDic, group);
    if (setter.IsOriNested()) {
      for (const auto& part : setter.GetDeleteShapes()) {
        target.Sheet.GetCoedgeRelation().AddOrReplace(*part, target.Param.FOriCoedgeRation.GetOriCoedgeRelation(*part));
      }
      continue;
    }
    for (const TWyxNestedGroup& parts : setter.GetCoedgeInfo()) target.Sheet.AddCoedgeParts(parts);
    setter.SetCoEdgeRelation(target.Param.FNewCoedgeRation);
    // The layout of another region of this sheet must not bring back the placements that have been replaced.
    for (const TNestedPartResultPtr& member : group) target.Param.FshapeDic.erase(member->GroupId());
    AppendTo(target.Changes.AddShapes, setter.GetResultshapes());
    AppendTo(target.Changes.DeleteShapes, setter.GetDeleteShapes());
    AppendTo(target.Changes.CodegeNodeList, setter.GetCoedgeNodeList());
    AppendTo(target.Changes.SingleShapes, setter.GetSingleShapes());
  }
}

}  // namespace sheetnest

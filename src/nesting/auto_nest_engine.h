#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/groups/parts_group.h"
#include "nesting/run_params.h"
#include "platform/engine/engine_result.h"
#include "platform/engine/nested_part_params.h"

namespace sheetnest {

class TNestStrategy;

/// What a run has done to the document, so that a host can show and undo it.
struct TNestRunChanges {
  std::vector<std::shared_ptr<TWyxNestResult>> NestDocResults;  ///< The new sheets.
  // These concern the sheets that were there before.
  TWyxShapeList AddShapes;
  TWyxShapeList DeleteShapes;
  std::vector<std::shared_ptr<TGsPartGroupNode>> CodegeNodeList;
  TWyxShapeList SingleShapes;  ///< Placed on their own, though the engine had them in a co-edge group.
};

/// One run of the nest engine on a document: it hands over the parts and spaces, and makes sheets of the layout.
class TAutoNestEngine {
 public:
  using TProc = std::function<void()>;
  /// Runs `job` on another thread and returns when that has ended. Until then `stop` may be called, from any thread,
  /// to end the job with the best layout so far.
  using TNewThreadJobProc = std::function<void(const TProc& job, const TProc& stop)>;
  /// The host's way to keep its progress view alive during a run; empty until it installs one.
  static TNewThreadJobProc NewThreadJobProc;

  /// Gives the parts that may be mirrored their twins, and takes `MirrorNest` from the others.
  TAutoNestEngine(TCADNestDocument& document, TNestSpaceList spaces, TNestPartList parts, const TCADNestParam& param,
                  TNestedPartParamList nested_part_params = {});

  /// The saved groups that take part, and for each position in `TNestedPartParamList::Groups` the index of its group.
  /// Without them, the members of a group come out as single parts.
  void SetNestPartGroupParam(std::vector<std::shared_ptr<TWyxNestPartsGroup>> groups, std::map<int, int> group_indices);
  /// In continue mode the parts go onto every sheet that a space wraps, whatever the engine says of it.
  void SetContinueMode(bool is_continue) { FReNestSelect = is_continue; }

  /// Call it once. `continue_nest_dic` must hold every sheet that a space wraps. With `refresh` the document reports
  /// progress, and the job runs through `NewThreadJobProc`. A job that fails gives `TResultStatus::Failed`; only a
  /// failure while the sheets are being made throws. Unless the status is OK the document gets no sheets. Sheets that no
  /// plate is left for add `TResultStatus::PartsLeft`.
  TAutoNestResultStatus Run(TNestRunChanges& changes, TContinueNestDic& continue_nest_dic, bool refresh);

  [[nodiscard]] TCADNestDocument& GetNestDoc() const { return FNestDoc; }
  /// The engine's line about the layout, after a run with progress or in quiet mode.
  [[nodiscard]] const std::string& GetResultInfo() const { return FResultInfo; }
  [[nodiscard]] const TNestSpaceList& GetRecommendPlates() const { return FRecommendPlates; }

  // The steps of a run.
  /// Answers the adapters that it has made for the twins.
  static TNestPartList SetMirrorNest(const TNestPartList& parts, bool allow_mirror);
  static void NewThreadJob(const TProc& job, const TProc& stop, bool refresh);
  /// Whether the layout places nothing that did not lie there before.
  [[nodiscard]] static bool CheckIsEmpty(const TNestResult& result);
  void GenerateResult(TNestResult& result, TNestRunChanges& changes, TContinueNestDic& continue_nest_dic);
  /// A plate of the length that the sheet uses and the margins of the old one, with one more in stock for each such
  /// sheet; never the old plate. Null when the old plate is no rectangle, when the sheet uses all of it or when the
  /// table is full. The stock of the old plate is the caller's to lower.
  TWyxNestPlate* GetNewPlate(const TNestedPlateResult& sheet, const TWyxNestPlate& old_plate);

 private:
  /// One sheet of the layout on its way into the document.
  struct TTarget;

  /// Null when the job has failed.
  [[nodiscard]] std::shared_ptr<TNestResult> RunJob(TNestStrategy& strategy, bool refresh);
  [[nodiscard]] TWyxNestResult& NewSheet(const TNestedPlateResult& layout, TWyxNestPlate& plate);
  void FillSheet(const TNestResult& result, TTarget& target) const;
  void PlaceSavedGroups(const TNestResult& result, TTarget& target) const;
  /// Places the members that are in no co-edge group, and gives them the saved order, relations and paths. False when
  /// the saved group is unknown, or when they are not its parts.
  bool RecoverPartsGroupPath(const TNestedPartResults& members, int index, TTarget& target) const;
  static void PlaceCoedgeGroups(TTarget& target);

  TCADNestDocument& FNestDoc;
  TNsParam FNestParam;
  TNestSpaceList FSpaceList;
  TNestPartList FPartList;
  TNestedPartParamList FNestedPartParams;
  std::string FResultInfo;
  bool FReNestSelect = false;
  std::vector<std::shared_ptr<TWyxNestPartsGroup>> FPartGroupList;
  std::map<int, int> FPartGroupdic;
  TCADNestPlateList FNestPlateList;
  TNestSpaceList FRecommendPlates;
  int FHomeRef;
};

}  // namespace sheetnest

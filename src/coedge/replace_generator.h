#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "coedge/influence_generator.h"
#include "containers/group_set.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/view.h"

namespace sheetnest {

/// The settings of the paths of new groups.
struct TCoedgeNoCmdParam {
  TCoedgePathType PathStyle = ctUnicursal;
  TCoedgeParam CoedgeParam;
};

/// The host's way of asking the user for those settings.
class ICoedgePathSettings : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{B89C7026-7ED7-4B38-8E37-FB105127CFAC}";

  virtual void AskPathSettings(TCADView* view, const std::string& mode, TCoedgeNoCmdParam& settings) = 0;
};

/// One part before and after a regrouping.
struct TChangePartNode {
  std::shared_ptr<TWyxNestedPart> Part;
  bool OriPosInvalid = false;
  bool NewPosInvalid = false;
  std::shared_ptr<TGsNode> OriNode;
  std::shared_ptr<TGsNode> NewNode;
};

/// For each replacement, the placement that it has replaced.
using TPartOriNodeDict = TOrderedMap<const TWyxNestedPart*, std::shared_ptr<TWyxNestedPart>>;

/// Forms the groups around parts that were replaced or moved by hand, and can take that back. The sheet, and whatever
/// else it is given by address, must outlive it.
class TReplaceNestPartGenerator {
 public:
  /// The view may be null.
  TReplaceNestPartGenerator(TWyxNestResult& sheet, TCADView* view) : FNestResult(sheet), FCADView(view) {}

  /// The gap that a changed part must keep from the parts outside its group.
  void SetGap(double gap) { FGap = gap; }
  /// Lets a replacement take the place in the cutting order of what it has replaced.
  void SetPartOriNode(const TPartOriNodeDict* replaced) { FPartOriNode = replaced; }
  /// With `SetPartOriNode`, orders parts by the nodes that they had before that generator's change.
  void SetCoedgeInfluenceGenerator(const TCoedgeInfluenceGenerator* generator) {
    FCoedgeInfluenceGenerator = generator;
  }
  /// The host is to be asked for the settings before the next path.
  [[nodiscard]] bool GetIsNeedCoedgeForm() const { return FIsNeedCoedgeForm; }
  void SetIsNeedCoedgeForm(bool needed) { FIsNeedCoedgeForm = needed; }
  [[nodiscard]] const TCoedgeNoCmdParam& GetCoedgeNoCmdParam() const { return FCoedgeNoCmdParam; }
  void SetCoedgeNoCmdParam(TCoedgeNoCmdParam settings) { FCoedgeNoCmdParam = std::move(settings); }

  /// Groups the changed parts, which lie on the sheet already, with all that they share edges with. Parts that overlap
  /// each other get no group; a group that collides with other parts or the margin is marked as lying where it may
  /// not. When a path cannot be made, its parts keep their nodes and marks and the error passes on.
  void AddGroup(const TWyxNestedGroup& changed);
  /// The parts that have ended where they may not lie.
  [[nodiscard]] TWyxNestedGroup GetErrorGroup() const { return FErrorGroup; }
  /// Some path has failed.
  [[nodiscard]] bool GetErrorPath() const { return FErrorBool; }

  /// Leaves the sheet's record of partners as it is.
  void Undo();
  void Redo();

 private:
  using TPartSet = TCollection<std::shared_ptr<TWyxNestedPart>>;

  [[nodiscard]] TGroupSet<std::shared_ptr<TWyxNestedPart>> FindClusters(const TWyxNestedGroup& changed);
  void Regroup(TWyxNestedGroup cluster, const TPartSet& changed);
  void SortByGsNode(TWyxNestedGroup& cluster) const;
  [[nodiscard]] TWyxNestedPart& ReplacedOrSelf(TWyxNestedPart& placement) const;
  [[nodiscard]] TWyxShapes CalcCoedgePath(const TWyxNestedGroup& group);

  TWyxNestResult& FNestResult;
  TCADView* FCADView;
  const TPartOriNodeDict* FPartOriNode = nullptr;
  const TCoedgeInfluenceGenerator* FCoedgeInfluenceGenerator = nullptr;
  /// The changes of one cluster are undone and redone as one.
  std::vector<std::vector<TChangePartNode>> FChangePratNodeList;
  TCoedgeRelationRecorder FNewCoedgeRelations;
  TWyxNestedGroup FErrorGroup;
  TCoedgeNoCmdParam FCoedgeNoCmdParam;
  double FGap = 0;
  bool FIsNeedCoedgeForm = true;
  bool FErrorBool = false;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>

#include "model/groups/part_group_node.h"

namespace sheetnest {

class TNestResultNestMemento;

/// Why the line of a special cut-up is not added to the cut-ups of path-edit mode by itself.
inline constexpr char kCutWithItsCutupMessage[] = "The line is cut with its special cut-up.";

using TWyxCutupGroup = TWyxShapeList;

/// The one node that cuts a whole sheet in path-edit mode: its parts and the cut-up lines between them.
/// Cut-ups that come or go here are mirrored into the sheet's memento, so that nest mode shows the same ones.
/// It stays live until it is retired, and cuts whatever of its sequence is live.
class TGsPartGroupInPathEditNode : public TGsPartGroupNode {
 public:
  /// `sequence` holds the parts and the cut-ups in the order in which they are cut.
  [[nodiscard]] static std::shared_ptr<TGsPartGroupInPathEditNode> CreateGroupNew(TWyxNestedGroup parts,
                                                                                  TWyxCutupGroup cutups,
                                                                                  TWyxShapeList sequence);
  /// The first live one of a cutting order, or null.
  [[nodiscard]] static TGsPartGroupInPathEditNode* GetPartGroupInPathEditNode(const TGsTopNode& top_node);

  [[nodiscard]] const TWyxCutupGroup& GetCutupGroup() const { return FCutupGroup; }
  [[nodiscard]] const TWyxShapeList& GetFTotalShapeList() const { return FTotalShapeList; }
  [[nodiscard]] TWyxNestResult* GetNestResult() const;
  void SetNestResult(TWyxNestResult* sheet);
  /// That of its sheet; null without one, and once the node is retired.
  [[nodiscard]] TNestResultNestMemento* GetNestMemento() const;
  /// Erases the node for good, as its sheet returns to nest mode.
  void Retire();

  /// With `first` each shape in turn goes to the head of the sequence, else to its end. Refuses them all, with an
  /// `EListError`, when one is the line of a special cut-up, or would not be restored on the sheet.
  void AddCutups(const TWyxShapeList& shapes, bool first);
  /// Keeps the curve of a special cut-up for nest mode and answers the clone that takes its place on the sheet; the
  /// caller erases the curve. Null without a memento.
  std::shared_ptr<TWyxShape> AddSpecialCutupPath(TWyxShape& shape);
  void RemoveCutup(TWyxShape& shape);
  /// Takes out the cut-ups before the first part and after the last. They stay live, each cut on its own.
  void RemoveCutupByPri();
  void ClearCutups();

  /// The common lines that the fit-precision correction added to the path.
  [[nodiscard]] const TWyxShapes& GetFitPrecisionShapes() const { return FFitPrecisionShapes; }
  /// Takes clones, which get the given document or, without one, the node's.
  void SetFitPrecisionPaths(const TWyxShapes* paths, TCADDocument* document = nullptr);

  [[nodiscard]] std::vector<TPoint2D> GetDrawIndexPoss() const override;
  [[nodiscard]] bool CanExport(int param) const override;
  /// False: it is saved with the memento.
  [[nodiscard]] bool CanSaveToFile() const override { return false; }
  void CheckErase() override;
  void ShapeRemoved(TWyxShape& shape) override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] TWyxShapeList GetPathSequence() const override;
  [[nodiscard]] bool CutsPartOfGroup() const override { return false; }
  void BuildPath(TWyxShapes& path) const override;

 private:
  /// Gives it a node of its own, so that it is cut whenever it is live.
  void LetGo(const std::shared_ptr<TWyxShape>& cutup) const;
  /// Takes it out of both lists and the memento.
  void DropCutup(std::shared_ptr<TWyxShape> cutup);

  TWyxCutupGroup FCutupGroup;
  TWyxShapeList FTotalShapeList;
  TWyxShapes FFitPrecisionShapes;
  TLink<TWyxNestResult> FNestResult;
  bool FRetired = false;
};

}  // namespace sheetnest

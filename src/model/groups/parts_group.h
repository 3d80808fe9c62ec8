#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/document/nest_table.h"
#include "model/groups/coedge_relation_recorder.h"
#include "model/groups/part_group_node.h"

namespace sheetnest {

/// An arrangement of placed parts, saved so that it can be placed again and cut the same way. It keeps copies of the
/// placements, which lie on no sheet, with their shared edges and the paths of their common-edge groups.
class TWyxNestPartsGroup : public TWyxNestEntity {
 public:
  void AfterConstruction() override;

  /// Fills an empty group with copies that are moved so that their box begins at the origin and then, with
  /// `turn_clockwise`, turned a quarter about it. Placements whose part is unknown are left out.
  void AddNestParts(const TWyxNestedGroup& placements, const TCoedgeRelationRecorder& relations, bool turn_clockwise);
  /// Replaces the paths that cut the group as a whole by copies of these.
  void CopyPaths(const TWyxShapes& paths);

  [[nodiscard]] const TNestedPartList& GetNestedParts() const { return FNestedParts; }
  [[nodiscard]] TWyxNestedGroup GetPartsList() const { return TWyxNestedGroup(FNestedParts); }
  /// The part of each copy, in their order.
  [[nodiscard]] std::vector<TWyxNestPart*> GetRefParts() const;
  /// The copies of the part and of its twin.
  [[nodiscard]] int GetNestPartCount(const TWyxNestPart& part) const;
  /// Each origin part once, with its `GetNestPartCount`.
  [[nodiscard]] std::vector<std::pair<TWyxNestPart*, int>> GetNestPartInfo() const;
  /// As itself, as its twin, or as a member of a group part.
  [[nodiscard]] bool IsContainPart(const TWyxNestPart& part) const;

  [[nodiscard]] const TCoedgeRelationRecorder& GetCoedgeRelationRecorder() const { return FCoedgeRelationRecorder; }
  [[nodiscard]] bool IsCoedge() const;
  [[nodiscard]] TWyxShapes& GetPaths() { return FPaths; }
  [[nodiscard]] const TWyxShapes& GetPaths() const { return FPaths; }
  /// The polygon of each stored path; empty without any.
  [[nodiscard]] TVHPolygonList GetShape() const;
  /// Whether it is cut as a whole: it has stored paths, or holds a group part.
  [[nodiscard]] bool IsEntirety() const;
  [[nodiscard]] bool IsSavePath() const { return FIsSavePath; }
  [[nodiscard]] std::string GetUUID() const;

  [[nodiscard]] int GetAmount() const override { return 0; }
  /// How many more groups the scarcest part allows; 0 for an empty group.
  [[nodiscard]] int GetAmountAvail() const override;
  /// That of its group part; 0 without one.
  [[nodiscard]] int GetAmountUsed() const override;
  /// The size of the arrangement, from the lower left corner of its shapes.
  [[nodiscard]] TRect2D GetBoundBox() const override;
  [[nodiscard]] TPoint2D GetExtMin() const override;
  /// The largest closed curve of the stored paths.
  [[nodiscard]] TWyxCurve* GetBound() const override;
  [[nodiscard]] std::string ToString(int info_type) const override;
  void SetDocument(TCADDocument* document) override;
  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  void CalcBounds(bool ignore_no_cut_port) const override;

 private:
  /// The copies that were read, by the handles that they had in the file.
  using TCopiesByHandle = std::unordered_map<int, std::shared_ptr<TWyxNestedPart>>;

  void ClearArrangement();
  void AddCopy(std::shared_ptr<TWyxNestedPart> copy);
  void AddNode(TWyxNestedGroup members);
  void AddCoedgeRelation(const TWyxNestedGroup& sources, const TWyxNestedGroup& copies,
                         const TCoedgeRelationRecorder& relations);
  [[nodiscard]] const TWyxNestPart* LastGroupPart() const;
  /// False when an entry names no part, which ends the load.
  bool LoadCopies(TXmlNode node, TCopiesByHandle& copies);
  void LoadCopyShapes(TXmlNode list, const TCopiesByHandle& copies);
  void LoadNode(TXmlNode element, const TCopiesByHandle& copies);
  void SaveCopies(TXmlNode node) const;

  TNestedPartList FNestedParts;
  /// The copies keep their parts alive.
  TOrderedMap<TWyxNestPart*, TWyxNestedGroup> FPartsInfoDic;
  TRect2D FBoundBox = TRect2D::AtPoint(Org2D);
  TCoedgeRelationRecorder FCoedgeRelationRecorder;
  std::vector<std::shared_ptr<TGsPartGroupNode>> FNodeList;
  TWyxShapes FPaths;
  mutable std::string FUUID;
  bool FIsSavePath = false;
};

/// The saved groups of a document.
class TWyxNestGroupTable : public TWyxNestTable {
 public:
  TWyxNestPartsGroup& AddGroup(const std::shared_ptr<TWyxNestPartsGroup>& group);
  /// Erased groups included.
  [[nodiscard]] TWyxNestPartsGroup& GetGroup(int index) const { return Cast<TWyxNestPartsGroup>(GetItem(index)); }
  /// The live groups that contain the part.
  [[nodiscard]] std::vector<TWyxNestPartsGroup*> CheckPartInGroup(const TWyxNestPart& part) const;
  /// Erases those groups and answers them.
  std::vector<TWyxNestPartsGroup*> ErasePartGroup(const TWyxNestPart& part);
};

}  // namespace sheetnest

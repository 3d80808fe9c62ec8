#pragma once

#include <memory>
#include <string>

#include "model/groups/nested_group.h"

namespace sheetnest {

class TWyxNestPartsGroup;

/// In path-edit mode, the one placement that stands for all members of a saved group that is cut as a whole.
/// It counts their parts and moves them, and the nest engine does not know it.
class TWyxNestedGroupParts : public TWyxNestedPart {
 public:
  [[nodiscard]] const TWyxNestedGroup& GetGroup() const { return FGroup; }
  /// Appends the members, and clones of their shapes to its own.
  void AddGroupData(const TWyxNestedGroup& group);
  /// From now on it stands for nothing, and no longer moves the former members.
  void ReleaseMembers();
  [[nodiscard]] TWyxNestPartsGroup* GetNestPartsGroup() const;
  void SetNestPartsGroup(TWyxNestPartsGroup* group);
  /// Says where the saved group lies, turned about the origin and then moved. The members stay where they are.
  void SetPotionInfo(TPoint2D translation, double rotation);
  [[nodiscard]] double PartArea() const;

  // Each looks in the document, and answers null when there is no such thing.
  [[nodiscard]] TWyxNestedPart* NestedPartByHandle(int handle) const;
  [[nodiscard]] TWyxNestPartsGroup* NestPartsGroupByHandle(int handle) const;

  /// That of its first member.
  [[nodiscard]] TWyxNestPart* RefPart() const override;
  /// That of all members together, so that wrapping them changes no count.
  [[nodiscard]] int GetPartCount() const override;
  void AddPartsToEngine() override {}
  void RemovePartsFromEngine() override {}
  [[nodiscard]] std::optional<TNestGeometricPack> NestGeometricPack() const override;
  // Each holds the members' shapes.
  [[nodiscard]] TWyxShapes& GetLabelShapes() override;
  [[nodiscard]] TWyxShapes& GetTextShapes() override;
  void ExportExtraShapesTo(TWyxShapes& paths) const override;
  void ExportOwnShapesTo(TWyxShapes& paths) override;
  [[nodiscard]] bool HitInShape(TPoint2D point) const override;
  /// Turns its own shapes around, and keeps them so whenever they are taken from the members again.
  void ReverseDir() override;
  [[nodiscard]] TVPolyline2D GetRealOutlineShape() const override;

  /// The saved group.
  [[nodiscard]] TWyxBlock* GetRefBlock() const override { return HeldBlock(); }
  [[nodiscard]] TVHPolygon GetShape() const override;
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void ExportPathTo(TWyxShapes& paths) override;
  void DrawFillPath(TGeoGeometry& geometry) const override;
  [[nodiscard]] int GetFillStyle() const override { return kSolidFillStyle; }
  [[nodiscard]] std::string ToString(int info_type) const override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TRect2D CalcBoundBox() const override;
  [[nodiscard]] std::vector<TWyxNestPart*> PartsToCount() const override;
  void MoveExtraShapes(const TMatrix2D& /*motion*/) override {}

 private:
  TWyxShapes& CollectExtraShapes(const std::string& name);
  void CopyShapesOfMembers();

  TWyxNestedGroup FGroup;
  bool FIsReversed = false;  ///< Its shapes run against those of the members.
};

}  // namespace sheetnest

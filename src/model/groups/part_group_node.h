#pragma once

#include <memory>

#include "model/groups/nested_group.h"
#include "platform/kernel/node.h"

namespace sheetnest {

class TWyxNestPartsGroup;

/// The step of a sheet's cutting order that cuts a group of parts along one path.
/// It is the node of each member, and is erased while any member is.
class TGsPartGroupNode : public TGsNode {
 public:
  [[nodiscard]] static std::shared_ptr<TGsPartGroupNode> CreateGroup(TWyxNestedGroup group);

  [[nodiscard]] const TWyxNestedGroup& GetGroup() const { return FGroup; }
  [[nodiscard]] int GetCommonType() const { return FGroup.GetType(); }

  /// The cutting path, worked out when there is none. The caller may edit it.
  [[nodiscard]] TWyxShapes& GetPath();
  [[nodiscard]] const TWyxShapes& GetConstPath();
  void CalcPath();
  /// With `is_ref` the path shares the live shapes, else it takes copies.
  void SetPath(const TWyxShapes& shapes, bool is_ref);
  /// Takes the paths of the saved group, turned and moved to where it is placed.
  void SetMostfluPath();
  void TranslatePaths(TPoint2D offset);
  void RefreshCutupPaths();
  /// The path holds the fit-precision correction already.
  [[nodiscard]] bool GetDoneFitPrecision() const { return FDoneFitPrecision; }
  void SetDoneFitPrecision(bool done) { FDoneFitPrecision = done; }

  /// The saved group that it stands for, or null, and where that is placed.
  [[nodiscard]] TWyxNestPartsGroup* GetNestPartsGroup() const { return FNestPartsGroup.Get(); }
  void SetNestPartsGroup(TWyxNestPartsGroup* group);
  [[nodiscard]] TPoint2D GetTranInfo() const { return FTranInfo; }
  void SetTranInfo(TPoint2D translation) { FTranInfo = translation; }
  [[nodiscard]] double GetRotation() const { return FRotation; }
  void SetRotation(double rotation) { FRotation = rotation; }

  [[nodiscard]] bool GetIsCommon() const override { return true; }
  [[nodiscard]] bool GetIsClosed() const override { return true; }
  [[nodiscard]] bool GetIsEntirety() const override;
  [[nodiscard]] TVHPolygon GetShape() const override;
  [[nodiscard]] TGeLoop GetOutline() const override;
  [[nodiscard]] double GetOutlineArea() const override;
  [[nodiscard]] TRect2D GetBoundbox() const override;
  [[nodiscard]] TPoint2D GetPathStart() const override;
  [[nodiscard]] TPoint2D GetPathEnd() const override;
  [[nodiscard]] TNearestCurve GetNearestCurve(TPoint2D point) override;
  [[nodiscard]] std::vector<TPoint2D> GetDrawIndexPoss() const override;
  void ReverseDir() override;
  void CopyShapesTo(TWyxShapes& shapes) const override;
  void ExportPathTo(TWyxShapes& paths, bool is_ori_shape) override;
  [[nodiscard]] bool CanExport(int param) const override;
  [[nodiscard]] bool CanSaveToFile() const override;
  void Changed() override;
  void CheckErase() override;
  void ShapeRemoved(TWyxShape& shape) override;
  void SetSelected(bool selected) override;
  void SetDocument(TCADDocument* document) override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  /// Becomes the node of each member.
  void TakeGroup(TWyxNestedGroup group);

 private:
  TWyxNestedGroup FGroup;
  TWyxShapes FPath;
  TLink<TWyxNestPartsGroup> FNestPartsGroup;
  TPoint2D FTranInfo;
  double FRotation = 0;
  bool FDoneFitPrecision = false;
};

}  // namespace sheetnest

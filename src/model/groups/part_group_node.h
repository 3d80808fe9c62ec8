#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/groups/nested_group.h"
#include "model/paths/plate_side_split.h"
#include "platform/kernel/node.h"

namespace sheetnest {

class TWyxNestPartsGroup;

/// The step of a sheet's cutting order that cuts a group of parts along one path.
/// It is the node of each member. While some members are erased, or cut by other nodes, it cuts the rest along a path
/// worked out for them alone, as a file that lacks the others would; it is erased while it cuts none of them.
///
/// When all members have been moved alike, the path and the place of the saved group follow as they are next read.
/// When the members have moved apart, or one has left or got another drawing, the path is worked out anew.
class TGsPartGroupNode : public TGsNode {
 public:
  [[nodiscard]] static std::shared_ptr<TGsPartGroupNode> CreateGroup(TWyxNestedGroup group);

  [[nodiscard]] const TWyxNestedGroup& GetGroup() const { return FGroup; }
  [[nodiscard]] int GetCommonType() const { return FGroup.GetType(); }

  /// The cutting path, worked out when there is none. The caller may edit it, so from then on it is kept when a
  /// member's technology changes.
  [[nodiscard]] TWyxShapes& GetPath();
  [[nodiscard]] const TWyxShapes& GetConstPath();
  void CalcPath();
  /// With `is_ref` the path shares the live shapes, else it takes copies.
  void SetPath(const TWyxShapes& shapes, bool is_ref);
  /// Takes the paths of the saved group, turned and moved to where it is placed.
  void SetMostfluPath();
  /// Moves the path. Moving the members by the same offset, just before or after, does not move it a second time. A
  /// worked-out path stays one, so that what is cut after the move does not hang on whether it was read before.
  void TranslatePaths(TPoint2D offset);
  void RefreshCutupPaths();
  /// A member, or a line of its sequence, tells of each of its changes.
  void MemberChanged();
  /// The path holds the fit-precision correction already.
  [[nodiscard]] bool GetDoneFitPrecision() const;
  void SetDoneFitPrecision(bool done);

  /// The saved group that it stands for, or null, and where that is placed.
  [[nodiscard]] TWyxNestPartsGroup* GetNestPartsGroup() const { return FNestPartsGroup.Get(); }
  void SetNestPartsGroup(TWyxNestPartsGroup* group);
  [[nodiscard]] TPoint2D GetTranInfo() const;
  void SetTranInfo(TPoint2D translation);
  [[nodiscard]] double GetRotation() const;
  void SetRotation(double rotation);
  /// The saved group of its document with that handle, or null.
  [[nodiscard]] TWyxNestPartsGroup* NestPartsGroupByHandle(int handle) const;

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
  /// Becomes the node of a shape, and erases the one that it had of its own.
  void TakeOver(TWyxShape& shape);
  /// Appends the path that the node has when none was set.
  virtual void BuildPath(TWyxShapes& path) const;
  /// For a node whose parts and lines come and go singly: those that its path must cut now, in order.
  [[nodiscard]] virtual TWyxShapeList GetPathSequence() const { return {}; }
  /// Whether it cuts some of its members and not others, along the path of those alone. A node whose path follows
  /// its sequence answers false.
  [[nodiscard]] virtual bool CutsPartOfGroup() const;
  /// Lets the path be worked out anew. One that somebody has set or edited stays if it still fits when it is next read.
  void SequenceChanged();
  /// Takes the path to fit the members and the sequence as they are now.
  void AnchorPath() const;
  /// The shape of its cutting order's list with that handle, or null.
  [[nodiscard]] TWyxShape* ShapeByHandle(int handle) const;

 private:
  /// How a member lay, and what it was, when the path last fitted it.
  struct TAnchor {
    TMatrix2D Placement;
    TLink<TWyxBlock> Block;
    std::int64_t BlockChanges = 0;
  };
  /// An entry of the sequence when the path last fitted it; for a line, with its ends.
  struct TSequenceAnchor {
    TLink<TWyxShape> Shape;
    TLine2D Ends;
  };
  struct TExportCache {
    TWyxShapes Shapes;
    TPlateSideState State;
    bool FitPrecision = false;
    double PrecisionTol = 0;
  };

  /// Live, and cut by this node.
  [[nodiscard]] bool Cuts(const TWyxNestedPart& member) const;
  [[nodiscard]] TWyxNestedGroup GetCutMembers() const;
  [[nodiscard]] const TWyxShapes& PathOfCutMembers();
  /// False when a handle names no placement.
  [[nodiscard]] bool LoadMembers(TXmlNode node);
  void FollowMembers() const;
  [[nodiscard]] std::optional<TMatrix2D> CommonMotion() const;
  [[nodiscard]] bool SequenceFollows(const TMatrix2D& motion) const;
  void MovePath(const TMatrix2D& motion) const;
  void DropPath() const;
  void ReplacePath(TWyxShapes path, bool is_edited);
  /// A path worked out without some members, while all of them are there again.
  [[nodiscard]] bool IsPathShortOfMembers() const;
  void PathChanged();
  [[nodiscard]] TWyxNestResult* GetSheet() const;
  [[nodiscard]] const TWyxShapes& PathWithCutups();
  [[nodiscard]] const TWyxShapes& SplitPath(const TWyxShapes& source);

  TWyxNestedGroup FGroup;
  TLink<TWyxNestPartsGroup> FNestPartsGroup;
  std::size_t FCutHint = 0;  ///< Where a member that it cuts was last found.
  // These follow the members when they are read.
  mutable TWyxShapes FPath;
  mutable TPoint2D FTranInfo;
  mutable double FRotation = 0;
  mutable bool FDoneFitPrecision = false;
  mutable bool FPathIsEdited = false;
  /// Worked out while some members were erased, which it then cuts as if they touched nothing.
  mutable bool FPathLacksMembers = false;
  mutable std::vector<TAnchor> FAnchors;
  mutable std::vector<TSequenceAnchor> FSequenceAnchors;
  mutable TPoint2D FPathLead;  ///< How far `TranslatePaths` has taken the path ahead of the anchors.
  mutable bool FMembersChanged = false;
  std::optional<TWyxShapes> FCutMembersPath;
  std::optional<TWyxShapes> FSpecialCutupPaths;
  std::optional<TExportCache> FExportPathShapes;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "containers/collection.h"
#include "containers/rtree.h"
#include "cutups/special_cutup_path.h"

namespace sheetnest {

using TSpecialCutupPaths = std::vector<TSpecialCutupPath*>;

/// Owns the special cut-ups of a sheet, keeps them in step with its parts and its edit mode, and joins them into the
/// paths that the parts export. An erased cut-up stays, so that it can be restored.
class TSpecialCutupManager {
 public:
  explicit TSpecialCutupManager(TWyxNestResult& parent) : FParent(&parent) {}

  /// Answers the index that it gets.
  int Add(std::unique_ptr<TSpecialCutupPath> path);
  TSpecialCutupPath& AddSpecialCutupPath(const TNewSpecialCutup& generator);
  /// Files a cut-up under the parts that it has been bound to since. False for one that is not here.
  bool SetPathDic(const TSpecialCutupPath& path);
  /// Forgets all, and leaves their lines to the sheet.
  void Clear();

  /// Throws `EListError` for a bad index.
  [[nodiscard]] TSpecialCutupPath& GetCutupPath(int index) const;
  /// Those that are not erased, in the order in which they came.
  [[nodiscard]] TSpecialCutupPaths GetAllSpecialCutupPaths() const;
  [[nodiscard]] TSpecialCutupPaths GetAllPathsWithErased() const;
  /// Whether the part has or had a cut-up.
  [[nodiscard]] bool CheckPath(const TWyxInsert& part) const { return FPathDic.contains(&part); }
  /// Whether the shape is the line of a cut-up that is not erased.
  [[nodiscard]] bool CheckCutupPath(const TWyxShape& shape) const;
  /// Whether the shape is the line of a cut-up that `IsSaved`.
  [[nodiscard]] bool IsSavedCutupLine(const TWyxShape& shape) const;
  /// Hands the line to the cut-up that was read without it. Answers the curve that this had, or null.
  std::shared_ptr<TWyxCurve> SetCutupLine(TWyxCurve& line);

  /// Erases the borrow-edge cut-ups, or all others, and answers them.
  TSpecialCutupPaths EraseAll(bool selected_only, bool borrow_edge);
  /// Erases those that have lost a part, and answers them.
  TSpecialCutupPaths EraseCutupPath();
  // Nothing for a cut-up that is not here.
  void EraseOnePath(TSpecialCutupPath& path);
  void RestoreOnePath(TSpecialCutupPath& path);

  /// Recalculates the part's cut-ups.
  void ChangePath(const TWyxInsert& part);
  /// Recalculates those of them whose parts have changed places in the cutting order, of which nobody is told. To be
  /// called before a cached export of the part is used.
  void FollowCutOrder(const TWyxInsert& part);
  // The sheet tells of its shapes.
  void ShapeChanged(TWyxShape& shape, TShapeChange change);
  void ShapeCameOrWent(TWyxShape& shape);
  /// Ends a switch of the sheet's mode, whose memento must still be there: binds the cut-ups to the parts of that mode.
  void SetInPathEdit(bool in_path_edit);

  /// What is cut for the shapes, in order, with the parts' cut-ups joined into the contours that they meet.
  /// The other shapes are held as they are.
  [[nodiscard]] TWyxShapes ConnectShapes(const TWyxShapes& shapes, std::span<const TWyxInsert* const> parts);
  [[nodiscard]] TWyxShapes ConnectShapes(const TWyxShapes& shapes, const TWyxInsert& part);
  /// A path of the whole sheet in path-edit mode, with each line of a cut-up once and none of those that are gone.
  [[nodiscard]] TWyxShapes WithPathEditLines(const TWyxShapes& path) const;

  /// Writes those that `IsSaved`.
  void SaveToXmlNode(TXmlNode node) const;
  /// Adds to those that are here.
  void LoadFromXmlNode(TXmlNode node);

 private:
  [[nodiscard]] bool IsSwitchingMode() const;
  void QueuePathsOf(const TWyxShape& part);
  void QueuePathsNear(const TRect2D& box);
  void QueuePathsWithLine(const TWyxShape& line);
  void Reindex(TWyxShape& shape, bool wake_neighbours);
  void RecalculateQueued();

  TWyxNestResult* FParent;
  std::vector<std::unique_ptr<TSpecialCutupPath>> FCutupPathList;
  // Cut-ups are named by their places in the list.
  std::unordered_map<const TSpecialCutupPath*, int> FIndexOf;
  std::unordered_map<const TWyxShape*, TCollection<int>> FPathDic;
  TRTree<int> FReaches;
  TCollection<int> FQueue;
  std::shared_ptr<TCutupObstacles> FObstacles;  ///< Kept from the first cut-up on.
  TLink<TGsPartGroupInPathEditNode> FPathEditNode;
  bool FInPathEdit = false;
  bool FRecalculating = false;
};

}  // namespace sheetnest

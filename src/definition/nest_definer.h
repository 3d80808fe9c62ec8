#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "definition/view_group.h"

namespace sheetnest {

/// What stands for an insert while shapes are grouped.
enum class TInsertDegradeType { Exploded = 0, StartPoint = 1, BoundBox = 2 };

/// Decides which loose shapes belong together: an outer contour with everything inside it. One definer serves one job,
/// since each run adds to the groups of the runs before. Nothing is raised for a faulty drawing.
class TNestDefiner {
 public:
  virtual ~TNestDefiner() = default;

  // These two leave only the top-level groups, the largest first. Erased shapes are passed over.
  void AutoGroup(const TWyxShapes& shapes);
  void AutoGroup(TWyxShape& shape);
  /// The shapes of every group, legal or not; groups and shapes come last first.
  [[nodiscard]] std::vector<TWyxShapeList> AutoGroup(const TWyxShapeList& shapes, TInsertDegradeType inserts);
  /// Gives each legal group of several shapes a block and an insert, keeps only those groups, and reports on every
  /// group through the host. `taken` receives the shapes that went into blocks and the lone texts that the settings
  /// drop, `faulty` the shapes of the illegal groups.
  void AutoGroup(const TWyxShapeList& shapes, TWyxShapeList& taken, TWyxShapeList& faulty);
  /// Groups as above, adds the blocks to the document, and puts their inserts into the list in place of the taken and
  /// the faulty shapes. The drawing keeps its shapes.
  void ReplaceGroup(TWyxShapeList& shapes, TCADDocument& document);
  /// The run itself. Groups that were folded into another one stay in the list, without members.
  void DoAutoGroup(const TWyxShapeList& shapes);

  /// The order of the groups: -1 when `a` is the larger.
  [[nodiscard]] static int CompareByArea(const TViewGroup& a, const TViewGroup& b);
  [[nodiscard]] const TViewGroups& GetGroups() const { return FGroups; }
  [[nodiscard]] TInsertDegradeType GetInsertDegradeType() const { return FInsertDegradeType; }
  void SetInsertDegradeType(TInsertDegradeType type) { FInsertDegradeType = type; }

 protected:
  /// Whether groups are judged as parts rather than as plates.
  [[nodiscard]] virtual bool DefinesParts() const { return false; }

 private:
  void KeepFilledGroups();
  static void SortByArea(TViewGroups& groups);
  void NestGroups(TViewGroups& groups) const;
  void FoldGroups(const std::vector<TViewShape*>& outlines) const;

  TInsertDegradeType FInsertDegradeType = TInsertDegradeType::Exploded;
  std::deque<TViewShape> FShapes;
  TViewGroups FGroups;
};

class TPlateDefiner : public TNestDefiner {
 public:
  /// The polygon of the largest group, less every opening in it and less all that sampling has added along curved
  /// edges: nothing in it lies outside the drawn plate. Empty when the shapes form no group.
  [[nodiscard]] static TVHPolygon UsablePolygon(const TWyxShapes& shapes);
};

}  // namespace sheetnest

#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/sheets/nested_part.h"

namespace sheetnest {

/// The type of a group of round parts that touch; every other group has type 0.
inline constexpr int kCircleGroup = 1;

/// A turn about the origin, followed by a move.
struct TGroupTransform {
  double Radian = 0;
  TPoint2D Trans;
};

/// Placed parts in an order, usually those that are cut together along shared edges.
class TWyxNestedGroup : public TNestedPartList {
 public:
  explicit TWyxNestedGroup(int type = 0) : FType(type) {}
  explicit TWyxNestedGroup(TNestedPartList parts, int type = 0) : TNestedPartList(std::move(parts)), FType(type) {}

  [[nodiscard]] int GetType() const { return FType; }
  /// -1 for a part that is no member.
  [[nodiscard]] int IndexOf(const TWyxShape* part) const;
  [[nodiscard]] bool Contains(const TWyxShape* part) const { return IndexOf(part) >= 0; }
  [[nodiscard]] TWyxShapeList ToShapeList() const { return {begin(), end()}; }

  void SetSelected(bool selected) const;
  // Each is true when it holds for any member.
  [[nodiscard]] bool PosInvalid() const;
  [[nodiscard]] bool HasCompensation() const;
  [[nodiscard]] bool OutlineHasCompensation() const;
  /// What carries the other group onto this one; nothing when they are not the same arrangement.
  [[nodiscard]] std::optional<TGroupTransform> IsSameAs(const TWyxNestedGroup& other) const;

  /// Around the live members; invalid when there are none.
  [[nodiscard]] TRect2D GetBoundBox() const;
  /// Around all of every member, erased ones too.
  [[nodiscard]] TRect2D GetBoxOfMembers() const;
  /// The loop around the members, worked out on first use and kept until they move or change.
  [[nodiscard]] TGeLoop GetOutline() const;
  void CalcOutlineLoop() const;

 private:
  int FType;
  mutable std::optional<TGeLoop> FOutlineLoop;
  mutable std::vector<std::pair<std::int64_t, std::int64_t>> FOutlineStamps;  ///< Each member's id and change count.
};

/// Sorts the group into the order of the reference, which must hold all its members.
void MaintainOrder(TWyxNestedGroup& group, const TWyxNestedGroup& reference);

}  // namespace sheetnest

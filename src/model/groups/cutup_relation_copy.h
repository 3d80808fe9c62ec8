#pragma once

#include <memory>
#include <unordered_map>

#include "model/groups/nested_group.h"

namespace sheetnest {

class TSpecialCutupPath;
class TWyxNestResult;

/// Copies the special cut-ups of one arrangement onto an identical one that lies on `sheet`. `originals` and `copies`
/// correspond by position; lists of unequal length throw `EListError`.
struct TCopySpecialCutupRelation {
  using TShapeDic = std::unordered_map<const TWyxShape*, std::shared_ptr<TWyxShape>>;

  /// Those between two of the parts. With `update_points` they are carried to where the copies lie, which leaves out
  /// the virtual ones; without it the copies must lie as the originals do.
  static void CopySpecialCutup(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies, TWyxNestResult& sheet,
                               bool update_points);
  /// For a copy of a whole sheet: also those to the plate, and erased ones, all where they lie. `shapes` tells which
  /// of the sheet's lines are the copies of theirs.
  static void CopySpecialCutupWithNspf(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                                       TWyxNestResult& sheet, const TShapeDic& shapes);
  /// What carries a cut-up's part onto that of its copy.
  [[nodiscard]] static TMatrix2D Gettransform(const TSpecialCutupPath& original, const TSpecialCutupPath& copy);
};

}  // namespace sheetnest

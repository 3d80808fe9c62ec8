#pragma once

#include <optional>
#include <vector>

#include "containers/rtree.h"
#include "model/sheets/nested_part.h"

namespace sheetnest {

/// Snaps parts that are being dragged so that one of their arcs lies on an arc of a placed part.
class TArcCoedgeAttacher {
 public:
  /// A bevel part adds nothing.
  void AddNestedPart(const TWyxNestedPart& placement);
  /// The moving parts, with the pack turned about the origin and then moved. A part that is closed to common edges
  /// adds nothing.
  void AddActPart(const TNestGeometricPack& parts, double radian, TPoint2D trans);
  void ClearActParts() { FActArcs.clear(); }

  /// The shortest shift, of `attach_radius` at most, to add to `trans` so that a moving arc and a placed one that runs
  /// the other way share `min_coedge_len` of their circle; nothing when there is none.
  [[nodiscard]] std::optional<TPoint2D> TryAttach(TPoint2D trans, double attach_radius, double min_coedge_len) const;

 private:
  // The trees hold positions in `FPasArcs`, under the centres.
  std::vector<TArc2D> FPasArcs;
  TRTree<int> FPasCwArcRTree;
  TRTree<int> FPasCcwArcRTree;
  std::vector<TArc2D> FActArcs;
};

}  // namespace sheetnest

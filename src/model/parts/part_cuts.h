#pragma once

#include <optional>
#include <vector>

#include "containers/rtree.h"
#include "platform/kernel/block.h"

namespace sheetnest {

/// Every stroke by which a part is cut, compensation and corner rings included and leads left out. It answers where
/// another part would be damaged or would lie on this one's material, whatever the drawing's marks claim.
class TPartCuts {
 public:
  /// The part must not change while this object is used.
  explicit TPartCuts(const TWyxBlock& part);

  /// A counter-clockwise loop around the outline and the strokes that leave it; nothing when none does.
  [[nodiscard]] std::optional<TVPolyline2D> EnlargeOutline(const TGeLoop& outline) const;
  /// Whether the hole lies inside the outline and inside no other closed cut, and nothing is cut within it.
  [[nodiscard]] bool IsFreeHole(const TWyxCurve& hole) const;

 private:
  struct TCut {
    const TWyxShape* Shape = nullptr;  ///< Whose contour this is; null for a ring.
    TLABPolyline Path;
    bool OnOutline = false;
  };

  void AddShape(const TWyxShape& shape, bool on_outline);
  /// Whether some of the path lies clearly on that side of the drawn outer contour.
  [[nodiscard]] bool ReachesSideOfContour(const TLABPolyline& path, TPointRelation side) const;

  std::vector<TCut> FCuts;
  TRTree<int> FCutIndex;
  TGeLoop FContour;
  TRTree<int> FContourIndex;
};

}  // namespace sheetnest

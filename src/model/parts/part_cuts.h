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
  /// `contour` is the part's outer contour. The part must not change while this object is used.
  TPartCuts(const TWyxBlock& part, const TWyxCurve& contour);

  /// A counter-clockwise loop around the outline and the strokes that leave it; nothing when none does.
  [[nodiscard]] std::optional<TVPolyline2D> EnlargeOutline(const TGeLoop& outline) const;
  /// Whether the hole lies inside the outline and inside no other closed cut, and nothing is cut within it.
  [[nodiscard]] bool IsFreeHole(const TWyxCurve& hole) const;

 private:
  /// A loop whose edges are indexed, since every stroke of a part is held against its outline.
  class TIndexedLoop {
   public:
    explicit TIndexedLoop(const TGeLoop& loop);
    /// Whether some of the path lies clearly on that side.
    [[nodiscard]] bool IsReachedOn(TPointRelation side, const TLABPolyline& path) const;

   private:
    [[nodiscard]] bool IsReachedOn(TPointRelation side, const TLABSegline& segment) const;
    [[nodiscard]] TPointRelation SideOf(TPoint2D point) const;
    /// Whether the segment is one of the loop's own, run either way: it then lies on the loop.
    [[nodiscard]] bool IsOwnSegment(const TLABSegline& segment) const;

    TGeLoop FLoop;
    TRTree<int> FSegments;  ///< Of the loop's own segments, by their boxes.
    TVPolyline2D FPoints;
    TRect2D FBox;
    TRTree<int> FEdges;  ///< Of the sampled edges.
  };

  struct TCut {
    const TWyxShape* Shape = nullptr;  ///< Whose contour this is; null for a ring.
    TLABPolyline Path;
    bool OnOutline = false;
    mutable std::optional<TIndexedLoop> Indexed;  ///< Made when a closed cut is first asked what lies in it.
  };

  void AddShape(const TWyxShape& shape, bool on_outline);
  [[nodiscard]] static bool Encloses(const TCut& cut, const TGeLoop& loop);

  std::vector<TCut> FCuts;
  TRTree<int> FCutIndex;
  TIndexedLoop FContour;
};

}  // namespace sheetnest

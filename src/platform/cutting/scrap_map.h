#pragma once

#include <vector>

#include "containers/rtree.h"
#include "platform/cutting/group_cuts.h"

namespace sheetnest {

/// Knows where the parts of a group leave scrap, and keeps leads and rings in it.
class TScrapMap {
 public:
  explicit TScrapMap(const TGroupCuts& cuts);

  /// Changes what would run into a part. The lead-in is moved to one of `other_starts`, which are parameters, or made
  /// a straight one, or shortened; failing that it is dropped, as are the other leads and the rings.
  void FitLeads(TWyxCurve& curve, const std::vector<double>& other_starts) const;

 private:
  struct TBorder {
    TLABPolyline Path;
    bool IsLoop = false;
    bool IsFill = false;
    double Area = 0;
  };
  /// Which leads of a curve leave the scrap.
  struct TTrespass {
    bool AtStart = false;
    bool AtEnd = false;
    std::vector<TPoint2D> Landings;  ///< Of every such lead-in.
  };

  void AddBorder(TLABPolyline path, bool is_fill);
  [[nodiscard]] bool IsScrap(TPoint2D point) const;
  /// The stroke ends on a contour.
  [[nodiscard]] bool StaysInScrap(const TLABSegline& stroke) const;
  [[nodiscard]] TTrespass FindTrespass(const TWyxCurve& curve) const;
  void FitLeadIn(TWyxCurve& curve, const std::vector<double>& other_starts) const;
  [[nodiscard]] bool RingsFit(const TWyxCurve& curve) const;

  std::vector<TBorder> FBorders;
  TRTree<int> FIndex;
};

/// Takes the lead-in, the lead-out and the lead-ins of the micro-joints off the curve.
void RemoveLeads(TWyxCurve& curve);

}  // namespace sheetnest

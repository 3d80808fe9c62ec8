#pragma once

#include <optional>
#include <vector>

#include "model/parts/part_holes.h"

namespace sheetnest {

/// The views of one state of a part's geometry, each worked out when it is first asked for. `TWyxNestPart` says what
/// they hold, and drops this object when the geometry changes.
class TPartViews {
 public:
  explicit TPartViews(const TWyxNestPart& part) : FPart(part) {}

  [[nodiscard]] const TLABHPolygonList& OriShape();
  [[nodiscard]] const TVHPolygonList& AccuratePolygons();
  [[nodiscard]] const TVHPolygonList& AccuratePolygonsWithCutup();
  [[nodiscard]] const TVHPolygonList& EngineShape();
  [[nodiscard]] const TVHPolygonList& PreciseShape();
  void RotateEngineShape(double radian);

  [[nodiscard]] double OuterArea();
  /// Of the holes that are at least that wide or that high.
  [[nodiscard]] double HoleArea(double least_size);

 private:
  /// What other parts must keep out of, and where they may lie inside it.
  struct TFootprint {
    std::optional<TGeLoop> Outline;
    bool FollowsContour = true;  ///< False when the outline is a loop around more than the outer contour.
    std::vector<TShapeLoop> FreeHoles;
  };

  [[nodiscard]] const TFootprint& Footprint();
  [[nodiscard]] TFootprint CalcFootprint() const;
  [[nodiscard]] TVHPolygonList CalcAccuratePolygons(bool exclude_cutup) const;
  [[nodiscard]] TVHPolygon CalcEnginePolygon();
  void ReCalcPolygonsBySimplifyAcc(double accuracy);

  const TWyxNestPart& FPart;
  std::optional<TFootprint> FFootprint;
  // An empty list is one that has not been worked out.
  TLABHPolygonList FOriLABHPolygons;
  TVHPolygonList FNewAccuratePolygons;
  TVHPolygonList FPolygonsWithCutup;
  TVHPolygonList FPrecisePolygons;
  TVHPolygonList FUnsimplifiedPolygons;
  TVHPolygonList FPolygons;
  double FSimplifiedAt = 0;
};

}  // namespace sheetnest

#pragma once

#include <vector>

#include "platform/cutting/cluster_walk.h"
#include "platform/cutting/coedge_param.h"
#include "platform/cutting/scrap_map.h"

namespace sheetnest {

/// Turns the strokes of a walk into curves with the technology of the contours that they follow. An edge has the
/// micro-joints of all its sides.
class TStrokeBuilder {
 public:
  TStrokeBuilder(const TCutGraph& graph, const TCoedgeParam& param);

  /// For each of a cluster's strokes, which are in cutting order, its curves: one, unless the settings of the machine
  /// change on its way.
  [[nodiscard]] std::vector<TWyxShapeList> Build(const TWalkStrokes& strokes);

 private:
  /// A step, less what is left out at its two ends.
  struct TLeg {
    TWalkStep Step;
    double SkipStart = 0;
    double SkipEnd = 0;
  };
  using TLegs = std::vector<TLeg>;
  /// A micro-joint, in lengths from the start of a leg or a curve.
  struct TBridge {
    double From = 0;
    double To = 0;
    const TWyxMicroConnect* Joint = nullptr;
  };

  [[nodiscard]] const TWyxCurve& CurveOf(const TLeg& leg) const { return *FGraph.ContourOf(leg.Step.Side).Cut; }
  [[nodiscard]] bool IsWholeContour(const TLegs& legs) const;
  void AddOvercuts(std::vector<TLegs>& runs) const;
  [[nodiscard]] TLABPolyline PathOf(const TLeg& leg) const;
  [[nodiscard]] std::vector<TBridge> BridgesOf(const TLeg& leg) const;
  [[nodiscard]] std::shared_ptr<TWyxCurve> JoinedCurve(const TLegs& legs) const;
  void AddMicroJoints(const TLegs& legs, TWyxCurve& curve) const;
  [[nodiscard]] std::vector<double> FreeStarts(const TLegs& legs) const;
  void NoteKerf(const TLegs& legs);
  [[nodiscard]] std::shared_ptr<TWyxCurve> BuildCurve(const TLegs& legs);

  const TCutGraph& FGraph;
  const TCoedgeParam& FParam;
  TScrapMap FScrap;
  /// Of each contour. One that runs over the seam of a closed contour is listed on both sides of it.
  std::vector<std::vector<TBridge>> FBridges;
  std::vector<bool> FNodeIsInKerf;
};

}  // namespace sheetnest

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry/polygon.h"

namespace sheetnest {

/// How the parts of a group are ordered.
struct TSortParams {
  bool SpreadHeat = false;  ///< Two neighbours are not cut one after the other where that can be avoided.
  bool AlongRows = false;   ///< Bands of parts, and the rungs of a ladder or wave, run along x, not along y.

  void SetDefault() { *this = {}; }
  void SetHeatParam() { SpreadHeat = true; }
  void SortParamRotateCCW90() { AlongRows = !AlongRows; }
};
using TSortParam = TSortParams;

/// The settings of a group's cutting path. Those about order move only the parts that share an edge.
struct TCoedgeParam {
  bool CheckPath = false;  ///< The path is verified after it is made.
  bool MainAfter = false;  ///< The group's outer boundary is cut last.
  bool UseOvercut = false;
  /// How far a stroke runs on into an edge on which a later stroke begins or ends. That one is shorter by as much, so
  /// it meets the kerf away from the corner of a finished part.
  double OvercutLength = 0;
  bool ReverseOrder = false;
  bool DropLeads = false;  ///< Contours that share an edge are cut without leads.
  TPoint2D HomePoint;
  bool UseHomePoint = false;  ///< Parts are taken in bands that move away from `HomePoint`, not in the given order.
  bool EdgeFirst = false;     ///< Parts within `EdgeFirstDistance` of `PlateOutline` are cut first.
  double EdgeFirstDistance = 0;
  TVPolyline2D PlateOutline;
  TSortParams Sort;

  [[nodiscard]] static TCoedgeParam CreateEmpty() { return {}; }
  /// Takes what the host has stored in that settings section for those path styles, under keys like "Single.MainAfter".
  void ReadParamsFromReg(std::string_view section, const std::vector<std::string>& keys);
};

}  // namespace sheetnest

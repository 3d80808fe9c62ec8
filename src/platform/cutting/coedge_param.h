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
  bool AlongRows = false;   ///< Bands run along x, not along y.

  void SetDefault() { *this = {}; }
  void SetHeatParam() { SpreadHeat = true; }
  void SortParamRotateCCW90() { AlongRows = !AlongRows; }
};
using TSortParam = TSortParams;

/// The settings of a group's cutting path.
struct TCoedgeParam {
  bool CheckPath = false;  ///< The path is verified after it is made.
  bool MainAfter = false;  ///< The group's outer boundary is cut last.
  bool UseOvercut = false;
  double OvercutLength = 0;  ///< How far a stroke runs on into the next shared edge.
  bool ReverseOrder = false;
  bool DropLeads = false;
  TPoint2D HomePoint;
  bool UseHomePoint = false;
  bool EdgeFirst = false;  ///< Parts within `EdgeFirstDistance` of the plate's edge are cut first.
  double EdgeFirstDistance = 0;
  TVPolyline2D PlateOutline;
  TSortParams Sort;

  [[nodiscard]] static TCoedgeParam CreateEmpty() { return {}; }
  /// Takes what the host has stored in that settings section for those path styles, under keys like "Single.MainAfter".
  void ReadParamsFromReg(std::string_view section, const std::vector<std::string>& keys);
};

}  // namespace sheetnest

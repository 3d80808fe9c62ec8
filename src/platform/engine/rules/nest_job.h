#pragma once

#include <memory>
#include <vector>

#include "platform/engine/collision/plate_region.h"
#include "platform/engine/nested_part_params.h"
#include "platform/engine/search/problem.h"

namespace sheetnest {

/// The parts that a body stands for, at their places in it.
struct TJobUnit {
  static constexpr int kNotSaved = -1;

  std::vector<TNestGroupMember> Members;
  bool IsCoedge = false;
  int SavedGroup = kNotSaved;
};

/// The space that a stock stands for.
struct TJobSpace {
  std::shared_ptr<INestSpace> Space;
  TPlateRegion Region;
  TRect2D PlateBox;
  double PlateArea = 0;
  double FarMargin = 0;  ///< At the end of the sheet that is filled last.
  bool IsCutToLength = false;
  std::vector<TNestedPartParam> Placed;
};

/// A run as the problem that the search solves, with what is needed to read its layouts in the host's terms.
struct TNestJob {
  TProblem Problem;
  std::vector<TJobUnit> Units;             ///< One for each body.
  std::vector<TJobSpace> Spaces;           ///< One for each stock.
  std::vector<TNestPartList> DemandParts;  ///< For each demand, the parts of the run that one of it uses up.
  std::vector<TRect2D> Oversized;          ///< The boxes of the parts that are larger than every stock.
};

/// Asks every adapter for its polygons, and so must run before any result is reported.
[[nodiscard]] TNestJob MakeNestJob(const TNestSpaceList& spaces, const TNestPartList& parts,
                                   const TNestedPartParamList& nested_parts, const TNsParam& param);

/// Appends the stock for a space, without its fixed pieces; false for a space that offers no room.
bool AddStock(const std::shared_ptr<INestSpace>& space, const TNsParam& param, double least_margin, TNestJob& job);

/// The contours that other parts must keep clear of: without the holes where nothing may be nested into them.
[[nodiscard]] TLABHPolygonList SolidContours(INestPart& part);

/// The gap that the part asks for.
[[nodiscard]] inline double GapOf(const INestPart& part) { return std::max(part.GetPartParam().GapDist, 0.0); }

}  // namespace sheetnest

#pragma once

#include <memory>
#include <vector>

#include "platform/engine/nest_adapters.h"

namespace sheetnest {

/// A part that lies on a sheet before the run. It stays where it is, and uses up no amount.
///
/// To go on nesting into a sheet, put a space over it (or one for each region of it) into the run's spaces, and list
/// every part that lies on it, once for each such space.
struct TNestedPartParam {
  std::shared_ptr<INestSpace> Space;
  std::shared_ptr<INestPart> Part;  ///< Gives the contours and the gap; it need not be among the run's parts.
  double Rotation = 0;
  TPoint2D Translation;
  int Index = 0;         ///< The host's number for it, 0 or more; it comes back as the part result's `GroupId`.
  int CoedgeGroup = -1;  ///< Parts of a space with the same number, 0 or more, come back as one co-edge group.
};

struct TNestGroupMember {
  std::shared_ptr<INestPart> Part;
  double Rotation = 0;
  TPoint2D Translation;
  /// For a mirrored member, the part of the run whose amount it uses up. Null means `Part` itself.
  std::shared_ptr<INestPart> Origin;
};

/// A saved arrangement of parts, which is turned and moved as one and never mirrored. It is placed up to `Amount`
/// times while the amounts of its members last; what is left of those is nested singly. A member that is not among
/// the run's parts sets no bound. The group turns only by the angles that all its members allow.
struct TNestGroupParam {
  std::vector<TNestGroupMember> Members;
  int Amount = 1;
};

/// What a run is told beyond its parts and spaces.
struct TNestedPartParamList {
  std::vector<TNestedPartParam> Placed;
  /// A group's position here is the index that `TNestResult::PartGroupIndex` gives.
  std::vector<TNestGroupParam> Groups;
};

}  // namespace sheetnest

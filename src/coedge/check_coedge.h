#pragma once

#include "platform/engine/engine_result.h"

namespace sheetnest {

/// Completes the co-edge groups of an engine sheet. The sheet must outlive the check.
class TCheckCoEdge {
 public:
  explicit TCheckCoEdge(TNestedPlateResult& sheet) : FNestedParts(sheet.PartResults), FCoedgeInfo(sheet.GroupSet) {}

  /// A part joins each group with which it shares an edge, and brings its own group along, until no edge is left
  /// between a group and a part outside it: that one would be cut twice. Parts that reach no group form no new one.
  void NewExecute();

 private:
  TNestedPartResults FNestedParts;
  TGroupSet<TNestedPartResultPtr>& FCoedgeInfo;
};

}  // namespace sheetnest

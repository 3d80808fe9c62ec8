#pragma once

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/document/plate_table.h"
#include "model/document/result_table.h"
#include "model/parts/group_part.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/engine/nest_engine.h"

namespace sheetnest {

inline std::vector<const TWyxNestedPart*> RealPartsOn(const TWyxNestResult& sheet) {
  std::vector<const TWyxNestedPart*> parts;
  for (const TWyxNestedPart* placement : sheet.GetNestedParts()) {
    if (const auto* item = As<TWyxNestedGroupParts>(placement)) {
      for (const auto& member : item->GetGroup()) parts.push_back(member.get());
    } else {
      parts.push_back(placement);
    }
  }
  return parts;
}

/// A fixed arrangement counts, and so does each member that it holds. Answers how many single parts it stands for.
inline int CountPart(const TWyxNestPart& part, int amount, std::map<const TWyxNestEntity*, int>& used) {
  used[part.GetOrigin()] += amount;
  const auto* group = As<TWyxNestGroupPart>(part);
  if (!group) return 1;
  int singles = 0;
  for (const auto& [member, count] : group->GetPartsInfoDic()) {
    singles += count * CountPart(*member, amount * count, used);
  }
  return singles;
}

/// Each sheet's part count and utilization, each used amount, and which placements the engine knows, against a
/// count made afresh from the live sheets.
inline void ExpectFreshRecountAgrees(const TCADNestDocument& document) {
  std::map<const TWyxNestEntity*, int> used;
  for (const TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) {
    used[sheet->GetPlate()] += sheet->GetAmount();
    int singles = 0;
    for (const TWyxNestedPart* placement : RealPartsOn(*sheet)) {
      singles += CountPart(*placement->RefPart(), sheet->GetAmount(), used);
    }
    EXPECT_EQ(sheet->GetPartCount(), singles);
    EXPECT_EQ(sheet->GetUtilization(), sheet->CalcUtilization());
    for (const auto& shape : sheet->GetShapes()) {
      const auto* placement = As<TWyxNestedPart>(shape);
      if (!placement || As<TWyxNestedGroupParts>(shape)) continue;
      EXPECT_EQ(document.GetNestEngine()->IsPlaced(placement->GetPartInfo().GetId()), placement->IsLive());
    }
  }
  for (const auto* part : document.GetNestParts().Live<TWyxNestPart>()) EXPECT_EQ(part->GetAmountUsed(), used[part]);
  for (const auto* plate : document.GetNestPlates().Live<TWyxNestPlate>()) {
    EXPECT_EQ(plate->GetAmountUsed(), used[plate]);
  }
}

}  // namespace sheetnest

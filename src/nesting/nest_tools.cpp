#include "nesting/nest_tools.h"

#include <chrono>
#include <unordered_map>
#include <utility>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "platform/base/error_log.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

/// The block of an unscaled insert; null for any other shape.
const TWyxBlock* FoldableBlockOf(const TWyxShape& shape) {
  const auto* insert = As<TWyxInsert>(shape);
  return insert && insert->IsOriginalSize() ? insert->GetRefBlock() : nullptr;
}

bool HasPartIn(const TWyxNestedPart& placement, const TCADNestDocument* document) {
  const TWyxNestPart* origin = placement.RefPart() ? placement.RefPart()->GetOrigin() : nullptr;
  return document && origin && origin->IsLive() && document->GetNestParts().Contains(*origin);
}

}  // namespace

void TNestDupDict::AutoDup(TWyxShapeList& shapes) {
  std::unordered_map<const TWyxBlock*, int> counts;
  for (const auto& shape : shapes) {
    if (const TWyxBlock* block = FoldableBlockOf(*shape)) ++counts[block];
  }
  std::erase_if(counts, [](const auto& entry) { return entry.second == 1; });
  for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
    const auto count = counts.find(FoldableBlockOf(**shape));
    if (count != counts.end() && count->second > 0) (*this)[*shape] = std::exchange(count->second, 0);
  }
  std::erase_if(shapes, [&counts](const auto& shape) { return counts.contains(FoldableBlockOf(*shape)); });
}

bool TNestPackGenerator::GenerateNestPack(const TNestedPartList& placements, TNestGeometricPack& pack) {
  for (const auto& placement : placements) {
    if (const auto own = placement->NestGeometricPack()) pack.AddRange(*own);
  }
  return pack.Count() > 0;
}

void TNestPartChecker::CheckResult(const TWyxNestResult& sheet) {
  const auto start = std::chrono::steady_clock::now();
  for (TWyxNestedPart* placement : sheet.GetNestedParts()) {
    if (HasPartIn(*placement, sheet.GetNestDocument())) continue;
    placement->SetPosInvalid(true);
    throw Exception("Part missing！");
  }
  const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  TCerr::W(Format("PartCheck: %dms", {std::int64_t{taken.count()}}));
}

}  // namespace sheetnest

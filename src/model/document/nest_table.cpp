/*
 * Reports each document portion that enters or leaves the table to its nest document, after the
 * base class has handled it; outside a nest document nothing is reported.
 */
#include "model/document/nest_table.h"

#include <algorithm>

#include "model/document/nest_document.h"

namespace sheetnest {

int TWyxNestTable::GetCountSelected() const {
  return static_cast<int>(
      std::ranges::count_if(Items(), [](const auto& item) { return item->IsLive() && item->GetSelected(); }));
}

void TWyxNestTable::Added(TWyxObject& item) {
  TWyxPortionTable::Added(item);
  auto* document = As<TCADNestDocument>(GetDocument());
  // An item of another type still joins the table but is not reported.
  auto* portion = As<TWyxDocPortion>(item);
  if (document && portion) document->NestListAdd(*portion);
}

void TWyxNestTable::Deleting(TWyxObject& item) {
  TWyxPortionTable::Deleting(item);
  auto* document = As<TCADNestDocument>(GetDocument());
  auto* portion = As<TWyxDocPortion>(item);
  if (document && portion) document->NestListDelete(*portion);
}

}  // namespace sheetnest

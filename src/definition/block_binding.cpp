#include "definition/block_binding.h"

#include <unordered_set>

#include "platform/base/errors.h"
#include "platform/kernel/block.h"

namespace sheetnest {

void BindInserts(const TWyxShapes& shapes) {
  std::unordered_set<const TWyxBlock*> visited;
  std::vector<const TWyxShapes*> pending{&shapes};
  while (!pending.empty()) {
    const TWyxShapes& list = *pending.back();
    pending.pop_back();
    for (const TWyxInsert* insert : list.Live<TWyxInsert>()) {
      const TWyxBlock* block = insert->GetRefBlock();
      // Going on without it would leave its contours uncut, and the part could not be saved and opened again.
      if (!block && insert->NamesABlock()) {
        throw EFileError("The block \"" + insert->GetRefBlockName() + "\" is missing");
      }
      if (block && visited.insert(block).second) pending.push_back(&block->GetShapes());
    }
  }
}

}  // namespace sheetnest

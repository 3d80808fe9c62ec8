#pragma once

#include "platform/kernel/portion.h"

namespace sheetnest {

/// A table of a nest document, which it tells of every item that comes and goes.
class TWyxNestTable : public TWyxPortionTable {
 public:
  /// The items that are selected and live.
  [[nodiscard]] int GetCountSelected() const;

 protected:
  void Added(TWyxObject& item) override;
  void Deleting(TWyxObject& item) override;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>

#include "model/document/nest_table.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {

/// The sheets of a document.
class TWyxNestResults : public TWyxNestTable {
 public:
  /// A new, empty sheet of that plate, named like it. Null when the table has no document.
  TWyxNestResult* NewPlate(TWyxNestPlate& source, TEditMode mode = emNest);
  /// Erases the sheet and its shapes, which gives back its parts and its plate, and takes it out of the table.
  void EraseAndDelOne(TWyxNestResult& sheet);
  [[nodiscard]] TWyxNestResult& GetResult(int index) const;
  /// Every live sheet works out its utilization anew when it is next asked.
  void RefreshUtilization();

  int Add(std::shared_ptr<TWyxObject> item) override;
  [[nodiscard]] std::string GetFilerName() const override;

  /// Raised, without a sender, for each sheet beyond `MaxNestResultAmount`. The sheet is added all the same.
  TWyxNotifyEvent OnAddResultOverstep;

 protected:
  void Deleting(TWyxObject& item) override;
};

}  // namespace sheetnest

/*
 * Makes sheets for plates, takes them out again and reports when there are too many. NewPlate goes
 * through the overriding Add, so the overstep event is raised while the new sheet still lacks its
 * name and its path edit mode.
 */
#include "model/document/result_table.h"

#include "platform/kernel/document.h"

namespace sheetnest {

TWyxNestResult* TWyxNestResults::NewPlate(TWyxNestPlate& source, TEditMode mode) {
  if (!GetDocument()) return nullptr;
  const auto sheet = New<TWyxNestResult>();
  sheet->SetPlate(&source);
  Add(sheet);
  if (mode == emPathEdit) sheet->NestToPathEditMode();
  sheet->SetPortionName(source.GetPortionName());
  return sheet.get();
}

void TWyxNestResults::EraseAndDelOne(TWyxNestResult& sheet) {
  // Removal can drop the table's reference to the sheet, so this one keeps it valid until the
  // method ends.
  const auto keep_alive = Share(sheet);
  for (TWyxShape* shape : sheet.GetShapes().Live()) shape->Erase();
  sheet.EraseKeepingPlate();
  if (GetDocument() && Contains(sheet)) Remove(sheet);
}

TWyxNestResult& TWyxNestResults::GetResult(int index) const { return Cast<TWyxNestResult>(GetItem(index)); }

void TWyxNestResults::RefreshUtilization() {
  for (TWyxNestResult* sheet : Live<TWyxNestResult>()) sheet->RefreshUtilization();
}

int TWyxNestResults::Add(std::shared_ptr<TWyxObject> item) {
  const int index = TWyxNestTable::Add(std::move(item));
  // With a limit of 50, a 51st live sheet raises the event, while 60 sheets of which 50 are live
  // do not.
  if (OnAddResultOverstep && GetCount() > MaxNestResultAmount() && GetCountActive() > MaxNestResultAmount()) {
    OnAddResultOverstep(nullptr);
  }
  return index;
}

void TWyxNestResults::Deleting(TWyxObject& item) {
  // A load replaces the sheets, and keeps a table of parts or plates that the file lacks.
  auto* sheet = As<TWyxNestResult>(item);
  if (sheet && GetDocument() && GetDocument()->IsInState(TCADDocument::TState::Loading)) sheet->EraseKeepingPlate();
  TWyxNestTable::Deleting(item);
}

std::string TWyxNestResults::GetFilerName() const { return "NestResults"; }

}  // namespace sheetnest

/*
 * Flattens inserts into their leaf shapes, then refills the model with the cleaned list.
 */
#include "definition/drawing_preparation.h"

#include <algorithm>

#include "platform/base/scope_guard.h"
#include "platform/kernel/drawing_cleanup.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

TWyxShapeList LeavesOf(const TWyxShapes& shapes) {
  TWyxShapeList leaves;
  for (TWyxShape* shape : shapes.Live()) {
    const auto* insert = As<TWyxInsert>(shape);
    for (TWyxShape* leaf : insert && !insert->IsFlyScan() ? insert->GetLeaves() : std::vector{shape}) {
      leaves.push_back(Share(leaf));
    }
  }
  return leaves;
}

void ExplodeInserts(TWyxDocPortion& model) {
  TWyxShapes& shapes = model.GetShapes();
  TWyxShapeList flat = LeavesOf(shapes);
  const auto is_drawn_loose = [&shapes](const auto& leaf) { return shapes.Contains(*leaf); };
  // A model of loose shapes alone is left untouched, so it gets no cleanup here.
  if (std::ranges::all_of(flat, is_drawn_loose)) return;
  for (auto& leaf : flat) {
    if (!is_drawn_loose(leaf)) leaf = CloneOf(*leaf);
  }
  const auto update = UpdateScope(&model);
  // `flat` still shares the loose shapes and holds clones of the inserts' leaves, so it must be
  // complete before the model is emptied.
  shapes.Clear();
  CleanUpDrawing(flat, CADConfig().Import);
  for (const auto& shape : flat) shapes.Add(shape);
}

}  // namespace sheetnest

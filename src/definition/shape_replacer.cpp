/*
 * Replaces curves of a chosen size range by copies, points or crosses on another port, as the
 * import options ask. `FromSettings` picks the replacer, and `DoShapesReplace` runs it over the
 * blocks behind the inserts and then over the shapes themselves. `ReplaceCurves` does the common
 * work of matching, adding, erasing and ordering; the derived classes differ only in what
 * `ReplaceOneShape` returns.
 */
#include "definition/shape_replacer.h"

#include <array>
#include <unordered_set>

#include "platform/base/scope_guard.h"
#include "platform/host/settings.h"
#include "platform/kernel/block.h"
#include "platform/kernel/duplicate_remover.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

// The choices of the import options.
constexpr std::array kPortChoices{kFirstCutPort, kMarkingPort, kFirstCutPort + 1};
constexpr int kPointChoice = 0;
constexpr int kCrossChoice = 1;

TSettingsSection ImportOptions() { return DialogSettings().GetDialogSettings("TFrmFileImportOptions"); }

TWyxShapeList OnPort(TWyxShapeList shapes, int port) {
  for (const auto& shape : shapes) shape->SetChannelPort(port);
  return shapes;
}

}  // namespace

TShapeReplaceParam TShapeReplaceParam::FromSettings() {
  const TSettingsSection options = ImportOptions();
  const int port = options.ReadInteger("ReplaceChannelPort");
  // The setting is an index into the choices, not a port: 1 gives `kMarkingPort`, while 3 or -1 is
  // out of range and gives `kNoCutPort`.
  return {port >= 0 && port < std::ssize(kPortChoices) ? kPortChoices[port] : kNoCutPort,
          options.ReadInteger("ReplaceType"), options.ReadFloat("GraphRangeStart"), options.ReadFloat("GraphRangeEnd")};
}

std::unique_ptr<TCADShapeReplacetor> TCADShapeReplacetor::FromSettings() {
  const TSettingsSection options = ImportOptions();
  // A missing or negative type means that nothing is to be replaced, so callers must expect null.
  if (options.ReadInteger("ReplaceType", -1) < 0) return nullptr;
  switch (options.ReadInteger("ReplaceShapeType")) {
    case kPointChoice:
      return std::make_unique<TCADPointReplacetor>();
    case kCrossChoice:
      return std::make_unique<TCADCrossReplacetor>();
    default:
      return std::make_unique<TCADShapeReplacetor>();
  }
}

void TCADShapeReplacetor::DoShapesReplace(TWyxShapes& shapes) const {
  std::unordered_set<const TWyxBlock*> treated;
  for (const TWyxInsert* insert : shapes.Live<TWyxInsert>()) {
    TWyxBlock* block = insert->GetRefBlock();
    // Several inserts can share one block. Treating it twice would replace the replacements, since
    // a copy has the size of its original and matches again.
    if (!block || insert->IsFlyScan() || !treated.insert(block).second) continue;
    const auto update = UpdateScope(block);
    ReplaceCurves(block->GetShapes());
  }
  ReplaceCurves(shapes);
  if (CADConfig().Import.RemoveDuplicates.Enabled) TRemoveDupOptimizer::Optimize(shapes, CADConfig());
}

bool TCADShapeReplacetor::Matches(const TWyxShape& shape) const {
  if (shape.IsErased() || !As<TWyxCurve>(shape)) return false;
  if (FParam.ReplaceType == TShapeReplaceParam::kCirclesOnly && !As<TWyxCircle>(shape)) return false;
  const TRect2D box = shape.GetBoundBox();
  // Both sides of the box must lie in the range: with limits of 1 and 5 a box of 2 by 4 matches,
  // but 0.5 by 4 and 2 by 6 do not.
  return CompareValue(std::min(box.Width(), box.Height()), FParam.MinReplaceSize) >= 0 &&
         CompareValue(std::max(box.Width(), box.Height()), FParam.MaxReplaceSize) <= 0;
}

void TCADShapeReplacetor::ReplaceCurves(TWyxShapes& shapes) const {
  // Ordering once at the end keeps a perforated sheet from costing a pass over the list for each of its holes.
  const TWyxShapeList before = shapes.SequenceSave();
  TWyxShapeList order;
  // Walks the list saved beforehand, so the added replacements are not themselves examined.
  for (const auto& shape : before) {
    order.push_back(shape);
    if (!Matches(*shape)) continue;
    const TWyxShapeList replacements = ReplaceOneShape(*shape);
    for (const auto& replacement : replacements) shapes.Add(replacement);
    // Replacements follow their original in reverse order: for a cross, the horizontal line comes
    // before the vertical one.
    order.insert(order.end(), replacements.rbegin(), replacements.rend());
    // Erased only now, because `ReplaceOneShape` still reads the shape.
    shape->Erase();
  }
  // Each replacement lengthens the order, so equal sizes mean that nothing changed and the list
  // can stay.
  if (order.size() != before.size()) shapes.SequenceLoad(order);
}

TWyxShapeList TCADShapeReplacetor::ReplaceOneShape(const TWyxShape& shape) const {
  return OnPort({CloneOf(shape)}, FParam.ChannelPort);
}

TWyxShapeList TCADPointReplacetor::ReplaceOneShape(const TWyxShape& shape) const {
  auto point = New<TWyxPoint>(shape.GetBoundBox().Center());
  point->SetDocument(shape.GetDocument());
  return OnPort({point}, FParam.ChannelPort);
}

TWyxShapeList TCADCrossReplacetor::ReplaceOneShape(const TWyxShape& shape) const {
  const TRect2D box = shape.GetBoundBox();
  const double middle = box.Center().Y;
  // The lines span the whole box: one of 4 by 2 gets a vertical line of length 2 and a horizontal
  // one of length 4.
  return OnPort({New<TWyxLine>(box.YMinCenter(), box.YMaxCenter()),
                 New<TWyxLine>(TPoint2D{box.XMin, middle}, TPoint2D{box.XMax, middle})},
                FParam.ChannelPort);
}

}  // namespace sheetnest

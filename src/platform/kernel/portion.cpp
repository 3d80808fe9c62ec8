/*
 * Keeps a portion's shapes together with its names, version stamp and home point, and saves and
 * loads them as one element. The shape list reports to the portion as its owner, and each report
 * ends in `CountChange`, which feeds the change count and `Changed`. Paths are exported into a
 * separate list before they are drawn. A task adds an amount that has to be known before its
 * shapes arrive, and a table accepts portions alone.
 */
#include "platform/kernel/portion.h"

#include <array>

#include "platform/base/scope_guard.h"

namespace sheetnest {

std::optional<TPoint2D> HomePointOf(int home_ref_type, const TRect2D& bounds) {
  constexpr int kPointMask = 0xFF;
  const std::array columns{bounds.XMin, bounds.Center().X, bounds.XMax};
  const std::array rows{bounds.YMax, bounds.Center().Y, bounds.YMin};
  const int point = (home_ref_type & kPointMask) - 1;
  // Low byte 0 gives -1 and 10 gives 9, both outside the nine points. The test must precede the
  // division, where a negative number would turn into a huge unsigned one.
  if (point < 0 || point >= std::ssize(columns) * std::ssize(rows)) return std::nullopt;
  // Points run down each column in turn. Type 0x803 has low byte 3, so point 2: column 0, row 2,
  // the left bottom corner. Type 8 gives point 7: column 2, row 1, the middle of the right side.
  return TPoint2D{columns[point / rows.size()], rows[point % rows.size()]};
}

// Naming itself as owner is what brings the list's reports to `ShapeAdded` and its siblings.
TWyxDocPortion::TWyxDocPortion() : FShapes(nullptr, this) {}

TWyxShape* TWyxDocPortion::SingleShape() const {
  const auto live = FShapes.Live();
  return live.size() == 1 ? live.front() : nullptr;
}

std::string TWyxDocPortion::ToString(int /*info_type*/) const {
  return FPortionName.empty() ? GetObjectName() : FPortionName;
}

TGUID TWyxDocPortion::GetVerID() const {
  // A default stamp means that none has been made yet. Saving asks through here too, so a saved
  // portion has one.
  if (FVerID == TGUID{}) FVerID = CreateGUID();
  return FVerID;
}

void TWyxDocPortion::SetVerID(const TGUID& id) { FVerID = id; }

TRect2D TWyxDocPortion::GetBoundBox() const {
  const TRect2D box = FShapes.GetBoundBox();
  return box.IsValid() ? box : TRect2D::AtPoint(Org2D);
}

TPoint2D TWyxDocPortion::GetHomeRef() const {
  // Recomputed at each call, so the point follows the bounds. When the type names no point, the
  // last known value stays.
  FHomeRef = HomePointOf(FHomeRefType, TRect2D::CreateNormalize(GetExtMin(), GetExtMax())).value_or(FHomeRef);
  return FHomeRef;
}

void TWyxDocPortion::ExportPathTo(TWyxShapes& paths, bool selected_only) { FShapes.ExportPathTo(paths, selected_only); }

void TWyxDocPortion::ExportPathTo(TWyxShapes& paths, TWyxCADBlockTable& /*blocks*/, bool selected_only) {
  ExportPathTo(paths, selected_only);
}

std::string TWyxDocPortion::GetPathDesc() const { return FPortionName; }

void TWyxDocPortion::DrawPaths(TGeoGeometry& geometry) {
  TWyxShapes paths;
  ExportPathTo(paths, false);
  for (const auto& shape : paths) {
    // Drawing as a path leaves out what is not cut, such as the rim of a countersink.
    if (shape->CanExport(1)) shape->Draw(geometry, true);
  }
}

void TWyxDocPortion::Reset() { FShapes.Clear(); }

void TWyxDocPortion::ShapeAdded(TWyxShape& /*shape*/) { CountChange(); }

void TWyxDocPortion::ShapeRemoved(TWyxShape& /*shape*/) { CountChange(); }

void TWyxDocPortion::ShapeChanged(TWyxShape& /*shape*/, TShapeChange /*change*/) { CountChange(); }

void TWyxDocPortion::OrderChanged() { CountChange(); }

// Every change is counted, even during an update, but `Changed` then waits for the outermost
// `EndUpdate`. Three shapes added in one update raise the count by 3 and call `Changed` once.
void TWyxDocPortion::CountChange() {
  ++FChangeCount;
  if (!IsUpdating()) Changed();
}

void TWyxDocPortion::SetDocument(TCADDocument* document) {
  TWyxNamedObject::SetDocument(document);
  // The base moves the portion alone, so its shapes have to be told separately.
  FShapes.SetDocument(document);
}

void TWyxDocPortion::AssignTo(TWyxObject& dest) const {
  TWyxNamedObject::AssignTo(dest);
  auto* portion = As<TWyxDocPortion>(dest);
  // The base guards itself against self-assignment, but the shape list below would still be copied
  // onto itself.
  if (!portion || portion == this) return;
  portion->FPortionName = FPortionName;
  portion->FHomeRefType = FHomeRefType;
  portion->FHomeRef = FHomeRef;
  // Copies the stamp as it stands: a copy of a stamped portion shares it, while one without a
  // stamp makes its own later.
  portion->FVerID = FVerID;
  FShapes.CopyShapesAndNodesTo(portion->FShapes);
}

std::string TWyxDocPortion::GetFilerName() const { return "Portion"; }

void TWyxDocPortion::LoadFromXmlNode(TXmlNode node) {
  // Holds back `Changed` until the end of the load, when name, shapes and stamp are all in place.
  const auto update = UpdateScope(this);
  TWyxNamedObject::LoadFromXmlNode(node);
  FPortionName = node.ReadString("PortionName");
  // A missing value keeps the present type, which is left bottom in a new portion.
  FHomeRefType = node.ReadInteger("HomeRefType", FHomeRefType);
  ReadShapeList(node, FShapes);
  // Without a readable stamp the present one is kept.
  if (const auto id = TryStringToGUID(node.ReadString("VerID"))) SetVerID(*id);
}

void TWyxDocPortion::SaveToXmlNode(TXmlNode node) const {
  TWyxNamedObject::SaveToXmlNode(node);
  node.WriteString("PortionName", FPortionName);
  node.WriteInteger("HomeRefType", FHomeRefType);
  node.WriteString("VerID", GUIDToString(GetVerID()));
  WriteShapeList(node, FShapes);
}

std::shared_ptr<TWyxObject> TWyxDocPortion::NewOfSameClass() const { return New<TWyxDocPortion>(); }

void TWyxTask::AssignTo(TWyxObject& dest) const {
  // The amount goes first, here and when reading, because a task may count each arriving shape that many times.
  if (auto* task = As<TWyxTask>(dest)) task->FAmount = FAmount;
  TWyxDocPortion::AssignTo(dest);
}

std::string TWyxTask::GetFilerName() const { return "Task"; }

void TWyxTask::LoadFromXmlNode(TXmlNode node) {
  const int amount = node.ReadInteger("Amount", 1);
  // Thrown before anything is stored, so the task is unchanged on failure. Zero is accepted, and a
  // missing amount means 1.
  if (amount < 0) throw EFileError("The amount of a task is negative");
  FAmount = amount;
  TWyxDocPortion::LoadFromXmlNode(node);
}

void TWyxTask::SaveToXmlNode(TXmlNode node) const {
  TWyxDocPortion::SaveToXmlNode(node);
  node.WriteInteger("Amount", FAmount);
}

std::shared_ptr<TWyxObject> TWyxTask::NewOfSameClass() const { return New<TWyxTask>(); }

TWyxDocPortion& TWyxPortionTable::GetPortion(int index) const { return Cast<TWyxDocPortion>(GetItem(index)); }

void TWyxPortionTable::LoadFromXmlNode(TXmlNode node) {
  TWyxNamedDictionary::LoadFromXmlNode(node);
  LoadItems(node);
  // An element can name any registered class, so the items are checked once loaded; `GetPortion`
  // relies on each being a portion.
  for (const auto& item : Items()) {
    if (!As<TWyxDocPortion>(item)) throw EFileError("A \"" + item->GetFilerName() + "\" cannot stand in a table");
  }
}

void TWyxPortionTable::SaveToXmlNode(TXmlNode node) const {
  TWyxNamedDictionary::SaveToXmlNode(node);
  SaveItems(node);
}

}  // namespace sheetnest

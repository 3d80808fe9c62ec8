/*
 * Manages the regions of a sheet that are kept as stock, each with a boundary, cutting lines and
 * perhaps a label that holds copies of those lines. The state that matters is which label holds
 * which lines: making a label erases the lines, and dropping it restores those that nothing else
 * cuts. Replaced labels stay on record because they can be brought back. WouldCutTwice is meant
 * for a shape that is still erased, LabelRestored for one that is back. Saving writes hidden lines
 * in full, and loading puts them on the sheet again, erased.
 */
#include "cutups/remnant_plate.h"

#include <algorithm>
#include <iterator>

#include "cutups/polygon_xml.h"
#include "platform/base/error_log.h"
#include "platform/base/files.h"
#include "platform/kernel/document.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// Whether the label holds a copy of the line. A file without it has the label hold every line that is written whole.
constexpr char kHeldByLabel[] = "HeldByLabel";

std::shared_ptr<TWyxCurve> CurveByHandle(const TWyxShapes& shapes, int handle) {
  return Share(As<TWyxCurve>(shapes.ShapeByHandle(handle)));
}

}  // namespace

TRemnantPlateBound::TRemnantPlateBound() { CreateUUID(); }

void TRemnantPlateBound::CreateUUID() {
  const std::string braced = GUIDToString(CreateGUID());
  // Drops the first and last character, the braces, which leaves 36 of 38 characters.
  FUUID = braced.substr(1, braced.size() - 2);
}

void TRemnantPlateBound::InitBoundShape(const TVPolyline2D& bound) {
  FRemnantBoundShape = New<TWyxLwPolyline>(bound);
  // The boundary only describes the region here; SavePlateBound gives its own copy a cutting port.
  FRemnantBoundShape->SetChannelPort(kNoCutPort);
}

TRect2D TRemnantPlateBound::GetBoundBox() const {
  return FRemnantBoundShape ? FRemnantBoundShape->GetBoundBox() : TRect2D();
}

TVHPolygon TRemnantPlateBound::GetBoundShape() const {
  return FRemnantBoundShape ? FRemnantBoundShape->GetShape() : TVHPolygon();
}

TPoint2D TRemnantPlateBound::GetRemnantStartPt() const {
  return FRemnantList.empty() ? Org2D : FRemnantList.front()->GetStartPoint();
}

double TRemnantPlateBound::CalcRemnantAngle() const {
  if (FRemnantList.empty()) return 0;
  const TWyxCurve& line = *FRemnantList.front();
  // Only a light polyline or a plain line has its direction taken; another kind of curve, or one
  // with an empty path, answers 0.
  if (line.GetPath().empty() || !(As<TWyxLwPolyline>(line) || As<TWyxLine>(line))) return 0;
  return RadToDeg(line.GetPath().front().Line().Vector().Angle());
}

void TRemnantPlateBound::HideLabel() {
  if (!HasLiveLabel()) return;
  // The label must go first: while it is live, IsLineCut counts its lines as cut and RestoreLines
  // would pass them over.
  FRemnantInsert->Erase();
  RestoreLines();
}

void TRemnantPlateBound::RestoreLines() {
  for (const auto& line : FRemnantList) {
    // A line that a live former label still holds stays erased, or it would be cut by both.
    if (line->IsErased() && !IsLineCut(*line)) line->Restore();
  }
}

std::shared_ptr<TWyxInsert> TRemnantPlateBound::AddRemnantText(const TWyxText* text, TCADDocument& document) {
  // The text may be the old label's own.
  const std::shared_ptr<TWyxText> label = text ? CloneOf(*text) : nullptr;
  const bool had_label = FRemnantInsert != nullptr;
  if (had_label) {
    FRemnantInsert->Erase();
    // The record refers to the old label weakly, so it can be found again only while something
    // else, such as the sheet, owns it.
    FFormerLabels.push_back({FRemnantInsert, std::move(FLabelLines)});
  }
  FRemnantInsert.reset();
  // Needed after the move above, which leaves the vector in an unspecified state.
  FLabelLines.clear();
  // Without an earlier label, an erased line was removed by itself, so it stays erased and out of
  // the new label. After an earlier one the lines must be live again to be copied below.
  if (had_label || !label) RestoreLines();
  if (!label) return nullptr;

  const auto block = New<TWyxBlock>();
  label->SetChannelPort(kMarkingPort);
  block->GetShapes().Add(label);
  std::vector<const TWyxCurve*> held;
  for (const auto& line : FRemnantList) {
    // Only live lines are copied and noted as held; that note later decides what counts as cut by
    // this label.
    if (line->IsLive()) {
      block->GetShapes().Add(CloneOf(*line));
      held.push_back(line.get());
    }
    line->Erase();
  }
  block->SetName("Remnant");
  document.GetBlocks().Add(block);
  // The calls to back() below need at least one line.
  if (FRemnantList.empty()) return nullptr;

  // The copies keep the coordinates of the lines, so an unturned insert at the origin lays them
  // exactly over the originals.
  FRemnantInsert = block->NewInsert<TWyxCADInsert>(Org2D, 0);
  FRemnantInsert->SetlayerName(FRemnantList.back()->GetLayerName());
  FRemnantInsert->SetChannelPort(FRemnantList.back()->GetChannelPort());
  FLabelLines = std::move(held);
  return FRemnantInsert;
}

TWyxText* TRemnantPlateBound::GetRemnantText() const {
  if (!HasLiveLabel()) return nullptr;
  const std::vector<TWyxText*> texts = FRemnantInsert->GetShapes().Live<TWyxText>();
  return texts.empty() ? nullptr : texts.front();
}

std::string TRemnantPlateBound::GetRemnantName() const {
  const TWyxText* text = GetRemnantText();
  return text ? text->GetText() : std::string();
}

bool TRemnantPlateBound::isIn(const TWyxShape& shape) const {
  return &shape == FRemnantInsert.get() ||
         std::ranges::any_of(FRemnantList, [&](const auto& line) { return line.get() == &shape; });
}

bool TRemnantPlateBound::IsHeldByLabel(const TWyxCurve& line) const {
  return HasLiveLabel() && std::ranges::find(FLabelLines, &line) != FLabelLines.end();
}

bool TRemnantPlateBound::IsLineCut(const TWyxCurve& line) const {
  const auto holds = [&](const TWyxInsert* label, const std::vector<const TWyxCurve*>& lines) {
    return label && label->IsLive() && std::ranges::find(lines, &line) != lines.end();
  };
  // A former label that no longer exists locks to null, which counts as cutting nothing.
  return line.IsLive() || IsHeldByLabel(line) || std::ranges::any_of(FFormerLabels, [&](const TLabel& former) {
           return holds(former.Insert.lock().get(), former.Lines);
         });
}

std::vector<TRemnantPlateBound::TLabel>::const_iterator TRemnantPlateBound::FindFormerLabel(
    const TWyxShape& shape) const {
  return std::ranges::find_if(FFormerLabels, [&](const TLabel& label) { return label.Insert.lock().get() == &shape; });
}

// Null means that the shape is no label of this region, while an empty list is a label that holds
// no lines. The pointer leads into the members, so it must not be kept across AddRemnantText or
// LabelRestored.
const std::vector<const TWyxCurve*>* TRemnantPlateBound::LinesOfLabel(const TWyxShape& shape) const {
  if (&shape == FRemnantInsert.get()) return &FLabelLines;
  const auto former = FindFormerLabel(shape);
  return former == FFormerLabels.end() ? nullptr : &former->Lines;
}

bool TRemnantPlateBound::WouldCutTwice(const TWyxShape& shape) const {
  const auto is_cut = [&](const TWyxCurve* line) { return IsLineCut(*line); };
  // One shared line is enough: if the present label is live and holds line A, a former label with
  // A and B may not return. A shape that is itself live counts as a cut too, so the question suits
  // only an erased one.
  if (const auto* lines = LinesOfLabel(shape)) return std::ranges::any_of(*lines, is_cut);
  const auto line = std::ranges::find_if(FRemnantList, [&](const auto& each) { return each.get() == &shape; });
  return line != FRemnantList.end() && is_cut(line->get());
}

void TRemnantPlateBound::LabelRestored(const TWyxShape& shape) {
  const auto found = FindFormerLabel(shape);
  if (found == FFormerLabels.end()) return;
  // FindFormerLabel gives a const iterator; its offset yields one through which the entry can be
  // moved from.
  const auto at = FFormerLabels.begin() + (found - FFormerLabels.cbegin());
  TLabel former = std::move(*at);
  FFormerLabels.erase(at);
  // The present label takes the place of the returning one among the former labels, with its
  // lines. This comes after the erase because push_back may invalidate the iterator.
  if (FRemnantInsert) FFormerLabels.push_back({FRemnantInsert, std::move(FLabelLines)});
  // The lock succeeds, since the entry was found by comparing this very label with the shape.
  FRemnantInsert = former.Insert.lock();
  FLabelLines = std::move(former.Lines);
}

bool TRemnantPlateBound::GetShapeErase() const {
  // With a live label erased lines are normal and the answer is false. Without one, a single
  // erased line out of several is enough for true.
  return FRemnantList.empty() || (!HasLiveLabel() && std::ranges::any_of(FRemnantList, &TWyxCurve::IsErased));
}

bool TRemnantPlateBound::SavePlateBound(const std::string& path) const {
  if (!FRemnantBoundShape || FRemnantBoundShape->GetPath().empty()) return false;
  const auto drawing = New<TCADDocument>();
  TWyxShapes& shapes = drawing->GetActiveModel().GetShapes();
  // Works on copies, so the ports set below do not reach the region's own boundary and label.
  const auto boundary = CloneOf(*FRemnantBoundShape);
  boundary->SetChannelPort(kFirstCutPort);
  boundary->CheckClosed();
  shapes.Add(boundary);
  if (const TWyxText* text = GetRemnantText()) {
    const auto label = CloneOf(*text);
    label->SetChannelPort(kNoCutPort);
    shapes.Add(label);
  }
  try {
    // A path ending in "plate.xml" is written as "plate.rmvt".
    drawing->SaveToFile(ChangeFileExt(path, ".rmvt"));
  } catch (const EFileError& error) {
    // Only a file error turns into false; any other exception passes through to the caller.
    TCerr::W(error.what());
    return false;
  }
  return true;
}

void TRemnantPlateBound::Erase() {
  TWyxObject::Erase();
  if (FRemnantBoundShape) FRemnantBoundShape->Erase();
  // Erasing a region does not take its lines off the sheet: the ones that its label stood for come
  // back.
  HideLabel();
}

void TRemnantPlateBound::Restore() {
  if (FRemnantInsert) {
    // The lines go before the label comes, so that nothing is cut twice on the way; a label refused leaves them.
    TWyxCurveList shown;
    // Notes which lines were live before all are erased, so that a refused label brings back
    // exactly those and not the ones that were erased already.
    std::ranges::copy_if(FRemnantList, std::back_inserter(shown), &TWyxCurve::IsLive);
    for (const auto& line : FRemnantList) line->Erase();
    try {
      FRemnantInsert->Restore();
    } catch (const EListError&) {
      for (const auto& line : shown) line->Restore();
      throw;
    }
  }
  // Reached only once the label is back, so after a refusal the region and its boundary stay as
  // they were.
  TWyxObject::Restore();
  if (FRemnantBoundShape) FRemnantBoundShape->Restore();
}

void TRemnantPlateBound::AssignTo(TWyxObject& dest) const {
  auto* region = As<TRemnantPlateBound>(dest);
  if (!region) return TWyxObject::AssignTo(dest);
  // Assigning to itself would append to FRemnantList while the loop below walks it.
  if (region == this) return;
  region->FUUID = FUUID;
  if (FRemnantBoundShape) region->FRemnantBoundShape = CloneOf(*FRemnantBoundShape);
  TWyxTask* sheet = region->GetParentTask();
  // Without a sheet only the UUID and the boundary are copied.
  if (!sheet) return;

  for (const auto& line : FRemnantList) {
    // The copy of a line held by the label is left live in this loop, because AddRemnantText below
    // takes only live lines into the new label and then erases them.
    const auto copy = CloneOf(*line);
    region->AddRemnantLine(copy);
    sheet->GetShapes().Add(copy);
    // A line that the user has removed must not be cut on the copy either.
    if (line->IsErased() && !IsHeldByLabel(*line)) copy->Erase();
  }
  const TWyxText* text = GetRemnantText();
  if (!text || !region->GetDocument()) return;
  if (const auto label = region->AddRemnantText(text, *region->GetDocument())) sheet->GetShapes().Add(label);
}

void TRemnantPlateBound::SaveToXmlNode(TXmlNode node) const {
  TWyxObject::SaveToXmlNode(node);
  node.WriteString("UUID", FUUID);
  const TXmlNode lines = node.NodeNew("RemnantList");
  for (const auto& line : FRemnantList) {
    const TXmlNode element = lines.NodeNew(line->GetFilerName());
    // The sheet does not save a line that is hidden behind the label.
    if (line->IsErased() && HasLiveLabel()) {
      line->SaveToXmlNode(element);
    } else {
      // The attribute name also tells LoadLines which form it reads: with it the line is looked up
      // on the sheet, without it the line is built from the element.
      element.WriteInteger("RemnantlineHandle", line->GetHandle());
    }
    element.WriteBool(kHeldByLabel, IsHeldByLabel(*line));
  }
  if (HasLiveLabel()) node.WriteInteger("RemnantInsert", FRemnantInsert->GetHandle());
  if (FRemnantBoundShape) FRemnantBoundShape->SaveToXmlNode(node);
  // The boundary shares the element and has written its own handle over the region's.
  node.WriteInteger("Handle", GetHandle());
}

void TRemnantPlateBound::LoadFromXmlNode(TXmlNode node) {
  TWyxObject::LoadFromXmlNode(node);
  FUUID = node.ReadString("UUID");
  if (FParent) LoadLines(node, FParent->GetShapes());
  FRemnantBoundShape = New<TWyxLwPolyline>();
  FRemnantBoundShape->LoadFromXmlNode(node);
}

void TRemnantPlateBound::LoadLines(TXmlNode node, TWyxShapes& sheet_shapes) {
  // The label has to be found before any line, since AddHiddenLine uses it to place the line and
  // to fill FLabelLines.
  FRemnantInsert = Share(As<TWyxInsert>(sheet_shapes.ShapeByHandle(node.ReadInteger("RemnantInsert"))));

  // Older files hold a single line: by its handle, or as a child element.
  if (auto line = CurveByHandle(sheet_shapes, node.ReadInteger("Remnantline"))) AddRemnantLine(std::move(line));
  if (const TXmlNode element = node.FindNode("Remnantline"); element && FRemnantList.empty()) {
    const auto line = New<TWyxLwPolyline>();
    line->LoadFromXmlNode(element);
    AddHiddenLine(line, sheet_shapes, true);
  }
  // A line found in the older form ends the loading, so RemnantList cannot add it a second time.
  if (!FRemnantList.empty()) return;

  for (const TXmlNode element : node.FindNode("RemnantList").Elements()) {
    if (element.HasAttribute("RemnantlineHandle")) {
      // A handle that leads to no curve is skipped, and the region loads with fewer lines.
      if (auto line = CurveByHandle(sheet_shapes, element.ReadInteger("RemnantlineHandle")))
        AddRemnantLine(std::move(line));
    } else if (auto line = std::dynamic_pointer_cast<TWyxCurve>(TWyxShape::FromXmlNode(element))) {
      AddHiddenLine(std::move(line), sheet_shapes, element.ReadBool(kHeldByLabel, true));
    }
  }
}

void TRemnantPlateBound::AddHiddenLine(std::shared_ptr<TWyxCurve> line, TWyxShapes& sheet_shapes, bool is_held) {
  if (!FRemnantInsert) {
    sheet_shapes.Add(line);
  } else if (FRemnantList.empty()) {
    sheet_shapes.InsertAfter(line, *FRemnantInsert);
  } else {
    // Each further line follows the previous one, which keeps the order of the file: label, first
    // line, second line.
    sheet_shapes.InsertAfter(line, *FRemnantList.back());
  }
  line->Erase();
  // Takes the raw pointer before the move below empties `line`. FRemnantList then owns the line
  // and keeps this pointer valid.
  if (FRemnantInsert && is_held) FLabelLines.push_back(line.get());
  AddRemnantLine(std::move(line));
}

TRemnantPlateBound& TRemnantPlateManager::AddRemnantPlateBound() {
  // Goes through the manager's own Add, so the new region already knows its sheet when it is
  // returned.
  return GetRemnantPlateBound(Add(New<TRemnantPlateBound>()));
}

TRemnantPlateBound& TRemnantPlateManager::GetRemnantPlateBound(int index) const {
  return Cast<TRemnantPlateBound>(GetItem(index));
}

TRemnantPlateBound* TRemnantPlateManager::IsInRemnantPlateBound(const TWyxShape& shape) const {
  for (TRemnantPlateBound* region : Live<TRemnantPlateBound>()) {
    if (region->isIn(shape)) return region;
  }
  return nullptr;
}

bool TRemnantPlateManager::WouldCutTwice(const TWyxShape& shape) const {
  // Erased regions are asked as well, because their lines can still be live on the sheet.
  for (int i = 0; i < GetCount(); ++i) {
    if (GetRemnantPlateBound(i).WouldCutTwice(shape)) return true;
  }
  return false;
}

void TRemnantPlateManager::ShapeRestored(const TWyxShape& shape) {
  for (int i = 0; i < GetCount(); ++i) GetRemnantPlateBound(i).LabelRestored(shape);
}

void TRemnantPlateManager::EraseShapes() {
  for (TRemnantPlateBound* region : Live<TRemnantPlateBound>()) region->Erase();
}

int TRemnantPlateManager::Add(std::shared_ptr<TWyxObject> item) {
  // The sheet is handed over once, at this moment; a later SetParentTask on the manager does not
  // reach regions added before.
  if (auto* region = As<TRemnantPlateBound>(item)) region->SetParentTask(GetParentTask());
  return TWyxDictionary::Add(std::move(item));
}

void TRemnantPlateManager::Clear() {
  FNestedShapeBound.clear();
  // Must come before the base Clear, while the regions are still there to take their labels off
  // the sheet and bring the lines back.
  EraseShapes();
  TWyxDictionary::Clear();
}

void TRemnantPlateManager::AssignTo(TWyxObject& dest) const {
  auto* manager = As<TRemnantPlateManager>(dest);
  if (!manager) return TWyxDictionary::AssignTo(dest);
  // The nested outlines replace those of the destination, whereas the regions below are added to
  // the ones it has.
  manager->AddNestedShapeBounds(FNestedShapeBound);
  // Adding the region first gives it the destination's sheet, without which its AssignTo would
  // copy neither lines nor label.
  for (const TRemnantPlateBound* region : Live<TRemnantPlateBound>()) manager->AddRemnantPlateBound().Assign(*region);
}

void TRemnantPlateManager::SaveToXmlNode(TXmlNode node) const {
  // Bypasses TWyxDictionary, since the items are written under a child element of their own
  // further down.
  TWyxObject::SaveToXmlNode(node);
  const TXmlNode bounds = node.NodeNew("NestedShapeBound");
  for (const TVHPolygon& polygon : FNestedShapeBound) {
    const TXmlNode element = bounds.NodeNew("ShapeBound");
    for (const TVPolyline2D& loop : polygon) WritePolyNode(element, loop);
  }
  SaveItems(node.NodeNew("RemnantBound"));
}

void TRemnantPlateManager::LoadFromXmlNode(TXmlNode node) {
  TWyxObject::LoadFromXmlNode(node);
  FNestedShapeBound.clear();
  for (const TXmlNode element : node.FindNode("NestedShapeBound").Elements("ShapeBound")) {
    TVHPolygon polygon;
    for (const TXmlNode stored : element.Elements(kPolyNode)) {
      // Empty loops are dropped, and a polygon left with none is not added, so each stored outline
      // has at least one loop with points.
      if (TVPolyline2D loop = ReadPolyNode(stored); !loop.empty()) polygon.push_back(std::move(loop));
    }
    if (!polygon.empty()) FNestedShapeBound.push_back(std::move(polygon));
  }
  if (const TXmlNode regions = node.FindNode("RemnantBound")) {
    LoadItems(regions, [] { return New<TRemnantPlateBound>(); });
    // Throws for an item that the file has made out to be of another class.
    for (int i = 0; i < GetCount(); ++i) static_cast<void>(GetRemnantPlateBound(i));
  }
}

}  // namespace sheetnest

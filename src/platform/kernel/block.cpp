/*
 * Implements blocks, which are groups of shapes placed elsewhere by inserts, and the table that
 * holds them. An edit drops all that was derived from the content and records the kind of change;
 * `Changed` then passes it on to the inserts that place the block. Expansion size, content stamp
 * and turned boxes are worked out on demand and kept until the next edit. They recurse through
 * nested blocks, so blocks must not contain themselves, which is checked before a shape is
 * accepted and again when a table is loaded.
 */
#include "platform/kernel/block.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/scope_guard.h"
#include "platform/geometry/point_xml.h"

namespace sheetnest {
namespace {

// Sheets use few different rotations; beyond this many the boxes are worked out afresh.
constexpr std::size_t kMaxTurnedBoxes = 32;

void AppendStamp(const TWyxShape& shape, TXmlNode parent) {
  // A clone, because it has no handle.
  CloneOf(shape)->SaveToXmlNode(parent.NodeNew(shape.GetFilerName()));
}

// Digests the properties by which `ShapeChanged` judges whether a technology edit also altered the
// geometry. The order counts: hashes a and b give a * 1'000'003 + b, so swapped values differ.
std::size_t FootprintOf(const TWyxShape& shape) {
  std::size_t digest = 0;
  const auto add = [&digest](auto... values) {
    constexpr std::size_t kSpread = 1'000'003;
    ((digest = digest * kSpread + std::hash<decltype(values)>{}(values)), ...);
  };
  add(shape.GetChannelPort(), shape.GetKind(), shape.GetIsBeveLingShape());
  if (const auto* curve = As<TWyxCurve>(shape)) {
    add(curve->CalcCompensationSize(), curve->GetCompensationSmooth(), curve->GetRingSetting(), curve->IsFill());
    for (const TLABPolyline& line : curve->GetCutUpLines()) {
      add(line.StartPoint().X, line.StartPoint().Y, line.EndPoint().X, line.EndPoint().Y, line.CurveLength());
    }
  }
  return digest;
}

}  // namespace

void TWyxBlock::SetBasePoint(TPoint2D point) {
  // Setting the same point again keeps the derived data and notifies nobody.
  if (point == FBasePoint) return;
  FBasePoint = point;
  Edited(kGeometryChanged);
}

void TWyxBlock::UpdateReferencingInserts() {
  // Links, because one insert's reaction may make or destroy others.
  std::vector<TLink<TWyxInsert>> inserts;
  for (const auto& [ticket, insert] : FInserts) inserts.emplace_back(insert);
  for (const auto& link : inserts) {
    // The shared pointer keeps the insert alive during its own reaction; one that is already gone
    // is passed over.
    if (const auto insert = Share(link.Get())) insert->RefBlockGeoChanged();
  }
}

void TWyxBlock::CheckCanContain(const TWyxShape& shape) const {
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return;
  if (insert->FBlock) CheckCanContain(*insert->FBlock);
  if (!insert->FCopies || !insert->FCopies->Edited) return;
  // Edited copies may hold inserts that the referenced block lacks, so they are searched too.
  for (const auto& copy : insert->FCopies->Shapes) CheckCanContain(*copy);
}

void TWyxBlock::CheckCanContain(const TWyxBlock& inner) const {
  std::vector<const TWyxBlock*> waiting{&inner};
  std::unordered_set<const TWyxBlock*> seen;
  while (!waiting.empty()) {
    const TWyxBlock* block = waiting.back();
    waiting.pop_back();
    // Compared before the early exit below, so placing a block directly in itself is refused even
    // when nothing places it yet.
    if (block == this) throw EGraphics("The block \"" + GetObjectName() + "\" contains itself");
    // Nothing leads to a block that has no inserts.
    if (FInserts.empty() || !seen.insert(block).second) continue;
    for (const TWyxInsert* insert : TWyxInsert::InsertsAmong(block->GetShapes())) {
      if (insert->FBlock) waiting.push_back(insert->FBlock.get());
    }
  }
  // Starts at 1 because the inner block would stand one level below this one.
  inner.CheckExpansion(1);
}

TWyxBlock::TExpansion TWyxBlock::CheckExpansion(int level) const {
  const auto check_depth = [this](int depth) {
    if (depth > kMaxBlockDepth) throw EGraphics("The block \"" + GetObjectName() + "\" is nested too deeply");
  };
  // Tested before descending, so that the recursion ends even if blocks form a cycle.
  check_depth(level);
  if (!FDerived.Expansion) {
    TExpansion expansion;
    for (const TWyxInsert* insert : TWyxInsert::InsertsAmong(GetShapes())) {
      if (!insert->FBlock) continue;
      const TExpansion inner = insert->FBlock->CheckExpansion(level + 1);
      expansion.Depth = std::max(expansion.Depth, inner.Depth + 1);
      expansion.ShapeCount += inner.ShapeCount;
    }
    // The block's own shapes are added after this test, so a block that places no others is not
    // refused for its size. Three shapes placed twice beside one line give 3 + 3 here, then 9 with
    // the two inserts and the line.
    if (expansion.ShapeCount > kMaxBlockExpansion) {
      throw EGraphics("The block \"" + GetObjectName() + "\" expands to too many shapes");
    }
    expansion.ShapeCount += GetShapes().GetCount();
    FDerived.Expansion = expansion;
  }
  // A kept result skips the descent, so the depth below is added to the level at which the block
  // stands this time.
  check_depth(level + FDerived.Expansion->Depth);
  return *FDerived.Expansion;
}

std::size_t TWyxBlock::GetContentStamp() const {
  if (FDerived.ContentStamp) return *FDerived.ContentStamp;
  // Finding the bound leaves marks that are saved with the shapes, so it must come before they are
  // written out. The block's name, colours and outline do not enter the stamp.
  static_cast<void>(GetBound());
  const TXmlDocument content("Content");
  TXmlNodeHelper::WritePoint(content.Root(), "BasePoint", FBasePoint);
  for (const TWyxShape* shape : GetShapes().Live()) AppendStamp(*shape, content.Root());
  std::string text = content.ToString();

  std::unordered_map<const TWyxShape*, std::size_t> places;
  for (const TWyxShape* shape : GetShapes().LiveInCutOrder()) places.emplace(shape, places.size());
  for (const TWyxShape* shape : GetShapes().Live()) {
    // Adds each shape's place in the cutting order: shapes A, B, C cut as C, A, B add " 1 2 0".
    // Both lists must hold the same shapes, or `at` throws.
    text += ' ' + std::to_string(places.at(shape));
    const auto* insert = As<TWyxInsert>(shape);
    // The inner block's stamp tells apart inserts that look alike but place different content.
    if (insert && insert->GetRefBlock()) text += ':' + std::to_string(insert->GetRefBlock()->GetContentStamp());
  }
  return FDerived.ContentStamp.emplace(std::hash<std::string>{}(text));
}

TRect2D TWyxBlock::BoundBoxUnder(const TMatrix2D& matrix) const {
  TMatrix2D turn = matrix;
  // The box is kept without the offset, so inserts with the same turn and scale but different
  // positions share one entry.
  turn.Offset = Org2D;
  for (const auto& [known, box] : FDerived.TurnedBoxes) {
    if (known.XX == turn.XX && known.XY == turn.XY && known.YX == turn.YX && known.YY == turn.YY) {
      return box.Translated(matrix.Offset);
    }
  }
  // Refuses a cycle or an oversized expansion before the walk through nested blocks begins.
  CheckExpansion();
  const TRect2D box = BoundBoxUnder(GetShapes(), turn);
  if (FDerived.TurnedBoxes.size() < kMaxTurnedBoxes) FDerived.TurnedBoxes.emplace_back(turn, box);
  return box.Translated(matrix.Offset);
}

TRect2D TWyxBlock::BoundBoxUnder(const TWyxShapes& shapes, const TMatrix2D& matrix) {
  TRect2D box;
  for (const TWyxShape* shape : shapes.Live()) {
    if (const auto* insert = As<TWyxInsert>(shape)) {
      box.Extend(insert->BoundBoxUnder(matrix));
    } else if (const auto* curve = As<TWyxCurve>(shape)) {
      // The path is transformed and not its box, which would grow: a circle of width 2 turned by
      // 45 degrees keeps width 2, while its turned box would be about 2.83 wide.
      TLABPolyline path = curve->GetPath();
      path.Transform(matrix);
      box.Extend(path.GetBound());
    } else {
      box.Extend(CloneOf(*shape)->TransformBy(matrix)->GetBoundBox());
    }
  }
  return box;
}

void TWyxBlock::Changed() {
  TWyxDocPortion::Changed();
  // Taken and cleared before anybody is told, so an edit made in reaction is recorded as a new
  // change.
  const int geometric_id = std::exchange(FPendingChange, 0);
  if (geometric_id == 0) return;
  GeometricChanged(geometric_id);
  UpdateReferencingInserts();
}

void TWyxBlock::ShapeAdded(TWyxShape& shape) {
  FFootprints[&shape] = FootprintOf(shape);
  Edited(kGeometryChanged);
}

void TWyxBlock::ShapeRemoved(TWyxShape& shape) {
  FFootprints.erase(&shape);
  Edited(kGeometryChanged);
}

void TWyxBlock::ShapeChanged(TWyxShape& shape, TShapeChange change) {
  if (shape.IsErased()) return;
  const std::size_t footprint = FootprintOf(shape);
  // The new footprint is stored even while `FMarking` is set, so the next comparison starts from
  // the current state.
  const bool same_footprint = std::exchange(FFootprints[&shape], footprint) == footprint;
  if (FMarking) return;
  // An insert reports any edit of its copies as one of technology.
  const bool only_technology = change == TShapeChange::Technology && same_footprint && !As<TWyxInsert>(shape);
  Edited(only_technology ? kTechnologyChanged : kGeometryChanged);
}

void TWyxBlock::OrderChanged() { Edited(kTechnologyChanged); }

void TWyxBlock::Edited(int geometric_id) {
  // Cleared for a change of order too, since the content stamp includes the cutting order.
  FDerived = {};
  // Several edits before the next `Changed` merge into the one with the largest id; 0 means that
  // none is pending.
  FPendingChange = std::max(FPendingChange, geometric_id);
  CountChange();
}

void TWyxBlock::AssignTo(TWyxObject& dest) const {
  // Null for the block itself and for an object of another class; the base class still gets its
  // call.
  auto* block = &dest == this ? nullptr : As<TWyxBlock>(dest);
  const auto update = UpdateScope(block);
  TWyxDocPortion::AssignTo(dest);
  if (!block) return;
  block->SetBasePoint(FBasePoint);
  block->FColor = FColor;
  block->FColorIndex = FColorIndex;
  // Cloned, so that the two blocks do not share one outline.
  block->SetOutLineB(FOutlineB ? CloneOf(*FOutlineB) : nullptr, {});
}

std::string TWyxBlock::GetFilerName() const { return "Block"; }

void TWyxBlock::LoadFromXmlNode(TXmlNode node) {
  const auto update = UpdateScope(this);
  TWyxDocPortion::LoadFromXmlNode(node);
  FColor = node.ReadInteger("Color");
  FColorIndex = node.ReadInteger("ColorIndex");
  SetBasePoint(TXmlNodeHelper::ReadPoint2D(node, "BasePoint"));

  std::shared_ptr<TWyxCurve> outline;
  // Without an outline in the file the pointer stays null and clears a former one. Inserts are not
  // bound to their blocks here; the table does that once it has loaded.
  if (const auto elements = node.FindNode("OutlineB").Elements(); !elements.empty()) {
    outline = std::dynamic_pointer_cast<TWyxCurve>(TWyxShape::FromXmlNode(elements.front()));
    if (!outline) throw EFileError("The outline of the block \"" + GetObjectName() + "\" is no curve");
  }
  SetOutLineB(std::move(outline), {});
}

void TWyxBlock::SaveToXmlNode(TXmlNode node) const {
  // The marks that finding the bound leaves are saved, so they must not depend on whether anybody has asked for it.
  static_cast<void>(GetBound());
  TWyxDocPortion::SaveToXmlNode(node);
  node.WriteInteger("Color", FColor);
  node.WriteInteger("ColorIndex", FColorIndex);
  TXmlNodeHelper::WritePoint(node, "BasePoint", FBasePoint);
  if (FOutlineB) FOutlineB->SaveToXmlNode(node.NodeNew("OutlineB").NodeNew(FOutlineB->GetFilerName()));
}

std::shared_ptr<TWyxObject> TWyxBlock::NewOfSameClass() const { return New<TWyxBlock>(); }

TWyxBlock* TWyxCADBlockTable::BlockByName(std::string_view name) const { return As<TWyxBlock>(GetByName(name)); }

TWyxBlock* TWyxCADBlockTable::FindEquivalent(const TWyxBlock& block) const {
  // A live block of this table stands for itself. Any other needs a namesake with the same content
  // stamp; a namesake with other content gives null.
  if (Contains(block) && block.IsLive()) return const_cast<TWyxBlock*>(&block);
  TWyxBlock* namesake = BlockByName(block.GetObjectName());
  return namesake && namesake->GetContentStamp() == block.GetContentStamp() ? namesake : nullptr;
}

void TWyxCADBlockTable::LoadFromXmlNode(TXmlNode node) {
  try {
    TWyxPortionTable::LoadFromXmlNode(node);
    TVisits visits;
    // Runs after all blocks are read, because an insert may name a block that comes later in the
    // file.
    for (const TWyxBlock* block : Live<TWyxBlock>()) BindInserts(*block, visits, 0);
  } catch (const EGraphics& error) {
    throw EFileError(error.what());
  }
}

void TWyxCADBlockTable::Added(TWyxObject& item) {
  if (auto* block = As<TWyxBlock>(item)) block->FInTable = true;
}

// Inner blocks are bound before the inserts that place them, so a cycle is found before it can own itself.
void TWyxCADBlockTable::BindInserts(const TWyxBlock& block, TVisits& visits, int level) const {
  // False marks a block still being bound, true a finished one. If A places B and B places A, the
  // walk meets A again while it is false and throws; a block placed from two others is found true
  // and skipped.
  if (const auto [visit, is_new] = visits.emplace(&block, false); !is_new) {
    if (!visit->second) throw EFileError("The block \"" + block.GetObjectName() + "\" contains itself");
    return;
  }
  if (level > kMaxBlockDepth) throw EFileError("The block \"" + block.GetObjectName() + "\" is nested too deeply");
  for (const TWyxInsert* insert : TWyxInsert::InsertsAmong(block.GetShapes())) {
    TWyxBlock* inner = insert->FBlock ? insert->FBlock.get() : insert->FindBlockIn(*this);
    // An insert that names no block is left unbound; only a name that leads nowhere is an error.
    if (!inner && insert->NamesABlock()) {
      throw EFileError("The block \"" + insert->FBlockName + "\" is missing");
    }
    if (!inner) continue;
    BindInserts(*inner, visits, level + 1);
    insert->ResolveRefBlock(Share(inner));
  }
  // Anything derived before the inserts were bound would lack their blocks, so it is dropped and
  // the limits are checked on the complete content.
  block.FDerived = {};
  block.CheckExpansion();
  visits[&block] = true;
}

}  // namespace sheetnest

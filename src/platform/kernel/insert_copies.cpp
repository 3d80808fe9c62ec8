// An insert's own copies of its block's shapes, and which copy stands for which shape.

#include <algorithm>

#include "containers/rtree.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/block.h"
#include "platform/kernel/insert.h"

namespace sheetnest {
namespace {

constexpr std::string_view kCopiesNode = "Copies";
// A shape whose box and length differ from those of a block's placed shape by less is taken for its copy.
constexpr double kSameContourTolerance = 1e-4;

using TSourceIndex = std::unordered_map<const TWyxShape*, int>;

// Turns the table round, from copy to source index. Empty entries are left out but still count: a
// table of a, nothing, c gives a = 0 and c = 2.
TSourceIndex IndexSources(const std::vector<TLink<TWyxShape>>& by_source) {
  TSourceIndex sources;
  for (int source = 0; source < std::ssize(by_source); ++source) {
    if (by_source[source]) sources.emplace(by_source[source].Get(), source);
  }
  return sources;
}

int SourceOf(const TSourceIndex& sources, const TWyxShape* copy) {
  const auto found = sources.find(copy);
  return found == sources.end() ? -1 : found->second;
}

// The box is the cheap first test. A circle of diameter 10 and a square of side 10 share a box,
// but their lengths of about 31.4 and 40 tell them apart. Direction and start point play no part,
// so a reversed contour is still recognised.
bool IsSameContour(const TWyxShape& a, const TWyxShape& b) {
  if (!a.GetBoundBox().Equals(b.GetBoundBox(), kSameContourTolerance)) return false;
  const auto* first = As<TWyxCurve>(a);
  const auto* second = As<TWyxCurve>(b);
  if (!first || !second) return a.GetFilerName() == b.GetFilerName();
  const TPoint2D middle = first->EvalPoint(first->ParamOfLength(0, first->GetCurveLength() / 2));
  return FloatEquals(first->GetCurveLength(), second->GetCurveLength(), kSameContourTolerance) &&
         second->IsOn(middle, kSameContourTolerance);
}

}  // namespace

TWyxShapes& TWyxInsert::GetShapes() const {
  const TWyxBlock* block = GetRefBlock();
  TCopies& copies = NeedCopies();
  // The insert is working on the list itself; rebuilding or reordering it now would disturb that
  // work.
  if (copies.Quiet) return copies.Shapes;
  // `HasOwnTechnology` has to be asked first: it either confirms the edits, which spares the
  // copies, or drops them, which makes the count differ and has them rebuilt here.
  if (block && !HasOwnTechnology() && copies.BlockChangeCount != block->GetChangeCount()) MakeCopies(*block);
  if (std::exchange(copies.Reordered, false)) {
    // Callers take the list's order for the cutting order, also after somebody has moved only the nodes.
    const TScopedValue quiet(copies.Quiet, true);
    copies.Shapes.SequenceLoad(copies.Shapes.SequenceSave());
  }
  return copies.Shapes;
}

// Although const, this settles whether edits survive a change of the block. If the count went from
// 7 to 9 and the stamp is the same, 9 is noted and the edits stay; with another stamp they are
// dropped. While the block is unknown, edits are kept.
bool TWyxInsert::HasOwnTechnology() const {
  if (!FCopies || !FCopies->Edited) return false;
  const TWyxBlock* block = GetRefBlock();
  if (!block || FCopies->BlockChangeCount == block->GetChangeCount()) return true;
  // A block that was only rebuilt as it had been must not cost its inserts their technology.
  if (FCopies->BlockStamp == block->GetContentStamp()) {
    FCopies->BlockChangeCount = block->GetChangeCount();
  } else {
    DropEdits();
  }
  return FCopies->Edited;
}

// Gives an empty set on first use, owned by this insert, so that changes to its shapes come back
// through `ShapeAdded` and its fellows. Filling it is left to the callers.
TWyxInsert::TCopies& TWyxInsert::NeedCopies() const {
  IShapesOwner* owner = const_cast<TWyxInsert*>(this);
  if (!FCopies) FCopies = std::make_unique<TCopies>(GetDocument(), owner);
  return *FCopies;
}

// The shapes stay in the list for now; the count of -1 makes `GetShapes` replace them when the
// block is known.
void TWyxInsert::DropEdits() const {
  if (!FCopies) return;
  FCopies->Edited = false;
  FCopies->BlockStamp.reset();
  FCopies->BlockChangeCount = -1;
}

void TWyxInsert::MakeCopies(const TWyxBlock& block) const {
  block.CheckExpansion();
  static_cast<void>(block.GetBound());
  const TMatrix2D placement = GetBlockTransform();
  TSourceIndex sources;
  // Numbers the sources in list order, while the copies are added in cutting order. For shapes a,
  // b, c cut as c, a, b, the copy of a is second in the list but has entry 0 in `BySource`.
  for (const TWyxShape* shape : block.GetShapes().Live()) sources.emplace(shape, static_cast<int>(sources.size()));

  TCopies& copies = *FCopies;
  // Clearing and adding report to this insert as well, and would otherwise mark fresh copies as
  // edited.
  const TScopedValue quiet(copies.Quiet, true);
  copies.Shapes.Clear();
  copies.BySource.assign(sources.size(), {});
  for (const TWyxShape* shape : block.GetShapes().LiveInCutOrder()) {
    const auto copy = CloneOf(*shape)->TransformBy(placement);
    copies.BySource[sources.at(shape)] = copy.get();
    copies.Shapes.Add(copy);
  }
  copies.BlockChangeCount = block.GetChangeCount();
}

// Needs existing copies, which the callers check. Edited copies are transformed by any matrix,
// because making them anew would lose their technology.
void TWyxInsert::MoveCopies(const TMatrix2D& matrix) {
  // Stretching turns arcs into Bezier segments for good, so copies that can be made anew are.
  if (!FCopies->Edited && !matrix.CheckConformal()) return DropEdits();
  const TScopedValue quiet(FCopies->Quiet, true);
  FCopies->Shapes.Transform(matrix);
}

void TWyxInsert::ShapeAdded(TWyxShape& /*shape*/) { CopiesEdited(); }

void TWyxInsert::ShapeRemoved(TWyxShape& /*shape*/) { CopiesEdited(); }

void TWyxInsert::ShapeChanged(TWyxShape& shape, TShapeChange /*change*/) {
  const auto* nested = As<TWyxInsert>(shape);
  if (!nested || !nested->FFollowingBlock) CopiesEdited();
}

// Only notes that the order has changed; `GetShapes` puts the list in order at the next use, so a
// series of moves costs one pass.
void TWyxInsert::OrderChanged() {
  if (!FCopies->Quiet) FCopies->Reordered = true;
  CopiesEdited();
}

void TWyxInsert::CopiesEdited() {
  TCopies& copies = *FCopies;
  if (copies.Quiet) return;
  if (!copies.Edited && FBlock) {
    // Copies of the block as it no longer is are about to be replaced.
    if (copies.BlockChangeCount != FBlock->GetChangeCount()) return;
    // Taken at the first edit only, because it describes the block that the copies were made from.
    // Without a block there is no stamp yet, and `HoldBlock` supplies it.
    copies.BlockStamp = FBlock->GetContentStamp();
  }
  copies.Edited = true;
  Modified(TShapeChange::Technology);
}

// Unedited copies still match the table from `MakeCopies`. After edits, links to shapes that have
// left the list are cleared, and live shapes without a source are matched by geometry to sources
// that lack a live copy.
const std::vector<TLink<TWyxShape>>& TWyxInsert::CopiesBySource() const {
  const TWyxShapes& shapes = GetShapes();
  auto& by_source = FCopies->BySource;
  const TWyxBlock* block = GetRefBlock();
  if (!block || !FCopies->Edited) return by_source;

  const std::vector<TWyxShape*> originals = block->GetShapes().Live();
  // A table read from a file may be longer or shorter than the block's list of live shapes.
  by_source.resize(originals.size());
  for (auto& copy : by_source) {
    if (copy && !shapes.Contains(*copy.Get())) copy = nullptr;
  }
  const TSourceIndex sources = IndexSources(by_source);
  TRTree<TWyxShape*> strangers;
  for (TWyxShape* shape : shapes.Live()) {
    if (!sources.contains(shape)) strangers.Insert(shape, shape->GetBoundBox());
  }
  for (std::size_t source = 0; source < originals.size() && strangers.Count() > 0; ++source) {
    // An erased copy may give up its entry to a shape that replaced it; if none fits, the entry
    // stays with the erased copy.
    if (by_source[source] && by_source[source]->IsLive()) continue;
    // The original is placed as the insert places it, since the strangers lie in the insert's
    // coordinates.
    const auto placed = CloneOf(*originals[source])->TransformBy(GetBlockTransform());
    const auto near = strangers.Search(placed->GetBoundBox(), kSameContourTolerance);
    const auto same =
        std::ranges::find_if(near, [&](const TWyxShape* shape) { return IsSameContour(*placed, *shape); });
    if (same == near.end()) continue;
    by_source[source] = *same;
    // One shape may stand for one source only, which matters when the block holds two contours on
    // top of each other.
    strangers.Remove(*same);
  }
  return by_source;
}

// Goes from a shape to its source index and from there to the other insert's copy. If a shape is
// the copy of source 2 and the other's copy of source 2 is fifth in its list, the result is 4.
// Tables of different size leave each result at -1.
std::vector<int> TWyxInsert::GetRelativeCurves(const TWyxShapeList& shapes, const TWyxInsert& other) const {
  std::vector<int> indices(shapes.size(), -1);
  const auto& mine = CopiesBySource();
  const auto& theirs = other.CopiesBySource();
  if (mine.size() != theirs.size()) return indices;
  const TSourceIndex sources = IndexSources(mine);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const int source = SourceOf(sources, shapes[i].get());
    if (source >= 0 && theirs[source]) indices[i] = other.GetShapes().IndexOf(*theirs[source].Get());
  }
  return indices;
}

void TWyxInsert::CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const {
  auto* other = As<TWyxInsert>(dest);
  if (!other || other == this || !GetRefBlock() || other->GetRefBlock() != GetRefBlock()) return;
  TWyxShape::CopyTechTo(dest, optimize_lead_in);
  // Two unedited inserts of one block already agree. If only the destination was edited, the
  // copying goes on and brings it back in line with this insert.
  if (!HasOwnTechnology() && !other->HasOwnTechnology()) return;
  // Both tables are taken by value, so they hold still while the loop changes shapes and the other
  // insert is told of it.
  const auto mine = CopiesBySource();
  const auto theirs = other->CopiesBySource();
  for (std::size_t source = 0; source < mine.size(); ++source) {
    const TWyxShape* from = mine[source].Get();
    TWyxShape* to = theirs.at(source).Get();
    if (from && to && from->IsLive()) from->CopyTechTo(*to, optimize_lead_in);
  }
}

// Without edits the destination just makes its own copies when needed. Otherwise it gets clones,
// linked to the same sources; a shape that stands for no source is cloned without a link.
void TWyxInsert::AssignCopiesTo(TWyxInsert& dest) const {
  dest.DropEdits();
  if (!HasOwnTechnology()) return;
  const TSourceIndex sources = IndexSources(CopiesBySource());
  TCopies& copies = dest.NeedCopies();
  const TScopedValue quiet(copies.Quiet, true);
  copies.Shapes.Clear();
  copies.BySource.assign(FCopies->BySource.size(), {});
  for (const TWyxShape* shape : GetShapes().Live()) {
    const auto clone = CloneOf(*shape);
    if (const int source = SourceOf(sources, shape); source >= 0) copies.BySource[source] = clone.get();
    copies.Shapes.Add(clone);
  }
  copies.Edited = true;
  copies.BlockStamp = FCopies->BlockStamp;
  // With the same count and stamp, the destination judges later changes of the block just as this
  // insert does.
  copies.BlockChangeCount = FCopies->BlockChangeCount;
}

void TWyxInsert::SaveCopies(TXmlNode node) const {
  if (!HasOwnTechnology()) return;
  const TSourceIndex sources = IndexSources(CopiesBySource());
  const TXmlNode list = node.NodeNew(kCopiesNode);
  // `GetShapes` has put the list in cutting order, so the order of the elements carries it, and
  // `LoadCopies` relies on that.
  for (const TWyxShape* shape : GetShapes().Live()) {
    const TXmlNode element = list.NodeNew(shape->GetFilerName());
    shape->SaveToXmlNode(element);
    // A path that holds the copy saves it too, and two objects cannot both come back with its handle.
    element.WriteInteger("Handle", 0);
    // A shape that was added by hand gets -1, which `LoadCopies` leaves without an entry.
    element.WriteInteger("Source", SourceOf(sources, shape));
  }
}

void TWyxInsert::LoadCopies(TXmlNode node) {
  DropEdits();
  const TXmlNode list = node.FindNode(kCopiesNode);
  if (!list) return;
  TCopies& copies = NeedCopies();
  const TScopedValue quiet(copies.Quiet, true);
  copies.Shapes.LoadFromXmlNode(list);
  copies.Shapes.SetHasCutOrder(true);
  // The stamp is still missing here; it is filled in when `HoldBlock` gets the block.
  copies.Edited = true;

  // The file must not size the table. A copy that does not fit into it is recognised by its geometry later.
  const std::vector<TXmlNode> elements = list.Elements();
  // Twice the count leaves room for sources whose copies were deleted before saving. Three
  // elements give entries 0 to 5, so a source of 5 is linked and one of 6 is not.
  copies.BySource.assign(2 * elements.size(), {});
  for (int i = 0; i < copies.Shapes.GetCount(); ++i) {
    const int source = elements[i].ReadInteger("Source", -1);
    if (source >= 0 && source < std::ssize(copies.BySource)) copies.BySource[source] = &copies.Shapes[i];
  }
}

std::vector<TWyxInsert*> TWyxInsert::InsertsAmong(const TWyxShapes& shapes) {
  std::vector<TWyxInsert*> inserts;
  for (const auto& shape : shapes) {
    auto* insert = As<TWyxInsert>(shape);
    if (!insert) continue;
    inserts.push_back(insert);
    // Unedited copies are passed over, since they can be made again from their block. Edited ones
    // may hold inserts of their own, hence the recursion.
    if (insert->FCopies && insert->FCopies->Edited) {
      std::ranges::copy(InsertsAmong(insert->FCopies->Shapes), std::back_inserter(inserts));
    }
  }
  return inserts;
}

}  // namespace sheetnest

/*
 * Places a block in a drawing: the insert stores a position, rotation, scales and shear, and holds
 * or looks up the block they apply to. Changes of block go through `HoldBlock`, which keeps the
 * block's register of its inserts in step, while a block known only by name is looked up on first
 * need by `GetRefBlock`. Setters test the new placement before they store it, then carry existing
 * copies along and report a geometry change. In a file the block is a name and handle, or its full
 * content when no table lists it.
 */
#include "platform/kernel/insert.h"

#include <cmath>
#include <typeinfo>

#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/geometry/point_xml.h"
#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

// Scales and shears that differ from a whole number by no more than this are the rounding of a turn.
constexpr double kScaleRounding = 1e-12;
constexpr std::string_view kOwnBlockNode = "OwnBlock";

// With a factor of 0.9999999999999999 the result is 1, while 1.5 comes back untouched. Without
// this, repeated turns would let tiny errors pile up in the stored scales and shear.
double WithoutRounding(double factor) {
  const double whole = std::round(factor);
  // Adding zero turns a negative zero into a plain one.
  return FloatEquals(factor, whole, kScaleRounding) ? whole + 0.0 : factor;
}

// Negative scales pass, since they mirror the block. NaN fails because comparisons with it are
// false.
bool IsUsableScale(double scale) { return std::abs(scale) > kScaleRounding && std::abs(scale) <= kMaxCoordinate; }

bool IsUsablePlacement(TPoint2D position, double rotation, double x_scale, double y_scale) {
  return std::isfinite(position.X) && std::isfinite(position.Y) && std::isfinite(rotation) && IsUsableScale(x_scale) &&
         IsUsableScale(y_scale);
}

}  // namespace

TWyxInsert::~TWyxInsert() {
  // The block's register holds plain pointers, so an entry left behind would point to a destroyed
  // insert.
  if (FBlock) FBlock->FInserts.erase(FTicket);
}

// The search runs only while no block is held and a document is set. A failed search leaves
// nothing behind, so the next call tries again and finds a block that was added meanwhile.
TWyxBlock* TWyxInsert::GetRefBlock() const {
  if (!FBlock && GetDocument()) {
    if (TWyxBlock* block = FindBlockIn(GetDocument()->GetBlocks())) ResolveRefBlock(Share(block));
  }
  return FBlock.get();
}

void TWyxInsert::SetRefBlock(std::shared_ptr<TWyxBlock> block) {
  if (block && block == FBlock) return;
  // This comes first because it may throw for a block that would contain itself; the old block,
  // name and handle are then still in place.
  HoldBlock(std::move(block));
  FBlockName.clear();
  FBlockHandle = 0;
  Modified(TShapeChange::Geometry);
}

std::string TWyxInsert::GetRefBlockName() const { return FBlock ? FBlock->GetObjectName() : FBlockName; }

void TWyxInsert::SetRefBlockName(std::string name) {
  // Naming the block that is already held keeps it, even if the document's table would give
  // another of that name. Otherwise the block is released and `GetRefBlock` looks for the new name
  // later.
  if (FBlock && SameText(FBlock->GetObjectName(), name)) return;
  HoldBlock(nullptr);
  FBlockName = std::move(name);
  FBlockHandle = 0;
  Modified(TShapeChange::Geometry);
}

void TWyxInsert::ResolveRefBlock(std::shared_ptr<TWyxBlock> block) const {
  if (block != FBlock) HoldBlock(std::move(block));
}

// Const, like the fields it changes are mutable, because looking up a block from a const getter
// ends here. A null block only releases the old one.
void TWyxInsert::HoldBlock(std::shared_ptr<TWyxBlock> block) const {
  if (const TWyxBlock* around = block ? EnclosingBlock() : nullptr) {
    // The nesting check stands before the first change, so a refused block leaves the insert and
    // both registers as they were.
    around->CheckCanContain(*block);
    around->FDerived = {};
  }
  // The ticket belongs to the old block's register, so it must be used before `FBlock` and
  // `FTicket` are replaced.
  if (FBlock) FBlock->FInserts.erase(FTicket);
  FBlock = std::move(block);
  // Forces the copies to be compared with the new block on next use, even if its change count
  // happens to equal the old one's.
  if (FCopies) FCopies->BlockChangeCount = -1;
  if (!FBlock) return;

  auto& inserts = FBlock->FInserts;
  // One more than the highest key in use, so inserts stay in the order they were attached: with
  // keys 0 and 3 the new one gets 4.
  FTicket = inserts.empty() ? 0 : inserts.rbegin()->first + 1;
  inserts.emplace_hint(inserts.end(), FTicket, const_cast<TWyxInsert*>(this));
  FFollowedChangeCount = FBlock->GetChangeCount();
  // Copies that were read before their block was known were saved with it as it is now.
  if (FCopies && FCopies->Edited && !FCopies->BlockStamp) FCopies->BlockStamp = FBlock->GetContentStamp();
}

// Say blocks 5 and 9 are both named "A" and the table gives 5 for that name. A stored handle of 9
// then selects block 9, while a handle that belongs to a block of another name falls back to block
// 5.
TWyxBlock* TWyxInsert::FindBlockIn(const TWyxCADBlockTable& blocks) const {
  // The handle tells blocks of one name apart. It may stem from another document, so the name must agree too.
  const auto fits = [this](const TWyxBlock* block) { return block && SameText(block->GetObjectName(), FBlockName); };
  TWyxBlock* named = FBlockName.empty() ? nullptr : blocks.BlockByName(FBlockName);
  if (named && named->GetHandle() == FBlockHandle) return named;
  auto* numbered = As<TWyxBlock>(blocks.GetByHandle(FBlockHandle));
  return fits(numbered) ? numbered : named;
}

// The question climbs through the owners of the lists, so an insert that is itself a copy inside
// another insert gets that insert's answer. Null where a list or an owner is lacking.
const TWyxBlock* TWyxInsert::EnclosingBlock() const {
  const IShapesOwner* owner = GetHomeList() ? GetHomeList()->GetOwner() : nullptr;
  return owner ? owner->EnclosingBlock() : nullptr;
}

void TWyxInsert::RefBlockGeoChanged() {
  // A second notice about the same change stops here, so it is reported once.
  if (!FBlock || FFollowedChangeCount == FBlock->GetChangeCount()) return;
  FFollowedChangeCount = FBlock->GetChangeCount();
  // While this is set, an outer insert that holds this one as a copy sees in `ShapeChanged` that
  // the block caused the change, and does not take it for an edit.
  const TScopedValue following(FFollowingBlock, true);
  Modified(TShapeChange::Geometry);
}

bool TWyxInsert::IsFlyScan() const {
  const TWyxBlock* block = GetRefBlock();
  return block && block->GetFlagBit(kFlyScanBit);
}

TPoint2D TWyxInsert::GetTranslation() const {
  const TWyxBlock* block = GetRefBlock();
  return block ? FPosition - block->GetBasePoint() : FPosition;
}

// A mirrored insert, with a scale of -1, does not count as original size; rotation plays no part.
bool TWyxInsert::IsOriginalSize() const {
  return FloatEquals(FXScale, 1) && FloatEquals(FYScale, 1) && FloatEquals(FShear, 0);
}

void TWyxInsert::SetPlacement(TPoint2D position, double rotation, double x_scale, double y_scale) {
  if (!IsUsablePlacement(position, rotation, x_scale, y_scale)) {
    throw EGraphics("[Error] TWyxInsert.SetPlacement: the placement is not usable");
  }
  CheckScaling(x_scale, y_scale, 0);
  // Leads from the old placement back to the block's coordinates. It has to be taken before the
  // fields change; multiplied by the new transform below, it moves the copies straight from the
  // old place to the new.
  TMatrix2D move = FCopies ? GetBlockTransformInv() : TMatrix2D{};
  FPosition = position;
  FRotation = rotation;
  FXScale = x_scale;
  FYScale = y_scale;
  FShear = 0;
  if (FCopies) MoveCopies(move.Multiply(GetBlockTransform()));
  Modified(TShapeChange::Geometry);
}

// The steps apply in the order written. With base point (10, 0), both scales 2, half a turn and
// position (5, 5), the block's point (11, 0) goes to (1, 0), (2, 0), (-2, 0) and finally (3, 5).
TMatrix2D TWyxInsert::GetBlockTransform() const {
  const TWyxBlock* block = GetRefBlock();
  return TMatrix2D()
      .Translate(block ? -block->GetBasePoint() : Org2D)
      .Multiply({.XX = FXScale, .XY = FShear, .YY = FYScale})
      .Rotate(FRotation)
      .Translate(FPosition);
}

TMatrix2D TWyxInsert::GetBlockTransformInv() const { return GetBlockTransform().Inverse(); }

std::shared_ptr<TWyxShape> TWyxInsert::TransformBy(const TMatrix2D& matrix) {
  // Compared exactly, so that a pure shift leaves rotation, scales and shear unchanged to the last
  // bit and needs no `CheckScaling`.
  const bool only_moves = matrix.XX == 1 && matrix.XY == 0 && matrix.YX == 0 && matrix.YY == 1;
  if (!only_moves) SetBlockTransform(GetBlockTransform().Multiply(matrix));
  // The insertion point is where the base point lands, so the matrix can be applied to it
  // directly; `SetBlockTransform` leaves it alone.
  FPosition = matrix.Apply(FPosition);
  if (FCopies) MoveCopies(matrix);
  Modified(TShapeChange::Geometry);
  return Share(*this);
}

void TWyxInsert::SetBlockTransform(const TMatrix2D& transform) {
  const TPoint2D x_axis = transform.ApplyToVector({1, 0});
  const TPoint2D y_axis = transform.ApplyToVector({0, 1});
  const double x_scale = x_axis.Length();
  // Signed, while the x scale is a length, so a mirroring always ends up in the y scale. Mirroring
  // x to -x gives an x scale of 1, a y scale of -1 and a rotation of half a turn.
  const double y_scale = x_axis.Normal().CrossMul(y_axis);
  if (!IsUsablePlacement(transform.Offset, 0, x_scale, y_scale)) {
    throw EGraphics("[Error] TWyxInsert.TransformBy: the matrix flattens the plane");
  }
  const double shear = WithoutRounding(x_axis.Normal().DotMul(y_axis));
  CheckScaling(WithoutRounding(x_scale), WithoutRounding(y_scale), shear);
  FRotation = x_axis.Angle();
  FXScale = WithoutRounding(x_scale);
  FYScale = WithoutRounding(y_scale);
  FShear = shear;
}

void TWyxInsert::SetDocument(TCADDocument* document) {
  // The name means a block of the document that is being left.
  if (GetDocument() && document != GetDocument()) static_cast<void>(TWyxInsert::GetRefBlock());
  TWyxShape::SetDocument(document);
  if (FCopies) FCopies->Shapes.SetDocument(document);
}

void TWyxInsert::AssignTo(TWyxObject& dest) const {
  auto* insert = As<TWyxInsert>(dest);
  // Asked before the base class copies anything, so that a refusal leaves the destination
  // unchanged.
  if (insert && insert != this) insert->CheckScaling(FXScale, FYScale, FShear);
  TWyxShape::AssignTo(dest);
  if (!insert || insert == this) return;
  insert->HoldBlock(Share(GetRefBlock()));
  insert->FBlockName = FBlockName;
  insert->FBlockHandle = FBlockHandle;
  insert->FPosition = FPosition;
  insert->FRotation = FRotation;
  insert->FXScale = FXScale;
  insert->FYScale = FYScale;
  insert->FShear = FShear;
  insert->FSerial = FSerial;
  // Must follow `HoldBlock`, which resets the change count that this call carries over.
  AssignCopiesTo(*insert);
  insert->Modified(TShapeChange::Geometry);
}

std::string TWyxInsert::GetFilerName() const { return "Insert"; }

void TWyxInsert::LoadFromXmlNode(TXmlNode node) {
  TWyxShape::LoadFromXmlNode(node);
  const TPoint2D position = TXmlNodeHelper::ReadPoint2D(node, "InsertPoint");
  const double rotation = node.ReadFloat("Rotation");
  const double x_scale = node.ReadFloat("XScale", 1);
  const double y_scale = node.ReadFloat("YScale", 1);
  const double shear = node.ReadFloat("Shear");
  // The values are still locals here, so a bad placement does not reach the fields.
  if (!IsUsablePlacement(position, rotation, x_scale, y_scale) || std::abs(rotation) > kMaxCoordinate ||
      std::abs(shear) > kMaxCoordinate) {
    throw EFileError("The placement of an insert is not usable");
  }
  CheckScaling(x_scale, y_scale, shear);
  FPosition = position;
  FRotation = rotation;
  FXScale = x_scale;
  FYScale = y_scale;
  FShear = shear;
  FSerial = node.ReadInteger("Serial");
  // The old block goes first, then the copies are read, then the block. `HoldBlock` thus finds
  // edited copies without a stamp and gives them the stamp of the block it takes, now or when the
  // name is looked up later.
  HoldBlock(nullptr);
  LoadCopies(node);
  LoadBlock(node);
  Modified(TShapeChange::Geometry);
}

void TWyxInsert::SaveToXmlNode(TXmlNode node) const {
  TWyxShape::SaveToXmlNode(node);
  node.WriteFloat("Rotation", FRotation);
  node.WriteFloat("XScale", FXScale);
  node.WriteFloat("YScale", FYScale);
  node.WriteFloat("Shear", FShear);
  node.WriteInteger("Serial", FSerial);
  TXmlNodeHelper::WritePoint(node, "InsertPoint", FPosition);
  SaveBlock(node);
  SaveCopies(node);
}

void TWyxInsert::LoadBlock(TXmlNode node) {
  FBlockName = node.ReadString("Block");
  FBlockHandle = node.ReadInteger("BlockHandle");
  if (const TXmlNode element = node.FindNode(kOwnBlockNode)) {
    const auto block = New<TWyxBlock>();
    block->SetDocument(GetDocument());
    block->LoadFromXmlNode(element);
    HoldBlock(block);
  }
}

void TWyxInsert::SaveBlock(TXmlNode node) const {
  const auto write_reference = [node](std::string_view name, int handle) {
    node.WriteString("Block", name);
    node.WriteInteger("BlockHandle", handle);
  };
  TWyxBlock* block = GetRefBlock();
  // A reference that was not found is written back as it was read, so loading and saving does not
  // lose it.
  if (!block) return write_reference(FBlockName, FBlockHandle);

  // A derived insert of a derived block, such as a placed part, stores a reference of its own.
  const bool is_kernel_insert = typeid(*this) == typeid(TWyxInsert) || typeid(*this) == typeid(TWyxCADInsert);
  if (!is_kernel_insert && typeid(*block) != typeid(TWyxBlock)) return;

  const TWyxBlock* listed = block->FInTable ? block : nullptr;
  // With a document, its table alone decides, and the listed block may be another object than the
  // one held. The flag counts only for an insert without a document.
  if (GetDocument()) listed = GetDocument()->GetBlocks().FindEquivalent(*block);
  if (listed) return write_reference(listed->GetObjectName(), listed->GetHandle());
  // It would get handles when it is read, so it gets them now, and the file stays the same.
  if (!block->GetDocument()) block->SetDocument(GetDocument());
  // The qualified call writes the plain block's form even for a derived block, which matches the
  // plain `TWyxBlock` that `LoadBlock` creates.
  block->TWyxBlock::SaveToXmlNode(node.NodeNew(kOwnBlockNode));
}

std::shared_ptr<TWyxObject> TWyxInsert::NewOfSameClass() const { return New<TWyxInsert>(); }

std::string TWyxCADInsert::GetFilerName() const { return "CADInsert"; }

std::shared_ptr<TWyxObject> TWyxCADInsert::NewOfSameClass() const { return New<TWyxCADInsert>(); }

}  // namespace sheetnest

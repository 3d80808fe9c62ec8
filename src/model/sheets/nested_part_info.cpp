/*
 * Translates a placement into the terms of the nest engine, which knows it by an id drawn when the
 * info is made. The info stores no position: angle and move are read from the placement at each
 * call, so `AddToEngine` passes on the place as it is at that moment.
 */
#include "model/parts/origin_part.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_part.h"

namespace sheetnest {

TPoint2D PlacementOffsetOf(const TWyxBlock& block, double angle, TPoint2D translation) {
  const TPoint2D base = block.GetBasePoint();
  // The turn carries the base point away from where it was, and the offset makes up for that. For
  // a base of (10, 0), a half turn and a translation of (5, 5), it is (5, 5) + (-20, 0) = (-15,
  // 5).
  return translation + (TMatrix2D().Rotate(angle).Apply(base) - base);
}

TWyxNestedPartInfo::TWyxNestedPartInfo(TWyxNestedPart& shape) : FShape(&shape), FId(GetLogUID()) {}

void TWyxNestedPartInfo::RenewId() { FId = GetLogUID(); }

TNestEngine* TWyxNestedPartInfo::NestEngine() const {
  const TWyxNestResult* sheet = FShape->GetPlate();
  return sheet ? sheet->GetNestEngine() : nullptr;
}

TWyxNestPart* TWyxNestedPartInfo::Part() const { return FShape->RefPart(); }

double TWyxNestedPartInfo::GetRadian() const { return FShape->GetRotation(); }

double TWyxNestedPartInfo::GetAngle() const { return DegNormalize(RadToDeg(RadNormalize(GetRadian()))); }

TPoint2D TWyxNestedPartInfo::GetTrans() const { return FShape->GetTranslation(); }

TPoint2D TWyxNestedPartInfo::GetEngineTrans() const { return FShape->GetBlockTransform().Offset; }

bool TWyxNestedPartInfo::IsMirrorPart() const { return As<TWyxMirrorPart>(Part()) != nullptr; }

TPoint2D TWyxNestedPartInfo::IdxPos() const {
  const TWyxNestPart* part = Part();
  return FShape->GetBlockTransform().Apply(part ? part->GetIdxPos() : Org2D);
}

std::shared_ptr<TWyxNestedPart> TWyxNestedPartInfo::Instance() const {
  TWyxNestPart* part = Part();
  return part ? part->Instance(RadNormalize(GetRadian()), GetTrans()) : nullptr;
}

void TWyxNestedPartInfo::AddToEngine() const {
  TNestEngine* engine = NestEngine();
  TWyxNestPart* part = Part();
  if (!engine || !part) return;
  engine->PlacePart(FId, Share(*part), *FShape->GetPlate(), RadNormalize(GetRadian()), GetEngineTrans());
}

void TWyxNestedPartInfo::RemoveFromEngine() const {
  TNestEngine* engine = NestEngine();
  // The id can be unknown to the engine, because `AddToEngine` returns quietly when there is no
  // part.
  if (engine && engine->IsPlaced(FId)) engine->RemovePart(FId, *FShape->GetPlate());
}

}  // namespace sheetnest

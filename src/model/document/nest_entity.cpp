/*
 * Keeps the wanted, used and done amounts of a nesting entity and carries them to and from XML.
 * The setters store a value and then pass the entity to its nest document; placing and returning
 * go through the virtual SetAmountUsed and so are reported too. Loading writes the fields directly
 * and reports nothing from here.
 */
#include "model/document/nest_entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/document/nest_document.h"

namespace sheetnest {

int TWyxNestEntity::ClampAmount(std::int64_t amount) {
  using TLimits = std::numeric_limits<int>;
  return static_cast<int>(std::clamp<std::int64_t>(amount, TLimits::min(), TLimits::max()));
}

// Floors in floating point because integer division would round a negative count towards zero: -1
// in sets of 2 gives -1, not 0.
int TWyxNestEntity::SetsAvailable(int available, int count) {
  return static_cast<int>(std::floor(static_cast<double>(available) / count));
}

void TWyxNestEntity::SetAmount(int amount) {
  if (amount < 1) return;
  FAmount = amount;
  ReportAmount();
}

void TWyxNestEntity::SetAmountUsed(int amount) {
  FAmountUsed = amount;
  ReportAmount();
}

void TWyxNestEntity::SetAmountDone(int amount) {
  FAmountDone = amount;
  ReportAmount();
}

void TWyxNestEntity::ReportAmount() {
  if (TCADNestDocument* document = GetNestDocument()) document->NestAmountChanged(this);
}

int TWyxNestEntity::GetAmountAvail() const { return ClampAmount(std::int64_t{GetAmount()} - GetAmountUsed()); }

int TWyxNestEntity::GetAmountOverused() const { return std::max(ClampAmount(std::int64_t{FAmountUsed} - FAmount), 0); }

void TWyxNestEntity::PlaceOne(int plate_amount) {
  SetAmountUsed(ClampAmount(std::int64_t{GetAmountUsed()} + plate_amount));
}

void TWyxNestEntity::ReturnOne(int plate_amount) {
  SetAmountUsed(ClampAmount(std::int64_t{GetAmountUsed()} - plate_amount));
}

void TWyxNestEntity::ReturnAll() { SetAmountUsed(0); }

TCADNestDocument* TWyxNestEntity::GetNestDocument() const { return As<TCADNestDocument>(GetDocument()); }

TNestEngine& TWyxNestEntity::GetNestEngine() const {
  TNestEngine* engine = Cast<TCADNestDocument>(GetDocument()).GetNestEngine();
  if (!engine) throw ENesting("[Error] TWyxNestEntity.GetNestEngine: the document is being cleared");
  return *engine;
}

void TWyxNestEntity::LoadFromXmlNode(TXmlNode node) {
  TWyxBlock::LoadFromXmlNode(node);
  // The file holds the wanted amount plus the overused one, so the latter comes off again: 7 with
  // 2 overused loads as 5.
  FAmount = ClampAmount(std::int64_t{node.ReadInteger("Amount", 1)} - node.ReadInteger("AmountOverused"));
  FAmountDone = node.ReadInteger("AmountDone");
  if (const TXmlNode predefined = node.FindNode("Predefined")) {
    if (const auto filer = AppSys().Supports<IPredefinedDataFiler>())
      filer->LoadPredefinedData(predefined, GetShapes());
  }
}

void TWyxNestEntity::SaveToXmlNode(TXmlNode node) const {
  TWyxBlock::SaveToXmlNode(node);
  // With 5 wanted and 7 used this writes 7, and 2 as overused; the used count itself is not
  // written by this method.
  node.WriteInteger("Amount", ClampAmount(std::int64_t{GetAmount()} + GetAmountOverused()));
  node.WriteInteger("AmountDone", GetAmountDone());
  node.WriteInteger("AmountOverused", GetAmountOverused());
}

}  // namespace sheetnest

#include "model/sheets/nest_result.h"

namespace sheetnest {

bool TWyxNestResult::IsSplitLine(const TWyxShape& shape) { return shape.GetChannelPort() == kCutoffPort; }

TWyxShapes TWyxNestResult::ConnectSpecialCutups(const TWyxShapes& shapes, const TNestedPartList& /*parts*/) {
  TWyxShapes connected;
  shapes.ExportPathTo(connected);
  return connected;
}

void TWyxNestResult::RefreshSpecialCutups(TWyxNestedPart& /*part*/) {}

bool TWyxNestResult::IsSpecialCutupCurve(const TWyxShape& shape) const {
  const auto* curve = As<TWyxCurve>(shape);
  return curve && curve->IsSpecialCutup();
}

void TWyxNestResult::BindSpecialCutups(TEditMode /*mode*/) {}

void TWyxNestResult::OfferCutupLine(TWyxShape& /*line*/) {}

void TWyxNestResult::LoadManagers(TXmlNode /*node*/) {}

void TWyxNestResult::SaveManagers(TXmlNode node) const {
  node.NodeNew("RemnantPlate");
  node.NodeNew("CutoffLineManager");
  if (!FNestMemento) node.NodeNew("SpecialCutupManager");
}

void TWyxNestResult::LoadSpecialCutupList(TXmlNode /*node*/) {}

void TWyxNestResult::SaveSpecialCutupList(TXmlNode /*node*/) const {}

}  // namespace sheetnest

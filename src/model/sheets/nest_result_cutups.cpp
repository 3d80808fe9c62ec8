#include <utility>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "cutups/remnant_plate.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {

void TWyxNestResult::AfterConstruction() {
  TWyxTask::AfterConstruction();
  FRemnantPlateManager = New<TRemnantPlateManager>();
  FRemnantPlateManager->SetParentTask(this);
  SetCutoffLineManager(std::make_unique<TCutoffLineManager>());
}

std::unique_ptr<TCutoffLineManager> TWyxNestResult::SetCutoffLineManager(std::unique_ptr<TCutoffLineManager> manager) {
  manager->SetNestResult(this);
  return std::exchange(FCutoffLineManager, std::move(manager));
}

bool TWyxNestResult::IsSplitLine(const TWyxShape& shape) { return As<TWyxCutoffLine>(shape) != nullptr; }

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

void TWyxNestResult::LoadManagers(TXmlNode node) {
  if (const TXmlNode remnants = node.FindNode("RemnantPlate")) FRemnantPlateManager->LoadFromXmlNode(remnants);
  FCutoffLineManager->LoadFromXmlNode(node.FindNode("CutoffLineManager"));
}

void TWyxNestResult::SaveManagers(TXmlNode node) const {
  FRemnantPlateManager->SaveToXmlNode(node.NodeNew("RemnantPlate"));
  FCutoffLineManager->SaveToXmlNode(node.NodeNew("CutoffLineManager"));
  if (!FNestMemento) node.NodeNew("SpecialCutupManager");
}

void TWyxNestResult::LoadSpecialCutupList(TXmlNode /*node*/) {}

void TWyxNestResult::SaveSpecialCutupList(TXmlNode /*node*/) const {}

}  // namespace sheetnest

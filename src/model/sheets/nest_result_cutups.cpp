/*
 * Lets a sheet work with its managers for remnant plates, cutoff lines and special cutups.
 * AfterConstruction creates the first two and ties them to the sheet, and most other methods pass
 * a question or an order on to the special cutup manager. Loading and saving give each manager a
 * child node of its own.
 */
#include <utility>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "cutups/remnant_plate.h"
#include "cutups/special_cutup_manager.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"

namespace sheetnest {

void TWyxNestResult::AfterConstruction() {
  TWyxTask::AfterConstruction();
  FRemnantPlateManager = New<TRemnantPlateManager>();
  FRemnantPlateManager->SetParentTask(this);
  SetCutoffLineManager(std::make_unique<TCutoffLineManager>());
}

// The manager must not be null, because it is told its sheet before it is stored. The former
// manager goes back to the caller, who then owns it.
std::unique_ptr<TCutoffLineManager> TWyxNestResult::SetCutoffLineManager(std::unique_ptr<TCutoffLineManager> manager) {
  manager->SetNestResult(this);
  return std::exchange(FCutoffLineManager, std::move(manager));
}

bool TWyxNestResult::IsSplitLine(const TWyxShape& shape) { return As<TWyxCutoffLine>(shape) != nullptr; }

// A group is listed itself, followed directly by its members, so shapes can be connected to
// either.
TWyxShapes TWyxNestResult::ConnectSpecialCutups(const TWyxShapes& shapes, const TNestedPartList& parts) {
  std::vector<const TWyxInsert*> inserts;
  for (const auto& part : parts) {
    inserts.push_back(part.get());
    if (const auto* item = As<TWyxNestedGroupParts>(part)) {
      for (const auto& member : item->GetGroup()) inserts.push_back(member.get());
    }
  }
  // The path-edit node asks with its own list of parts, and cuts the lines to the plate as well.
  const auto* node = parts.empty() ? nullptr : As<TGsPartGroupInPathEditNode>(parts.front()->GetNode());
  // Compares addresses, not contents: an equal copy of the node's list gets its shapes connected
  // without the path-edit lines.
  if (node && &node->GetGroup() == &parts) {
    return FSpecialCutupManager->ConnectShapes(FSpecialCutupManager->WithPathEditLines(shapes), inserts);
  }
  return FSpecialCutupManager->ConnectShapes(shapes, inserts);
}

void TWyxNestResult::RefreshSpecialCutups(TWyxNestedPart& part) { FSpecialCutupManager->ChangePath(part); }

bool TWyxNestResult::IsSpecialCutupCurve(const TWyxShape& shape) const {
  return FSpecialCutupManager->CheckCutupPath(shape);
}

bool TWyxNestResult::IsSavedCutupLine(const TWyxShape& shape) const {
  return FSpecialCutupManager->IsSavedCutupLine(shape);
}

// Any mode other than path edit switches the manager back.
void TWyxNestResult::BindSpecialCutups(TEditMode mode) { FSpecialCutupManager->SetInPathEdit(mode == emPathEdit); }

void TWyxNestResult::OfferCutupLine(TWyxShape& line) {
  if (auto* curve = As<TWyxCurve>(line)) FSpecialCutupManager->SetCutupLine(*curve);
}

void TWyxNestResult::LoadManagers(TXmlNode node) {
  // Only the remnants are skipped when their node is absent; the other two managers are called
  // either way.
  if (const TXmlNode remnants = node.FindNode("RemnantPlate")) FRemnantPlateManager->LoadFromXmlNode(remnants);
  FCutoffLineManager->LoadFromXmlNode(node.FindNode("CutoffLineManager"));
  FSpecialCutupManager->LoadFromXmlNode(node.FindNode("SpecialCutupManager"));
}

void TWyxNestResult::SaveManagers(TXmlNode node) const {
  FRemnantPlateManager->SaveToXmlNode(node.NodeNew("RemnantPlate"));
  FCutoffLineManager->SaveToXmlNode(node.NodeNew("CutoffLineManager"));
  // While a memento is held, no special cutups are written here.
  if (!FNestMemento) FSpecialCutupManager->SaveToXmlNode(node.NodeNew("SpecialCutupManager"));
}

void TWyxNestResult::LoadSpecialCutupList(TXmlNode node) {
  // The mode is bound before the list is read and stays bound afterwards.
  BindSpecialCutups(emPathEdit);
  FSpecialCutupManager->LoadFromXmlNode(node);
}

void TWyxNestResult::SaveSpecialCutupList(TXmlNode node) const { FSpecialCutupManager->SaveToXmlNode(node); }

}  // namespace sheetnest

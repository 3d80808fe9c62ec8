/*
 * Keeps the lock tag in a document's tag dictionary, both when it is built and after it is read,
 * and saves the live tags as child elements.
 */
#include "model/document/nest_tags.h"

namespace sheetnest {

void TNestTags::AfterConstruction() {
  TWyxNamedDictionary::AfterConstruction();
  AddLockTag();
}

void TNestTags::AddLockTag() {
  if (GetByName(kNestLockTag)) return;
  const auto tag = New<TWyxNamedObject>();
  tag->SetName(std::string(kNestLockTag));
  Add(tag);
}

std::string TNestTags::GetFilerName() const { return "NestTags"; }

void TNestTags::LoadFromXmlNode(TXmlNode node) {
  TWyxNamedDictionary::LoadFromXmlNode(node);
  LoadItems(node, [] { return New<TWyxNamedObject>(); });
  // The file may lack the lock tag; where it has one, no second is added.
  AddLockTag();
}

void TNestTags::SaveToXmlNode(TXmlNode node) const {
  TWyxNamedDictionary::SaveToXmlNode(node);
  for (const auto* tag : Live<TWyxNamedObject>()) tag->SaveToXmlNode(node.NodeNew("NestTag"));
}

}  // namespace sheetnest

/*
 * Carries the path type through assignment and XML, after the base class has handled its own data.
 */
#include "coedge/coedge_insert.h"

namespace sheetnest {

void TWyxCoedgeInsert::AssignTo(TWyxObject& dest) const {
  TWyxInsert::AssignTo(dest);
  // A destination of another insert class receives the base data only.
  if (auto* insert = As<TWyxCoedgeInsert>(dest)) insert->FPathType = FPathType;
}

void TWyxCoedgeInsert::LoadFromXmlNode(TXmlNode node) {
  TWyxInsert::LoadFromXmlNode(node);
  FPathType = node.ReadInteger("PathType");
}

void TWyxCoedgeInsert::SaveToXmlNode(TXmlNode node) const {
  TWyxInsert::SaveToXmlNode(node);
  node.WriteString("SubClass", kSubClass);
  node.WriteInteger("PathType", FPathType);
}

// Overridden so that a new object keeps the path type.
std::shared_ptr<TWyxObject> TWyxCoedgeInsert::NewOfSameClass() const { return New<TWyxCoedgeInsert>(); }

}  // namespace sheetnest

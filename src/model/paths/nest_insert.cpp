/*
 * Copies and saves the record of the placed part, in both cases after the base insert has done the
 * same for its own data.
 */
#include "model/paths/nest_insert.h"

#include "platform/geometry/point_xml.h"

namespace sheetnest {

void TNestInsert::AssignTo(TWyxObject& dest) const {
  TWyxCADInsert::AssignTo(dest);
  auto* insert = As<TNestInsert>(dest);
  // The destination may be of another class. It then gets only what the base insert assigns, and
  // the part's record is dropped.
  if (!insert) return;
  insert->FNestedPartHandle = FNestedPartHandle;
  insert->FNestedPartTrans = FNestedPartTrans;
  insert->FNestedPartRotation = FNestedPartRotation;
  insert->FIsMirrorPart = FIsMirrorPart;
}

void TNestInsert::SaveToXmlNode(TXmlNode node) const {
  TWyxCADInsert::SaveToXmlNode(node);
  const TXmlNode part = node.NodeNew("NestedPart").NodeNew("NestedParts");
  part.WriteInteger("RefNestPartHandle", FNestedPartHandle);
  const TXmlNode extra = part.NodeNew("ExtraData");
  TXmlNodeHelper::WritePoint(extra, "PartTrans", FNestedPartTrans);
  extra.WriteBool("IsMirrorPart", FIsMirrorPart);
  extra.WriteFloat("PartRotation", FNestedPartRotation);
}

std::shared_ptr<TWyxObject> TNestInsert::NewOfSameClass() const { return New<TNestInsert>(); }

}  // namespace sheetnest

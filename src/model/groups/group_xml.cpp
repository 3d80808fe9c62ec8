/*
 * Writes and reads the XML for groups, their shared edges and bevel data. Parts are stored as
 * handles and not as shapes, so whoever reads them needs the shapes loaded first to find the parts
 * again. ReadCoedgeRelations does this lookup itself, whereas ReadHandleList returns bare numbers.
 */
#include "model/groups/group_xml.h"

#include <string>

#include "containers/collection.h"
#include "model/document/nest_document.h"
#include "model/groups/coedge_relation_recorder.h"
#include "model/groups/parts_group.h"

namespace sheetnest {
namespace {

constexpr char kRelationElement[] = "CoedgeRelation";
constexpr char kFirstPart[] = "NestedPart1";
constexpr char kSecondPart[] = "NestedPart2";

}  // namespace

void WriteHandleList(TXmlNode parent, std::string_view list_name, std::string_view item_name,
                     const TWyxShapeList& shapes) {
  const TXmlNode list = parent.NodeNew(list_name);
  for (const auto& shape : shapes) list.NodeNew(item_name).WriteInteger("Handle", shape->GetHandle());
}

// Handles 5, 0, 5 give just 5: the zero fails the test and the collection takes a number once.
std::vector<int> ReadHandleList(TXmlNode list) {
  TCollection<int> handles;
  for (const TXmlNode item : list.Elements()) {
    if (const int handle = item.ReadInteger("Handle"); handle >= 1) handles.Add(handle);
  }
  return handles.ToArray();
}

void WriteGroupMembers(TXmlNode node, const TWyxNestedGroup& group) {
  node.WriteInteger(kGroupTypeAttribute, group.GetType());
  WriteHandleList(node, kGroupElement, "Part", group.ToShapeList());
}

// Two lines give a Count of 2 with Value0 and Value1. An object that has the data but no lines
// still gets the element, with a Count of 0.
void WriteBevelData(TXmlNode parent, const TWyxObject& object) {
  const std::vector<std::string>* lines = object.GetUnidentifiedData(SBevelAttached);
  if (!lines) return;
  const TXmlNode data = parent.NodeNew("UnidentifiedData").NodeNew("BevelNestPart");
  data.WriteInteger("Count", static_cast<int>(lines->size()));
  for (std::size_t i = 0; i < lines->size(); ++i) data.WriteString("Value" + std::to_string(i), (*lines)[i]);
}

TWyxNestPartsGroup* SavedGroupByHandle(const TCADDocument* document, int handle) {
  const auto* job = As<TCADNestDocument>(document);
  return job && handle >= 1 ? As<TWyxNestPartsGroup>(job->GetNestPartsGroup().GetByHandle(handle)) : nullptr;
}

void WriteCoedgeRelations(TXmlNode parent, const TCoedgeRelationRecorder& relations,
                          bool (TWyxShape::*is_written)(int) const) {
  for (const auto& [first, second] : relations.GetAllRelations()) {
    const TXmlNode pair = parent.NodeNew(kRelationElement);
    // The element has been made by now, so a pair that fails the test leaves it without handles,
    // and the number of elements equals the number of pairs.
    if (!(first->*is_written)(0) || !(second->*is_written)(0)) continue;
    pair.WriteInteger(kFirstPart, first->GetHandle());
    pair.WriteInteger(kSecondPart, second->GetHandle());
  }
}

// A handle that finds no placement becomes null, and AddRelation ignores a pair with a null. Pairs
// are added to what the recorder already holds.
void ReadCoedgeRelations(TXmlNode parent, const TWyxShapes& shapes, TCoedgeRelationRecorder& relations) {
  for (const TXmlNode pair : parent.Elements(kRelationElement)) {
    const auto part = [&](const char* name) {
      return As<TWyxNestedPart>(shapes.ShapeByHandle(pair.ReadInteger(name)));
    };
    relations.AddRelation(part(kFirstPart), part(kSecondPart));
  }
}

}  // namespace sheetnest

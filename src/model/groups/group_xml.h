#pragma once

#include <string_view>
#include <vector>

#include "model/groups/nested_group.h"

namespace sheetnest {

class TCoedgeRelationRecorder;
class TWyxNestPartsGroup;

// The pieces of XML that sheets, groups and their nodes have in common.

inline constexpr char kGroupElement[] = "Group";
inline constexpr char kGroupTypeAttribute[] = "Type";
inline constexpr char kSavedGroupElement[] = "NestPartsGroup";
inline constexpr TShapeListNames kNodePathNames{.Packed = "PathShapes", .Plain = "Path"};

/// Appends a child `list_name` with one child `item_name` for each shape, which holds its "Handle".
void WriteHandleList(TXmlNode parent, std::string_view list_name, std::string_view item_name,
                     const TWyxShapeList& shapes);
/// The "Handle" of each child of the element, once, where it is at least 1.
[[nodiscard]] std::vector<int> ReadHandleList(TXmlNode list);
/// The attribute "Type" and the child "Group".
void WriteGroupMembers(TXmlNode node, const TWyxNestedGroup& group);
/// Appends "UnidentifiedData" when the object carries a host's bevel data.
void WriteBevelData(TXmlNode parent, const TWyxObject& object);
/// Null unless the document is a nest document that has such a saved group.
[[nodiscard]] TWyxNestPartsGroup* SavedGroupByHandle(const TCADDocument* document, int handle);

/// One child "CoedgeRelation" for each pair; it names the two only when both pass the test.
void WriteCoedgeRelations(TXmlNode parent, const TCoedgeRelationRecorder& relations,
                          bool (TWyxShape::*is_written)(int) const);
/// Records the pairs whose handles both name placements among the shapes.
void ReadCoedgeRelations(TXmlNode parent, const TWyxShapes& shapes, TCoedgeRelationRecorder& relations);

}  // namespace sheetnest

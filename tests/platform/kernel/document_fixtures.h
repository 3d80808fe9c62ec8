/*
 * Supplies document tests with shapes that can be recognised again and with short ways to and from
 * XML. Colours serve as numbers: they are set when a shape is built and read back from the
 * exported paths, which shows what is cut and in which order. The bundle node refers to its shapes
 * by handle, so it can be restored only once its parent's shapes can be looked up.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/document.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {

/// Cuts several shapes as one, and stores them by handle.
class TBundleNode : public TGsNode {
 public:
  static void Register() { RegisterClass<TBundleNode>(TGsTopNode::ClassDict(), "Bundle"); }

  // Links both ways, shape to node and node to shape; loading goes through here too, so that a
  // restored bundle is linked like a new one.
  void Take(TWyxShape& shape) {
    Members.push_back(Share(shape));
    shape.SetNode(this);
  }
  void ShapeRemoved(TWyxShape& shape) override { std::erase(Members, Share(shape)); }
  void ExportPathTo(TWyxShapes& paths, bool /*is_ori_shape*/) override {
    // Clones, so that a contour that is cut twice shows.
    for (const auto& member : Members) paths.Hold(CloneOf(*member));
  }
  [[nodiscard]] std::string GetFilerName() const override { return "Bundle"; }
  void LoadFromXmlNode(TXmlNode node) override {
    TGsNode::LoadFromXmlNode(node);
    for (const TXmlNode member : node.Elements("Member")) {
      // A handle that finds no shape is skipped, and the bundle simply has fewer members.
      if (TWyxShape* shape = GetParent()->GetShapes()->ShapeByHandle(member.ReadInteger("Handle"))) Take(*shape);
    }
  }
  void SaveToXmlNode(TXmlNode node) const override {
    TGsNode::SaveToXmlNode(node);
    // Only the handles are written. The shapes themselves have to be saved by the list that holds
    // them.
    for (const auto& member : Members) node.NodeNew("Member").WriteInteger("Handle", member->GetHandle());
  }

  TWyxShapeList Members;
};

/// A line that is known by its colour.
inline std::shared_ptr<TWyxShape> Numbered(int number) {
  // The factor 1.0 makes the coordinate a double; a plain int variable in these braces would be a
  // narrowing conversion and not compile.
  auto line = New<TWyxLine>(TPoint2D{1.0 * number, 0}, TPoint2D{1.0 * number, 1});
  line->SetColor(number);
  return line;
}

inline std::vector<int> CutNumbers(const TWyxShapes& shapes) {
  TWyxShapes paths;
  shapes.ExportPathTo(paths);
  std::vector<int> numbers;
  for (const auto& path : paths) numbers.push_back(path->GetColor());
  return numbers;
}

/// 100 by 50, with the holes 1 and 2 and then the outline 3.
inline std::shared_ptr<TWyxBlock> HoledBlock(const std::string& name = "Holed") {
  auto block = New<TWyxBlock>();
  block->SetName(name);
  const TWyxShapeList shapes{New<TWyxCircle>(TPoint2D{20, 25}, 5.0), New<TWyxCircle>(TPoint2D{60, 25}, 10.0),
                             New<TWyxLwPolyline>(TRect2D{0, 0, 100, 50})};
  for (const auto& shape : shapes) {
    // The colour has to be set before the shape is added, because the count is still 0, 1, 2 at
    // that time and gives 1, 2, 3.
    shape->SetColor(block->GetShapes().GetCount() + 1);
    block->GetShapes().Add(shape);
  }
  return block;
}

template <class Saved>
std::string XmlOf(const Saved& saved) {
  // The root is called CADDocument even when a single shape is saved; the handle test replaces
  // that very tag.
  const TXmlDocument xml("CADDocument");
  saved.SaveToXmlNode(xml.Root());
  return xml.ToString();
}

inline std::shared_ptr<TCADDocument> DocumentFrom(const std::string& xml) {
  auto document = New<TCADDocument>();
  // The parsed document is a temporary that lives until the end of this statement, so its root
  // must not be kept for longer.
  document->LoadFromXmlNode(TXmlDocument::Parse(xml).Root());
  return document;
}

}  // namespace sheetnest

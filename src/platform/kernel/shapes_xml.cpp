// A list's element holds one child for each shape and then, unless the shapes are cut one by one as they are listed,
// the child "CutOrder". There a shape that is cut on its own is named by its index, and any other node writes itself.

#include <algorithm>

#include "platform/kernel/document.h"
#include "platform/kernel/shapes.h"
#include "platform/kernel/shapes_update.h"

namespace sheetnest {
namespace {

constexpr std::string_view kOrderNode = "CutOrder";
constexpr std::string_view kShapeStepNode = "Shape";

/// A shape by its index among the saved ones, or a node that cuts several.
struct TOrderStep {
  int Index = -1;
  const TGsNode* Group = nullptr;
};

bool IsListOrder(const std::vector<TOrderStep>& steps) {
  return std::ranges::none_of(steps, &TOrderStep::Group) && std::ranges::is_sorted(steps, {}, &TOrderStep::Index);
}

std::shared_ptr<TWyxShape> ReadShape(TXmlNode element, TCADDocument* document) {
  auto shape = TWyxShape::FromXmlNode(element, document);
  if (!shape) throw EFileError("Unknown shape class of the element \"" + std::string(element.Name()) + "\"");
  return shape;
}

IShapePackFiler* PackFilerOf(const TWyxShapes& shapes) {
  return shapes.GetDocument() ? shapes.GetDocument()->GetShapePackFiler() : nullptr;
}

}  // namespace

/// Gives each shape of a list that has no nodes yet exactly one, whatever the file repeats or leaves out.
class TWyxShapes::TOrderReader {
 public:
  explicit TOrderReader(TWyxShapes& shapes) : FShapes(shapes) {}

  void Read(TXmlNode order) {
    // The groups come first, so that their members are known when the single shapes take their places.
    const std::vector<TXmlNode> steps = order.Elements();
    std::vector<TGsNode*> groups;
    for (const TXmlNode step : steps) groups.push_back(step.Name() == kShapeStepNode ? nullptr : ReadGroup(step));

    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (groups[i]) {
        TGsTopNode& top = FShapes.GetTopNode();
        top.MoveBefore(*groups[i], top.FOrder.end());
      } else if (steps[i].Name() == kShapeStepNode) {
        const int index = steps[i].ReadInteger("Index", -1);
        if (index >= 0 && index < FShapes.GetCount()) FShapes.GiveNode(FShapes[index], nullptr);
      }
    }
    for (const auto& shape : FShapes) FShapes.GiveNode(*shape, nullptr);
  }

 private:
  /// Null for an unknown class and for a group that claims a member of an earlier one.
  TGsNode* ReadGroup(TXmlNode element) {
    const auto group = TGsTopNode::ClassDict().Create(element.ReadString("Class", element.Name()));
    if (!group) return nullptr;
    FShapes.GetTopNode().Append(group);
    std::vector<TWyxShape*> members;
    {
      const TScopedValue record(FShapes.FLookedUp, &members);
      group->LoadFromXmlNode(element);
    }
    std::erase_if(members, [&group](const TWyxShape* shape) { return shape->GetNode() != group.get(); });

    if (std::ranges::none_of(members, [this](const TWyxShape* shape) { return FGroupOf.contains(shape); })) {
      for (const TWyxShape* member : members) FGroupOf[member] = group.get();
      return group.get();
    }
    for (TWyxShape* member : members) member->SetNode(FGroupOf.contains(member) ? FGroupOf.at(member) : nullptr);
    FShapes.GetTopNode().Detach(*group);
    return nullptr;
  }

  TWyxShapes& FShapes;
  std::unordered_map<const TWyxShape*, TGsNode*> FGroupOf;
};

void TWyxShapes::SaveToXmlNode(TXmlNode node) const {
  node.WriteBool("Ordered", FHasCutOrder);
  std::vector<const TWyxShape*> saved;
  for (const auto& shape : FItems) {
    if (shape->CanSaveToFile(0)) saved.push_back(shape.get());
  }
  for (const TWyxShape* shape : saved) shape->SaveToXmlNode(node.NodeNew(shape->GetFilerName()));
  if (FTopNode) SaveOrder(node, saved);
}

void TWyxShapes::SaveOrder(TXmlNode node, const std::vector<const TWyxShape*>& saved) const {
  // The shapes that no saved group cuts, until each has its step.
  std::unordered_map<const TWyxShape*, int> waiting;
  for (int index = 0; index < std::ssize(saved); ++index) {
    const TGsNode* own = NodeOf(*saved[index]);
    if (!own || own->GetRefShape() || !own->CanSaveToFile()) waiting.emplace(saved[index], index);
  }

  std::vector<TOrderStep> steps;
  const auto add_step = [&](const TWyxShape* shape) {
    if (const auto entry = waiting.extract(shape)) steps.push_back({.Index = entry.mapped()});
  };
  for (const auto& step : FTopNode->FOrder) {
    if (const TWyxShape* shape = step->GetRefShape()) {
      // A superseded node still keeps the place of a shape whose group is not saved.
      const TGsNode* own = NodeOf(*shape);
      if (own == step.get() || !own || !own->GetRefShape()) add_step(shape);
    } else if (step->CanSaveToFile()) {
      steps.push_back({.Group = step.get()});
    }
  }
  std::ranges::for_each(saved, add_step);
  if (IsListOrder(steps)) return;

  const TXmlNode order = node.NodeNew(kOrderNode);
  for (const TOrderStep& step : steps) {
    if (step.Group) {
      step.Group->SaveToXmlNode(order.NodeNew(step.Group->GetFilerName()));
    } else {
      order.NodeNew(kShapeStepNode).WriteInteger("Index", step.Index);
    }
  }
}

void TWyxShapes::LoadFromXmlNode(TXmlNode node) {
  const auto update = ShapesUpdateScope(*this);
  Clear();
  TCADDocument* document = GetDocument();
  if (document && !document->IsInState(TCADDocument::TState::Loading)) document->ReserveHandles(node);
  FHasCutOrder = node.ReadBool("Ordered", FHasCutOrder);

  TWyxShapeList shapes;
  for (const TXmlNode element : node.Elements()) {
    if (element.Name() != kOrderNode) shapes.push_back(ReadShape(element, document));
  }
  for (const auto& shape : shapes) {
    Enlist(shape, GetCount());
    BecomeHomeOf(*shape);
    NotifyAdded(*shape);
  }
  TOrderReader(*this).Read(node.FindNode(kOrderNode));
}

void WriteShapeList(TXmlNode parent, const TWyxShapes& shapes, TShapeListNames names) {
  if (IShapePackFiler* filer = PackFilerOf(shapes)) {
    filer->WriteShapes(parent.NodeNew(names.Packed), shapes);
  } else {
    shapes.SaveToXmlNode(parent.NodeNew(names.Plain));
  }
}

void ReadShapeList(TXmlNode parent, TWyxShapes& shapes, TShapeListNames names) {
  IShapePackFiler* filer = PackFilerOf(shapes);
  const TXmlNode packed = parent.FindNode(names.Packed);
  if (packed && filer) {
    const auto update = ShapesUpdateScope(shapes);
    shapes.Clear();
    filer->ReadShapes(packed, shapes);
  } else if (const TXmlNode plain = parent.FindNode(names.Plain)) {
    shapes.LoadFromXmlNode(plain);
  } else if (packed) {
    throw EFileError("The shapes are packed in a form that this program cannot read");
  }
}

}  // namespace sheetnest

/*
 * Arranges shapes by enclosure and derives from the depth which closed curves are filled and which
 * are holes.
 */
#include "platform/kernel/shape_tree.h"

#include "platform/kernel/curve.h"
#include "platform/kernel/enclosure.h"
#include "platform/kernel/shapes_update.h"

namespace sheetnest {

TWyxShapeTree::TWyxShapeTree(const std::vector<TWyxShape*>& shapes) : FNodes(shapes.size()) {
  std::vector<TFigure> figures;
  for (const TWyxShape* shape : shapes) {
    TFigure& figure = figures.emplace_back(TFigure::Of(*shape));
    // A closed shape that is no curve, such as an insert, can lie inside others but does not count
    // as lying around them.
    figure.IsContour = figure.IsContour && As<TWyxCurve>(shape);
  }
  const std::vector<int> parents = FindEnclosures(figures);
  // A parent must come before its children, because their depth is read from it.
  for (const int index : OutermostFirst(parents)) {
    TNode& node = FNodes[index];
    node.Shape = shapes[index];
    node.Parent = parents[index];
    if (node.Parent < 0) continue;
    node.Depth = FNodes[node.Parent].Depth + 1;
    FNodes[node.Parent].Children.push_back(index);
  }
}

void TWyxShapeTree::FillQueue() const {
  for (const TNode& node : FNodes) {
    auto* curve = As<TWyxCurve>(node.Shape);
    // An outline has depth 0 and is filled, a hole in it 1, an island in that hole 2 and is filled
    // again.
    if (curve && curve->GetIsClosed()) curve->SetIsFill(node.Depth % 2 == 0);
  }
}

void FillInOut(TWyxShapes& shapes) {
  std::vector<TWyxShape*> cut = shapes.Live();
  // Left in, these curves would add to the depth of what they surround and so swap filled and
  // hole.
  std::erase_if(cut, [](const TWyxShape* shape) {
    return IsUncutPort(shape->GetChannelPort()) || shape->GetIsBeveLingShape() == kBevelPass;
  });
  const auto update = ShapesUpdateScope(shapes);
  TWyxShapeTree(cut).FillQueue();
}

}  // namespace sheetnest

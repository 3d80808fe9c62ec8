/*
 * Finds the cuts of a part that cross its outer contour or lie too deep, and sets the fill mode of
 * its contours. The two checks return the shapes they object to and leave the part as it is, while
 * AdjustCurveMode changes the curves through a shape tree. All three leave out shapes that IsCut
 * rejects.
 */
#include "definition/part_checks.h"

#include <algorithm>

#include "platform/kernel/shape_tree.h"

namespace sheetnest {
namespace {

constexpr int kTooDeep = 3;

// A remnant or cutup shape counts as cut even on an uncut port.
bool IsCut(const TWyxShape& shape) { return !IsUncutPort(shape.GetChannelPort()) || shape.GetIsRemnantOrCutup(); }

bool Crosses(const TWyxShape& shape, const TVPolyline2D& outline) {
  if (!IsCut(shape) || shape.GetIsBeveLingShape() == kBevelPass) return false;
  if (const auto* insert = As<TWyxInsert>(shape)) {
    // Inserts within inserts are searched too, and one crossing is enough.
    return std::ranges::any_of(insert->GetShapes().Live(),
                               [&](const TWyxShape* inner) { return Crosses(*inner, outline); });
  }
  const TVHPolygon loops = As<TWyxCurve>(shape) ? shape.GetShape() : TVHPolygon();
  return !loops.empty() && loops.front().IsCrossWith(outline);
}

}  // namespace

std::vector<TWyxShape*> CheckFlyScanCross(const TWyxBlock& part) {
  std::vector<TWyxShape*> crossing;
  if (part.GetShapes().GetCount() < 2) return crossing;
  TVHPolygon outline;
  for (TWyxInsert* insert : part.GetShapes().Live<TWyxInsert>()) {
    if (!insert->IsFlyScan() || !part.GetOuterContour()) continue;
    // Fetched at the first fly scan and reused for the later ones.
    if (outline.empty()) outline = part.GetOuterContour()->GetShape();
    if (!outline.empty() && Crosses(*insert, outline.front())) crossing.push_back(insert);
  }
  return crossing;
}

std::vector<TWyxShape*> CheckPartNested(const TWyxBlock& part) {
  std::vector<TWyxShape*> shapes = part.GetShapes().Live();
  std::erase_if(shapes, [](const TWyxShape* shape) { return !IsCut(*shape); });
  // Outline B is left out of this count, as it joins the shapes only below.
  if (std::ssize(shapes) < kTooDeep) return {};
  if (part.GetOutlineB()) shapes.push_back(part.GetOutlineB());
  const TWyxShapeTree tree(shapes);
  std::vector<TWyxShape*> deep;
  for (const TWyxShapeTree::TNode& node : tree.Nodes()) {
    if (node.Depth >= kTooDeep) deep.push_back(node.Shape);
  }
  return deep;
}

void AdjustCurveMode(TWyxBlock& part) {
  if (!part.GetOutlineB()) return;
  std::vector<TWyxShape*> contours{part.GetOutlineB()};
  for (TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) {
    // A marked frame around a hole does not turn that hole into material.
    if (curve->GetKind() != kOutlineKind && IsCut(*curve)) contours.push_back(curve);
  }
  TWyxShapeTree(contours).FillQueue();
}

}  // namespace sheetnest

/*
 * Collects the first loop of each live shape that has loops, and simplifies only the first one
 * collected, which stays as it was when the simplification yields nothing.
 */
#include "model/parts/remnant_polygon.h"

#include <utility>

#include "platform/algorithms/simplify.h"

namespace sheetnest {

TVHPolygon RemnantPolygon(const TWyxShapes& shapes) {
  TVHPolygon polygon;
  for (const TWyxShape* shape : shapes.Live()) {
    TVHPolygon loops = shape->GetShape();
    if (!loops.empty()) polygon.push_back(std::move(loops.front()));
  }
  if (polygon.empty()) return polygon;
  if (auto simple = SimplifyAndGetMax(polygon.front())) polygon.front() = std::move(*simple);
  return polygon;
}

}  // namespace sheetnest

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/groups/group_path_generator.h"
#include "platform/cutting/path_status.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {

/// Makes the cutting path of a common-edge group: finds the edges that its parts share and hands both to the path
/// generator of the chosen type. Calls are independent of each other.
class TCoedgeGenerator final : public INestGroupPathGenerator {
 public:
  /// Replaces what `path` held, and answers a status of path_status.h. A failed path, too, holds every contour.
  /// Throws `EGraphics`, with `path` untouched, for an unknown type.
  std::uint8_t GenerateCoedgePath(const TWyxShapeList& shapes, TCoedgePathType path_type, const TCoedgeParam& param,
                                  TWyxShapes& path);
  std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec& request) override;
  /// Part by part with empty settings; for a group of round parts, its circles broken where they touch.
  void GenerateCoedgePathDefault(const TWyxNestedGroup& group, TWyxShapes& path) override;

  /// In the given order: a circle that touches no other itself, any other as arcs from touching point to touching
  /// point.
  [[nodiscard]] static TWyxCurveList GenerateCircleCommonPath(const std::vector<std::shared_ptr<TWyxCircle>>& circles);

  /// The region that has been cut out already, for `ctSingleMainAfter`. Borrowed; null for none.
  void SetCuttedPolygon(const TVHPolygon* polygon) { FCuttedPolygon = polygon; }

 private:
  const TVHPolygon* FCuttedPolygon = nullptr;
};

/// Offers a `TCoedgeGenerator` as the group path service, and makes `TWyxCoedgeInsert` loadable.
void RegisterGroupPaths();
void UnregisterGroupPaths();

}  // namespace sheetnest

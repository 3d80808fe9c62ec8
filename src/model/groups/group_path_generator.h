#pragma once

#include <cstdint>

#include "containers/ordered_map.h"
#include "model/groups/nested_group.h"
#include "platform/cutting/coedge_param.h"
#include "platform/cutting/coedge_result.h"
#include "platform/host/application.h"

namespace sheetnest {

enum TCoedgePathType : int {
  ctUnicursal = 0,
  ctSingle = 1,
  ctCType = 2,
  ctSingleMainAfter = 3,
  ctLadder = 4,
  ctOneLine = 5,
  ctWave = 6
};

/// For each placed part, the edges that it shares with the parts before it.
using TCoedgePairDic = TOrderedMap<TWyxShape*, TCoedgeResults>;

/// A request for a group's path. It owns none of what it points to.
struct TNestGroupPathGeneratorRec {
  TWyxShapeList Shapes;
  TCoedgePathType PathType = ctSingle;
  TCoedgeParam Param;
  TWyxShapes* Path = nullptr;             ///< Receives the path.
  TWyxShapes* NewCoedgeShapes = nullptr;  ///< Receives the common lines that were made; may be null.
  TCoedgePairDic* CoedgePairDic = nullptr;
  const std::vector<int>* ShapesTypeList = nullptr;
};

class INestGroupPathGenerator : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{EE99FF91-6FB0-41B2-96C9-CB3ED1C994DB}";

  virtual void GenerateCoedgePathDefault(const TWyxNestedGroup& group, TWyxShapes& path) = 0;
  /// Answers the generator's status; 0 and 4 mean that the path has failed.
  virtual std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec& request) = 0;
};

}  // namespace sheetnest

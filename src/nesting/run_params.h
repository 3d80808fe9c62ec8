#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/sheets/nest_result.h"
#include "platform/cutting/coedge_param.h"

namespace sheetnest {

/// One entry of a run's stock: a plate, or a sheet that exists already.
struct TCADNestPlate {
  enum class TType { None = -1, Result = 0, Plate = 1 };

  void Define(TWyxNestResult& sheet);
  void Define(TWyxNestPlate& plate);
  [[nodiscard]] TType GetNestPlateType() const;

  int Amount = 0;  ///< How many sheets of it the run may use.
  TWyxNestResult* NestResult = nullptr;
  TWyxNestPlate* NestPlate = nullptr;
};

using TCADNestPlateList = std::vector<TCADNestPlate>;

/// The settings of a run. `TAutoNestEngine` reads `NestParam`, `HomeRef` and `NestPlateList`; the rest is the host's.
struct TCADNestParam {
  /// Leaves `HomeRef` as it is.
  void Default();

  bool UnLockFormer = false;
  bool ClearFormer = false;
  int PlateSource = 0;
  int PartSource = 0;
  TNsParam NestParam;
  TNsPartParam PartParam;
  TNsPlateParam PlateParam;
  std::string StrategyName = "scatter";
  int HomeRef = kHomeLeftBottom;  ///< The corner from which sheets fill and are cut.
  /// In the order of the run's spaces. A plate that is not listed is limited by its own amount alone.
  const TCADNestPlateList* NestPlateList = nullptr;
  std::string ResultInfo;
  bool AutoSortAfterNest = false;
  TSortParam SortParam;
};

/// The amounts of a part or a plate at one moment.
struct TNestRec {
  /// Whether the object is one spline or a fly scan, and so shares no edges.
  [[nodiscard]] bool BezierAndFlyScanDisableCoedge() const;

  std::shared_ptr<TWyxNestEntity> NestObject;
  int AmountOld = 0;    ///< How many were used.
  int AmountAvail = 0;  ///< Never below 0.
};

class TNestRecList : public std::vector<TNestRec> {
 public:
  /// With `is_clear` an object of which none is wanted is refused.
  bool AddObject(TWyxNestEntity& object, bool is_clear);
  /// Refreshes the object's first record; false when it has none.
  bool UpdateObject(const TWyxNestEntity& object);
  /// Removes the object's last record; false when it has none.
  bool RemoveObject(const TWyxNestEntity& object);
};

/// What a run needs to know of a sheet that is to take more parts.
struct TNestResultParam {
  explicit TNestResultParam(TWyxNestResult& sheet) : FNestResult(&sheet) {}

  TWyxNestResult* FNestResult;
  TCoedgeRelationRecorder FOriCoedgeRation;  ///< The sheet's shared edges before the run; the host fills it.
  TCoedgeRelationRecorder FNewCoedgeRation;  ///< Those that the run has made.
  /// From `TNestedPartParam::Index` to the index of that placement among the sheet's shapes.
  std::map<int, int> FshapeDic;
};

using TContinueNestDic = std::unordered_map<const TWyxNestResult*, TNestResultParam>;

}  // namespace sheetnest

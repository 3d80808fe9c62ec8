#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/document/plate_table.h"
#include "nesting/auto_nest_engine.h"
#include "support/geos_oracle.h"
#include "support/sample_sheets.h"

namespace sheetnest {

/// Drives runs on a document as a host would. A run stops at its first layout unless `Param` says otherwise.
class TNestingJob {
 public:
  explicit TNestingJob(std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>());

  /// Lets the next run fill the sheet, or a region of it, around what lies there.
  void ContinueOn(TWyxNestResult& sheet, std::optional<TRect2D> region = {});
  /// Lets the next run place up to `amount` copies of the saved group.
  void UseGroup(TWyxNestPartsGroup& group, int amount);
  /// Nests what is available of every live part, with the part's own parameters, into the sheets named before or,
  /// without any, into every live plate.
  TAutoNestResultStatus Run(bool refresh = false);
  [[nodiscard]] std::vector<TWyxNestResult*> Sheets() const;

  std::shared_ptr<TCADNestDocument> Document;
  TCADNestParam Param;
  // Of the last run.
  TNestRunChanges Changes;
  std::string ResultInfo;
  TNestSpaceList RecommendPlates;

 private:
  [[nodiscard]] std::shared_ptr<INestPart> AdapterOf(TWyxNestPart& part);

  struct TNextRun {
    TNestSpaceList Spaces;
    TNestedPartParamList Extras;
    TContinueNestDic Continued;
    std::vector<std::shared_ptr<TWyxNestPartsGroup>> Groups;
    std::map<int, int> GroupIndices;
    std::map<const TWyxNestPart*, std::shared_ptr<INestPart>> Adapters;
  };
  TNextRun FNext;
};

inline constexpr double kSampleGap = 4;
inline constexpr double kSampleMargin = 10;

/// Adds a 1000 by 600 plate and 30 parts (frames, L shapes, discs, triangles, rectangles) to an empty document and
/// has the engine nest them. All lie on the one sheet, some inside the frames, and its right end stays free.
TWyxNestResult& NestSampleSheet(TCADNestDocument& document);

/// What the placement's closed curves enclose, with their arcs followed to 0.002 mm.
[[nodiscard]] TGeosShape MaterialOf(const TWyxNestedPart& placement);
/// What GEOS finds wrong with the sheet: parts that overlap, cuts that run into another part or out of the margin,
/// and gaps or margins more than 0.05 mm short of what the parts and the plate ask for. Parts that are cut as one
/// group may touch.
[[nodiscard]] std::vector<std::string> LayoutFaults(const TWyxNestResult& sheet);
/// The faults of every live sheet, and each used amount that a recount of the sheets does not give or stock exceeds.
[[nodiscard]] std::vector<std::string> LayoutFaults(const TCADNestDocument& document);

}  // namespace sheetnest

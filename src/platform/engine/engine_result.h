#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "containers/group_set.h"
#include "platform/engine/nest_adapters.h"

namespace sheetnest {

// Results are shared through `shared_ptr` and keep their adapters alive. The engine never touches a result that it
// has reported, so any thread may read it; whoever changes one waits until the job has ended.

enum class TResultStatus {
  PartsLeft = 1,  ///< Not everything found a place; no failure in itself.
  NothingPlaced = 2,
  NoParts = 3,
  NoPlates = 4,
  Failed = 8,
  Canceled = 9,
};

class TAutoNestResultStatus {
 public:
  /// Sets the failure flag and drops every member.
  void ResetStatus(bool failed) {
    FFailed = failed;
    FMembers = 0;
  }
  void AddStatus(TResultStatus member) { FMembers |= Bit(member); }
  [[nodiscard]] bool Has(TResultStatus member) const { return (FMembers & Bit(member)) != 0; }
  [[nodiscard]] bool IsOK() const { return !FFailed; }
  bool operator==(const TAutoNestResultStatus&) const = default;

 private:
  static constexpr std::uint32_t Bit(TResultStatus member) { return 1U << static_cast<int>(member); }

  bool FFailed = false;
  std::uint32_t FMembers = 0;
};

/// A part on a sheet: its contours turned about their origin and then moved.
class TNestedPartResult {
 public:
  static constexpr int kNoGroup = -1;
  static constexpr int kFirstSavedGroup = -2;

  TNestedPartResult(std::shared_ptr<INestPart> part, double rotation, TPoint2D translation, int group_id = kNoGroup)
      : FPart(std::move(part)), FRotation(rotation), FTranslation(translation), FGroupId(group_id) {}

  [[nodiscard]] const std::shared_ptr<INestPart>& GetPart() const { return FPart; }
  [[nodiscard]] double GetRotation() const { return FRotation; }
  [[nodiscard]] TPoint2D GetTranslation() const { return FTranslation; }
  /// For a part that lay there before the run, its `TNestedPartParam::Index` (0 or more). For a member of a saved
  /// group, the number of that copy of the group (-2 or less). Else `kNoGroup`, in a co-edge group too.
  [[nodiscard]] int GroupId() const { return FGroupId; }
  [[nodiscard]] bool IsNew() const { return FGroupId < 0; }

 private:
  std::shared_ptr<INestPart> FPart;
  double FRotation;
  TPoint2D FTranslation;
  int FGroupId;
};

using TNestedPartResultPtr = std::shared_ptr<const TNestedPartResult>;
using TNestedPartResults = std::vector<TNestedPartResultPtr>;

/// One layout, and the number of sheets that are cut with it.
struct TNestedPlateResult {
  TNestedPlateResult() = default;
  TNestedPlateResult(std::shared_ptr<INestSpace> space, TNestedPartResults part_results,
                     TGroupSet<TNestedPartResultPtr> group_set = {})
      : Space(std::move(space)), PartResults(std::move(part_results)), GroupSet(std::move(group_set)) {}

  /// The copy has lists of its own, of the same part results.
  [[nodiscard]] std::shared_ptr<TNestedPlateResult> Clone() const {
    return std::make_shared<TNestedPlateResult>(*this);
  }
  [[nodiscard]] bool IsNew() const { return NewFlag; }

  std::shared_ptr<INestSpace> Space;
  TNestedPartResults PartResults;            ///< Those that lay there before the run come first.
  TGroupSet<TNestedPartResultPtr> GroupSet;  ///< The co-edge groups.
  int Amount = 1;                            ///< The amounts on a space never add up to more than its stock.
  bool NewFlag = true;                       ///< False on a sheet that existed before the run.
  /// From the plate's left or lower edge to the far end of the parts and their margin, in the direction in which the
  /// sheet fills. A sheet that fills from the other end therefore has its whole length here.
  double UsedLength = 0;
  /// The length to which the plate can be cut; 0 unless new plates are asked for and it is a fresh rectangle with
  /// its corner at the origin.
  double NewPlateLength = 0;
  // What one of these sheets counts in the average utilization of the run.
  double PartArea = 0;
  double PlateArea = 0;
  /// The plate that the run's last sheet leaves free beyond its parts, which it does not count; 0 on the others.
  double UnusedArea = 0;
};

enum class TResultOrigin { Local = 0, Cloud = 1 };

struct TNestResultInfo {
  int SheetsUsed = 0;
  int PartsPlaced = 0;        ///< By this run, on all the sheets that are cut.
  double AvgUtilization = 0;  ///< Percent. The last sheet counts only as far as it is used, so better is higher.
  TResultOrigin Origin = TResultOrigin::Local;
  std::string Text;
};

/// The line of `Text` that tells these counts.
[[nodiscard]] std::string Describe(const TNestResultInfo& info);

/// The average utilization of the sheets, in percent, from the areas that each counts.
[[nodiscard]] double AverageUtilization(const std::vector<std::shared_ptr<TNestedPlateResult>>& sheets);

struct TUnplacedPart {
  std::shared_ptr<INestPart> Part;
  int Amount = 0;
};

/// The sheets of a layout, in the order of their spaces. An existing sheet that got no new part is not among them.
struct TNestResult {
  std::vector<std::shared_ptr<TNestedPlateResult>> Sheets;
  TAutoNestResultStatus Status;
  TNestResultInfo Info;
  std::vector<TUnplacedPart> Unplaced;
  /// For each part that is too large for every plate, a plate that would take it.
  TNestSpaceList RecommendPlates;
  /// By `GroupId`: the members of each copy of a saved group, in the saved order, and which group it is a copy of.
  std::map<int, TNestedPartResults> PartGroups;
  std::map<int, int> PartGroupIndex;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nesting/result_manager.h"
#include "platform/drawing/bitmap.h"

namespace sheetnest {

// The model of a host's progress view. While a job runs on another thread the host polls `IsValidUpdate` and, when that
// is true, calls `UpdateNestedInfo` between `BeginUpdate` and `EndUpdate`. The records keep the results that they show.

struct TNestInfoManager {
  /// The job holds back further results until `EndUpdate`.
  static void BeginUpdate() { NestResultMgr().SetUpdated(TUpdateState::Reading); }
  static void EndUpdate() { NestResultMgr().SetUpdated(TUpdateState::Read); }
  /// There is no result yet.
  [[nodiscard]] static bool IsPreprocess() { return NestResultMgr().GetUpdated() < TUpdateState::Ready; }
  /// There is something that the view has not read.
  [[nodiscard]] static bool IsValidUpdate() { return NestResultMgr().GetUpdated() == TUpdateState::Ready; }
  [[nodiscard]] static bool IsNeedFresh() { return NestResultMgr().GetNeedRefresh(); }
  /// The search is over; the job may still be waiting for a choice.
  [[nodiscard]] static bool IsNestFinished() { return NestResultMgr().GetNestFinished(); }
  /// The run is to make no sheets. The host stops the job as well.
  static void SetNestCancel() { NestResultMgr().SetNestCanceled(); }
  /// The job is to wait for `ApplySelectedNestResult`.
  static void SelectResultByManual(bool is_manual) { NestResultMgr().SetSelectResultByManual(is_manual); }
  static void ApplySelectedNestResult(std::shared_ptr<TNestResult> result) {
    NestResultMgr().ApplySelectedNestResult(std::move(result));
  }
  [[nodiscard]] static std::string GetNestInfo() { return NestResultMgr().GetNestInfo(); }
  [[nodiscard]] static TNestProgressInfo GetNestProgressInfo() { return NestResultMgr().GetProgressInfo(); }
};

/// One sheet of a result.
class TNestedPlateInfo {
 public:
  void Init(std::shared_ptr<const TNestedPlateResult> sheet);
  /// Drawn by the first call that succeeds, and kept whatever size is asked for later. Null when there is none.
  [[nodiscard]] const TBitmap* GetPlateThumbnail(int width, int height);

  std::string PlateName;
  std::shared_ptr<const TNestedPlateResult> ID;
  double Utilization = 0;  ///< Percent.
  int PartAmount = 0;
  int PlateAmount = 0;
  double PlateX = 0;
  double PlateY = 0;

 private:
  std::optional<TBitmap> FPlateThumbnail;
};

/// One result, with its sheets.
class TNestedResult : public std::vector<TNestedPlateInfo> {
 public:
  void Init(std::shared_ptr<TNestResult> result);
  /// Copies everything but the sheets.
  void AssignTo(TNestedResult& dest) const;

  std::string ResultName;
  std::shared_ptr<TNestResult> ID;  ///< What `ApplySelectedNestResult` takes.
  double AvgUtilization = 0;
  int PartAmountTotal = 0;
  int PartAmontUsed = 0;
  int ResultTypes = 0;  ///< How many different sheets it has.
  int PlatesAmount = 0;
};

/// The five best results so far, the best last.
class TNestedInfo : public std::vector<TNestedResult> {
 public:
  /// The view is filled by `UpdateNestedInfo` alone, so there is nothing to do.
  void UpdateProgress() {}

  std::string NoteMsg;
  int ProgressStep = 0;
  int ProgressTotal = 0;
};

void UpdateNestedInfo(TNestedInfo& info);

struct TThumbnailSize {
  int Width = 0;
  int Height = 0;

  bool operator==(const TThumbnailSize&) const = default;
};

/// The pixels of a sheet's thumbnail: `width` wide (1024 for 0) in the sheet's proportions, unless that would exceed a
/// `height` above 0. A coil counts as far as it is used. Both are 0 for a sheet without area.
[[nodiscard]] TThumbnailSize CalcThumbnailSize(const TNestedPlateResult& sheet, int width, int height);

/// A picture of that size; nothing for a sheet without area or plate. It never throws: a failure is logged.
[[nodiscard]] std::optional<TBitmap> GenerateNestThumbnail(const TNestedPlateResult& sheet, int width, int height,
                                                           TColor part_color, TColor plate_color);

}  // namespace sheetnest

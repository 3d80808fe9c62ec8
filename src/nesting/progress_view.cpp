#include "nesting/progress_view.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "model/messages.h"
#include "pictures/result_preview.h"
#include "platform/base/error_log.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr int kShownResults = 5;
constexpr double kPercent = 100;
constexpr TThumbnailSize kDefaultThumbnail{1024, 768};
/// A plate of this length is a strip from a coil.
constexpr double kCoilLength = 499999.9;

double PartsArea(const TNestedPlateResult& sheet) {
  std::unordered_map<const INestPart*, double> areas;
  double sum = 0;
  for (const TNestedPartResultPtr& placed : sheet.PartResults) {
    const auto [area, is_new] = areas.try_emplace(placed->GetPart().get());
    if (is_new) area->second = placed->GetPart()->GetPolygons().Area();
    sum += area->second;
  }
  return sum;
}

}  // namespace

void TNestedPlateInfo::Init(std::shared_ptr<const TNestedPlateResult> sheet) {
  const TVHPolygon outline = sheet->Space->GetOutline();
  const double area = outline.Area();
  Utilization = area > 0 ? PartsArea(*sheet) / area * kPercent : 0;
  PartAmount = static_cast<int>(sheet->PartResults.size());
  PlateAmount = sheet->Amount;
  PlateX = outline.GetBound().Width();
  PlateY = outline.GetBound().Height();
  ID = std::move(sheet);
  FPlateThumbnail.reset();
}

const TBitmap* TNestedPlateInfo::GetPlateThumbnail(int width, int height) {
  if (!FPlateThumbnail && ID) FPlateThumbnail = GenerateNestThumbnail(*ID, width, height, clBlack, clRed);
  return FPlateThumbnail ? &*FPlateThumbnail : nullptr;
}

void TNestedResult::Init(std::shared_ptr<TNestResult> result) {
  clear();
  AvgUtilization = result->Info.AvgUtilization;
  PartAmontUsed = result->Info.PartsPlaced;
  PartAmountTotal = NestResultMgr().GetTotalNestPartCount();
  ResultTypes = static_cast<int>(result->Sheets.size());
  PlatesAmount = result->Info.SheetsUsed;
  ResultName.clear();
  for (const auto& sheet : result->Sheets) {
    emplace_back().Init(sheet);
    back().PlateName = SPlate + std::to_string(size());
  }
  ID = std::move(result);
}

void TNestedResult::AssignTo(TNestedResult& dest) const {
  dest.ID = ID;
  dest.ResultName = ResultName;
  dest.AvgUtilization = AvgUtilization;
  dest.PartAmountTotal = PartAmountTotal;
  dest.PartAmontUsed = PartAmontUsed;
  dest.ResultTypes = ResultTypes;
  dest.PlatesAmount = PlatesAmount;
}

void UpdateNestedInfo(TNestedInfo& info) {
  const TNestProgressInfo progress = NestResultMgr().GetProgressInfo();
  info.NoteMsg = progress.Hint;
  info.ProgressStep = progress.CurrCount;
  info.ProgressTotal = progress.MaxCount;
  info.clear();
  const std::vector<TRankedNestResult> best = NestResultMgr().GetLatestNestResults(kShownResults);
  for (auto ranked = best.rbegin(); ranked != best.rend(); ++ranked) {
    info.emplace_back().Init(ranked->Result);
    info.back().ResultName = SNestResultAll + std::to_string(ranked->Index + 1);
  }
  if (!info.empty()) info.NoteMsg += Format(SNestProgressV2, {info.back().AvgUtilization});
}

TThumbnailSize CalcThumbnailSize(const TNestedPlateResult& sheet, int width, int height) {
  TThumbnailSize size{width > 0 ? width : kDefaultThumbnail.Width, kDefaultThumbnail.Height};
  const TVHPolygon outline = sheet.Space->GetOutline();
  if (outline.empty()) return size;
  if (outline.Area() <= 0) return {};

  const TRect2D box = outline.GetBound();
  const double across = std::min(box.Width(), box.Height());
  double along = std::max(box.Width(), box.Height());
  if (sheet.UsedLength > 0 && along >= kCoilLength) along = sheet.UsedLength;
  size.Height = static_cast<int>(size.Width * (std::min(along, across) / std::max(along, across)));
  if (width < 1 || height < 1 || size.Height <= height) return size;
  return {static_cast<int>(std::int64_t{size.Width} * height / size.Height), height};
}

std::optional<TBitmap> GenerateNestThumbnail(const TNestedPlateResult& sheet, int width, int height, TColor part_color,
                                             TColor plate_color) {
  try {
    const TThumbnailSize size = CalcThumbnailSize(sheet, width, height);
    if (size == TThumbnailSize{}) return std::nullopt;
    return TPreviewNestResult::GetThumbnail(sheet, size.Width, size.Height, true, part_color, plate_color);
  } catch (const std::exception&) {
    TCerr::W("&*￥#￥#&***Error in GenerateNestThumbnail**……%…￥%￥");
    return std::nullopt;
  }
}

}  // namespace sheetnest

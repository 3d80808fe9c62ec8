/*
 * Turns the layout that the search found into the result that the host reads. Each sheet of the
 * layout becomes one plate result, in the same order, and the later steps rely on this pairing by
 * index. The left parts and the status follow, then the areas, the average that is worked out from
 * them and the text that quotes it. The job is only read, while the result under construction
 * carries the running totals and group numbers from piece to piece.
 */
#include "platform/engine/rules/result_maker.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/engine/rules/body_catalogue.h"

namespace sheetnest {
namespace {

constexpr double kPercent = 100;

/// A plate that nobody has in stock.
class TRecommendedPlate : public TNestSpaceGon {
 public:
  TRecommendedPlate(TPoint2D size, const TNsPlateParam& param) : TNestSpaceGon(nullptr, param) {
    FPolygons = {TVHPolygon{TVPolyline2D::FromRect({0, 0, size.X, size.Y})}};
  }
};

// One plate for each oversized box, with the plate settings of the first space, or the defaults
// when there is none. Boxes of equal size are not merged. Sides are rounded up, so that box and
// margins still fit: a box 100.2 wide with a common gap of 5 gives 100.2 + 10, so 111.
TNestSpaceList RecommendPlates(const TNestJob& job) {
  const TNsPlateParam param = job.Spaces.empty() ? TNsPlateParam{} : job.Spaces.front().Space->GetPlateParam();
  const TPoint2D margins = param.DiffGapDist
                               ? TPoint2D{param.LGapDist + param.RGapDist, param.BGapDist + param.TGapDist}
                               : TPoint2D{param.GapDist, param.GapDist} * 2;
  TNestSpaceList plates;
  for (const TRect2D& box : job.Oversized) {
    const TPoint2D size{std::ceil(box.Width() + margins.X), std::ceil(box.Height() + margins.Y)};
    plates.push_back(std::make_shared<TRecommendedPlate>(size, param));
  }
  return plates;
}

// Adds up what is left by part, not by demand. A part may stand in several demands, or more than
// once in the list of one: listed twice in a demand with 3 left, it gains 6.
std::vector<TUnplacedPart> UnplacedParts(const TNestJob& job, const TLayout& layout) {
  std::vector<TUnplacedPart> unplaced;
  // Holds indexes rather than pointers into `unplaced`, which may move its elements as it grows.
  std::unordered_map<const INestPart*, std::size_t> positions;
  for (std::size_t demand = 0; demand < layout.Left.size(); ++demand) {
    if (layout.Left[demand] == 0) continue;
    for (const auto& part : job.DemandParts[demand]) {
      const auto [position, is_new] = positions.try_emplace(part.get(), unplaced.size());
      if (is_new) unplaced.push_back({part});
      unplaced[position->second].Amount += layout.Left[demand];
    }
  }
  return unplaced;
}

// Takes over the parts that the space already held. They do not count towards PartsPlaced, a
// negative index is reported as 0, and the groups share the results already on the sheet.
void AddPlacedParts(const TJobSpace& space, TNestedPlateResult& sheet) {
  std::map<int, TNestedPartResults> groups;
  for (const TNestedPartParam& placed : space.Placed) {
    sheet.PartResults.push_back(std::make_shared<TNestedPartResult>(placed.Part, placed.Rotation, placed.Translation,
                                                                    std::max(placed.Index, 0)));
    if (placed.CoedgeGroup >= 0) groups[placed.CoedgeGroup].push_back(sheet.PartResults.back());
  }
  for (const auto& [number, group] : groups) sheet.GroupSet.AddNewGroup(group);
}

void AddPiece(const TNestJob& job, const TPiece& piece, TNestedPlateResult& sheet, TNestResult& result) {
  const TJobUnit& unit = job.Units[job.Problem.Poses[piece.Pose].Body];
  const bool is_saved = unit.SavedGroup != TJobUnit::kNotSaved;
  // Numbers run down from kFirstSavedGroup, one for each saved piece so far in the whole result,
  // so pieces on different sheets never share one. The number must be taken before the piece is
  // entered in PartGroups below.
  const int group_id = is_saved ? TNestedPartResult::kFirstSavedGroup - static_cast<int>(result.PartGroups.size())
                                : TNestedPartResult::kNoGroup;
  TNestedPartResults parts;
  for (const TNestGroupMember& member : MembersOf(job, piece)) {
    parts.push_back(std::make_shared<TNestedPartResult>(member.Part, member.Rotation, member.Translation, group_id));
  }
  sheet.PartResults.insert(sheet.PartResults.end(), parts.begin(), parts.end());
  // Needs the sheet's Amount to be set already: a piece of 4 parts on a sheet with an amount of 6
  // counts as 24.
  result.Info.PartsPlaced += sheet.Amount * static_cast<int>(parts.size());
  if (unit.IsCoedge) sheet.GroupSet.AddNewGroup(parts);
  // Comes last, because the list of parts is moved away here.
  if (is_saved) {
    result.PartGroups[group_id] = std::move(parts);
    result.PartGroupIndex[group_id] = unit.SavedGroup;
  }
}

/// From the plate's home edge to the far end of the parts and their margin.
double PackedLength(const TNestJob& job, const TSheet& sheet) {
  const TStock& stock = job.Problem.Stocks[sheet.Stock];
  const TJobSpace& space = job.Spaces[sheet.Stock];
  // In flow coordinates the sheet fills along X, whatever its direction on the plate.
  double end = stock.ToFlow(stock.Box).XMin + UsedLength(job.Problem, sheet);
  for (const TPiece& piece : stock.Fixed) {
    // Fixed parts push the end outwards, since the length has to take them in; obstacles do not.
    const bool is_part = !job.Problem.Bodies[job.Problem.Poses[piece.Pose].Body].IsObstacle;
    if (is_part) end = std::max(end, stock.ToFlow(job.Problem.BoxOf(piece)).XMax);
  }
  const TRect2D plate = stock.ToFlow(space.PlateBox);
  // The margin may not reach past the plate. On a plate from 0 to 1000 with a margin of 10, parts
  // that end at 700 give 710, and parts that end at 995 give 1000.
  return std::min(end + space.FarMargin, plate.XMax) - plate.XMin;
}

void AddSheet(const TNestJob& job, const TSheet& layout, TNestResult& result) {
  const TStock& stock = job.Problem.Stocks[layout.Stock];
  const TJobSpace& space = job.Spaces[layout.Stock];
  TNestedPlateResult& sheet = *result.Sheets.emplace_back(std::make_shared<TNestedPlateResult>());
  sheet.Space = space.Space;
  // AddPiece multiplies by this amount, so it is set before the pieces are added.
  sheet.Amount = layout.Repeats * stock.Copies;
  sheet.NewFlag = !space.Space->IsNestResult();
  AddPlacedParts(space, sheet);
  for (const TPiece& piece : layout.Pieces) AddPiece(job, piece, sheet, result);

  // An Along of (0, 1) sums to 1 and one of (-1, 0) to -1. A sheet that fills towards lower
  // coordinates reports the full length of its plate as used.
  const bool fills_upwards = stock.Along.X + stock.Along.Y > 0;
  sheet.UsedLength = fills_upwards ? PackedLength(job, layout) : stock.ToFlow(space.PlateBox).Width();
  if (space.IsCutToLength) sheet.NewPlateLength = PackedLength(job, layout);
  result.Info.SheetsUsed += sheet.Amount;
}

/// The areas that each sheet counts in the average utilization.
void CountAreas(const TNestJob& job, const TLayout& layout, TNestResult& result) {
  // Parts recur across sheets, so the area of each is worked out once and kept.
  std::unordered_map<const INestPart*, double> areas;
  for (std::size_t i = 0; i < layout.Sheets.size(); ++i) {
    TNestedPlateResult& sheet = *result.Sheets[i];
    for (const TNestedPartResultPtr& placed : sheet.PartResults) {
      const auto [area, is_new] = areas.try_emplace(placed->GetPart().get());
      if (is_new) area->second = AreaOf(placed->GetPart()->GetOriShape());
      sheet.PartArea += area->second;
    }
    sheet.PlateArea = job.Spaces[layout.Sheets[i].Stock].PlateArea;
  }
  // The layout must have a sheet here; MakeResult checks that before the call.
  const TSheet& last = layout.Sheets.back();
  const TJobSpace& space = job.Spaces[last.Stock];
  const double length = job.Problem.Stocks[last.Stock].ToFlow(space.PlateBox).Width();
  // The share of the plate beyond the packed length: with 750 of 1000 packed, a quarter of the
  // plate's area.
  result.Sheets[layout.Sheets.size() - 1]->UnusedArea = space.PlateArea * (1 - PackedLength(job, last) / length);
}

// Gives at most one reason for an empty run, the first that applies, so a run with neither parts
// nor plates reports NoParts. PartsLeft is independent of these and needs Unplaced to be filled
// in.
TAutoNestResultStatus StatusOf(const TNestJob& job, const TNestResult& result) {
  TAutoNestResultStatus status;
  status.ResetStatus(result.Sheets.empty());
  if (job.Problem.Demands.empty()) {
    status.AddStatus(TResultStatus::NoParts);
  } else if (job.Spaces.empty()) {
    status.AddStatus(TResultStatus::NoPlates);
  } else if (result.Sheets.empty()) {
    status.AddStatus(TResultStatus::NothingPlaced);
  }
  if (!result.Unplaced.empty()) status.AddStatus(TResultStatus::PartsLeft);
  return status;
}

}  // namespace

std::vector<TNestGroupMember> MembersOf(const TNestJob& job, const TPiece& piece) {
  const TPose& pose = job.Problem.Poses[piece.Pose];
  const TMatrix2D placement = PlacementMatrix(pose.Angle, piece.Position);
  // A copy, so the unit keeps its members relative to the body for the next piece.
  std::vector<TNestGroupMember> members = job.Units[pose.Body].Members;
  for (TNestGroupMember& member : members) {
    member.Rotation = RadNormalize(member.Rotation + pose.Angle);
    // The offset must turn with the body, so it goes through the whole placement instead of just
    // having the position added.
    member.Translation = placement.Apply(member.Translation);
  }
  return members;
}

std::shared_ptr<TNestResult> MakeResult(const TNestJob& job, const TLayout& layout) {
  auto result = std::make_shared<TNestResult>();
  for (const TSheet& sheet : layout.Sheets) AddSheet(job, sheet, *result);
  result->Unplaced = UnplacedParts(job, layout);
  result->RecommendPlates = RecommendPlates(job);
  result->Status = StatusOf(job, *result);
  TNestResultInfo& info = result->Info;
  if (!layout.Sheets.empty()) CountAreas(job, layout, *result);
  info.AvgUtilization = AverageUtilization(result->Sheets);
  info.Text = Describe(info);
  return result;
}

// Sheets weigh by their amount. Two copies of a plate of 100 with 60 in parts and 20 unused give
// 120 / (200 - 20), about 66.67 percent.
double AverageUtilization(const std::vector<std::shared_ptr<TNestedPlateResult>>& sheets) {
  double parts = 0;
  double plates = 0;
  // The copies of the last sheet that were moved to other plates leave the same area free, on one sheet alone.
  double unused = 0;
  for (const auto& sheet : sheets) {
    parts += sheet->Amount * sheet->PartArea;
    plates += sheet->Amount * sheet->PlateArea;
    if (sheet->Amount > 0) unused = std::max(unused, sheet->UnusedArea);
  }
  plates -= unused;
  // Also covers an empty list, where there is nothing to divide by.
  return plates > 0 ? kPercent * std::min(parts / plates, 1.0) : 0;
}

std::string Describe(const TNestResultInfo& info) {
  return fmt::format("Parts placed: {}, sheets used: {}, utilization: {:.2f}%", info.PartsPlaced, info.SheetsUsed,
                     info.AvgUtilization);
}

}  // namespace sheetnest

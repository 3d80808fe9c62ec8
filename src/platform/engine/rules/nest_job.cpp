/*
 * Builds the job that the search works on from spaces, parts, parts already placed and saved
 * groups. Spaces come first, because poses and block sizes are chosen by what fits the stocks.
 * Saved groups then claim their parts, and what remains of each part becomes a demand of its own.
 * Within a demand, items are entered before the demand itself, since they refer to it by the index
 * that it is about to get.
 */
#include "platform/engine/rules/nest_job.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "platform/engine/rules/body_catalogue.h"
#include "platform/engine/rules/coedge_pattern.h"

namespace sheetnest {
namespace {

constexpr int kDefaultRotations = 4;
constexpr int kFreeRotations = 24;
/// Finer steps gain nothing that a search could find in its time.
constexpr int kMostRotations = 360;
/// What is blocked of a plate and thinner than this is the rounding of its edge.
constexpr double kThinnestObstacle = 1e-4;

/// The number of equal steps of a full turn by which the part may turn.
int RotationCount(const TNsPartParam& param) {
  int count = param.RotCount < 1 ? kDefaultRotations : param.RotCount;
  // Rounds up to the first multiple that is at least 24, so the allowed angles stay among the new
  // ones: 5 becomes 5 * (23 / 5 + 1) = 25. A count of 1 means that the part must not turn, even
  // when it rotates freely.
  if (param.FreeRotate && count > 1) count *= (kFreeRotations - 1) / count + 1;
  // Takes the largest divisor within the limit, so that every angle left was allowed before: 500
  // steps become 250, not 360.
  int divisor = std::min(count, kMostRotations);
  while (count % divisor != 0) --divisor;
  return divisor;
}

std::vector<double> AnglesOf(int rotation_count) {
  std::vector<double> angles;
  for (int i = 0; i < rotation_count; ++i) angles.push_back(kTwoPi * i / rotation_count);
  return angles;
}

bool MayShareEdges(INestPart& part) {
  const TNsPartParam& param = part.GetPartParam();
  const auto object = part.GetIENestPart();
  // Co-edge patterns are sought on the outline of a single polygon, so a part made of several is
  // left out.
  return !param.DisableCoedge && !param.IsBevel && (!object || object->CanCoEdge()) && part.GetOriShape().size() == 1;
}

class TJobMaker {
 public:
  TJobMaker(const TNestPartList& parts, const TNsParam& param) : FParts(parts), FParam(param) {
    for (const auto& part : parts) FUnclaimed[part.get()] = std::max(part->GetPartAmount(), 0);
  }

  void AddSpaces(const TNestSpaceList& spaces, const std::vector<TNestedPartParam>& placed) {
    std::unordered_map<const INestSpace*, std::vector<TNestedPartParam>> placed_on;
    for (const TNestedPartParam& entry : placed) placed_on[entry.Space.get()].push_back(entry);
    std::unordered_map<const IENestPlate*, int> spaces_on;
    for (const auto& space : spaces) ++spaces_on[space->GetIENestPlate().get()];
    double widest_gap = 0;
    for (const auto& part : FParts) widest_gap = std::max(widest_gap, GapOf(*part));

    for (const auto& space : spaces) {
      // Regions of one sheet are filled apart, so only their margins keep the gap between them.
      const bool shares_sheet = space->GetIENestPlate() && spaces_on[space->GetIENestPlate().get()] > 1;
      // Two neighbours that each keep half of the widest gap are a full gap apart: 5 + 5 for a gap
      // of 10. The fixed pieces go to the stock added last, so they must follow at once, and only
      // when one was added.
      if (AddStock(space, FParam, shares_sheet ? widest_gap / 2 : 0, FJob)) AddFixedPieces(placed_on[space.get()]);
    }
  }

  void AddSavedGroup(const TNestGroupParam& group, int index) {
    TNestPartList uses;
    std::unordered_map<const INestPart*, int> counts;
    TDemand demand{group.Amount, std::numeric_limits<int>::min()};
    int rotations = 0;
    for (const TNestGroupMember& member : group.Members) {
      const auto& origin = member.Origin ? member.Origin : member.Part;
      if (const auto unclaimed = FUnclaimed.find(origin.get()); unclaimed != FUnclaimed.end()) {
        // Counts how often the group uses the part: with 10 unclaimed and three uses, the
        // quotients 10, 5 and 3 allow 3 groups. Members that are not among the parts to nest set
        // no bound.
        demand.Amount = std::min(demand.Amount, unclaimed->second / ++counts[origin.get()]);
        uses.push_back(origin);
      }
      demand.Priority = std::max(demand.Priority, origin->GetPartParam().Priority);
      // The group turns as one, so only angles open to every member remain: steps of 4 and 6 leave
      // 2. Starting from 0 works because gcd(0, n) is n.
      rotations = std::gcd(rotations, RotationCount(origin->GetPartParam()));
    }
    if (group.Members.empty() || demand.Amount < 1) return;

    const int body = FCatalogue.AddBody({.Members = group.Members, .SavedGroup = index});
    if (!AddItem({body}, 1, AnglesOf(rotations))) return;
    // A part is listed once for each use, so 3 groups with three uses take 9. A group that fits no
    // stock has returned before this, and its parts are nested singly.
    for (const auto& part : uses) FUnclaimed[part.get()] -= demand.Amount;
    demand.Area = FJob.Problem.Bodies[body].Area;
    AddDemand(demand, std::move(uses));
  }

  void AddPart(const std::shared_ptr<INestPart>& part) {
    // Taking the whole rest at once keeps a part that is listed twice from being demanded twice.
    const int amount = std::exchange(FUnclaimed[part.get()], 0);
    if (amount == 0) return;
    const bool shares_edges = FParam.Coedge && MayShareEdges(*part);
    // Without a gap a single part may come to lie against any other, so it is reported as a group of one.
    const bool may_touch = shares_edges && GapOf(*part) <= kCoincidence;
    std::vector<int> bodies{FCatalogue.AddBody({.Members = {{part}}, .IsCoedge = may_touch})};
    if (const auto twin = part->GetMirrorPart()) {
      // The mirrored twin goes into the same item, so either form serves the same demand.
      bodies.push_back(FCatalogue.AddBody({.Members = {{twin}}, .IsCoedge = may_touch}));
    }
    const double area = FJob.Problem.Bodies[bodies.front()].Area;
    const std::vector<double> angles = AnglesOf(RotationCount(part->GetPartParam()));
    if (area > 0) {
      if (shares_edges) AddCoedgeBlocks(part, amount, angles);
      if (!AddItem(bodies, 1, angles)) FJob.Oversized.push_back(FCatalogue.BoxOf(bodies.front(), 0));
    }
    // Added even when no item could be made, so that the parts still count as demanded.
    AddDemand({amount, part->GetPartParam().Priority, area}, {part});
  }

  TNestJob Finish() { return std::move(FJob); }

 private:
  void AddFixedPieces(const std::vector<TNestedPartParam>& placed) {
    TStock& stock = FJob.Problem.Stocks.back();
    TJobSpace& space = FJob.Spaces.back();
    for (const TVHPolygon& blocked : space.Region.Blocked()) {
      // For a strip, twice the area over the perimeter is about its thickness, which is what this
      // compares.
      if (2 * blocked.Area() < kThinnestObstacle * blocked.front().Length()) continue;
      stock.Fixed.push_back(FCatalogue.AddObstacle(blocked));
    }
    // Keeps all the placed parts, including those without a valid box, which are not entered as
    // fixed pieces.
    space.Placed = placed;
    for (const TNestedPartParam& entry : placed) {
      const TPiece piece = FCatalogue.AddPlacedPart(entry);
      if (FJob.Problem.BoxOf(piece).IsValid()) stock.Fixed.push_back(piece);
    }
  }

  void AddCoedgeBlocks(const std::shared_ptr<INestPart>& part, int amount, const std::vector<double>& angles) {
    // Half a turn is among the angles only when their number is even: 4 steps include 180 degrees,
    // 3 steps do not.
    const auto pattern = FindCoedgePattern(part->GetOriShape().front().front(), angles.size() % 2 == 0);
    if (!pattern) return;
    for (const TBlockSize size : ChooseBlockSizes(*pattern, amount, angles, FJob.Problem.Stocks)) {
      TJobUnit unit{.IsCoedge = true};
      for (const TPartCopy& copy : pattern->Block(size))
        unit.Members.push_back({part, copy.Rotation, copy.Translation});
      // Read before the unit is moved away. The item stands for that many parts of the demand.
      const int count = static_cast<int>(unit.Members.size());
      AddItem({FCatalogue.AddBody(std::move(unit))}, count, angles);
    }
  }

  /// Adds an item for the demand that is added next; false when it fits no stock.
  bool AddItem(const std::vector<int>& bodies, int count, const std::vector<double>& angles) {
    // The next demand's index is the present size of the list, so every item of a demand must be
    // added before AddDemand is called.
    TItem item{static_cast<int>(FJob.Problem.Demands.size()), count};
    for (const int body : bodies) FCatalogue.AddPoses(body, angles, item.Poses);
    if (item.Poses.empty()) return false;
    FJob.Problem.Items.push_back(std::move(item));
    return true;
  }

  // Both lists grow together, so a demand's index also finds its parts.
  void AddDemand(const TDemand& demand, TNestPartList parts) {
    FJob.Problem.Demands.push_back(demand);
    FJob.DemandParts.push_back(std::move(parts));
  }

  const TNestPartList& FParts;
  const TNsParam& FParam;
  TNestJob FJob;
  // Enters bodies and poses straight into FJob, which is why their indices can be used there right
  // away.
  TBodyCatalogue FCatalogue{FJob};
  /// How many of each part no demand stands for yet.
  std::unordered_map<const INestPart*, int> FUnclaimed;
};

}  // namespace

TNestJob MakeNestJob(const TNestSpaceList& spaces, const TNestPartList& parts, const TNestedPartParamList& nested_parts,
                     const TNsParam& param) {
  TJobMaker maker(parts, param);
  maker.AddSpaces(spaces, nested_parts.Placed);
  // The index goes with the body, so that it can be traced back to its saved group.
  for (int i = 0; i < std::ssize(nested_parts.Groups); ++i) maker.AddSavedGroup(nested_parts.Groups[i], i);
  for (const auto& part : parts) maker.AddPart(part);
  return maker.Finish();
}

}  // namespace sheetnest

#include "model/groups/same_group_check.h"

#include <algorithm>
#include <vector>

#include "containers/ordered_map.h"
#include "containers/rtree.h"
#include "platform/algorithms/symmetry.h"

namespace sheetnest {
namespace {

constexpr double kCenterTolerance = 0.1;
constexpr double kAngleTolerance = 1e-5;
/// What rounding leaves of no turn at all.
constexpr double kNoTurn = 1e-12;

/// How one part lies.
struct TPose {
  const TWyxNestPart* Part = nullptr;
  double Radian = 0;
  TPoint2D Anchor;  ///< Where the middle of the part's box lies.
};
using TPoses = std::vector<TPose>;

TPoses LivePosesOf(const TWyxNestedGroup& group) {
  TOrderedMap<const TWyxNestPart*, TPoint2D> middles;
  TPoses poses;
  for (const auto& member : group) {
    if (member->IsErased()) continue;
    const TWyxNestPart* part = member->RefPart();
    if (!middles.ContainsKey(part)) middles.Add(part, part ? part->GetBoundBox().Center() : Org2D);
    poses.push_back({part, member->GetRotation(), member->GetBlockTransform().Apply(middles.At(part))});
  }
  return poses;
}

TVPolyline2D GravityCentersOf(const TWyxNestedGroup& group) {
  TVPolyline2D centers;
  for (const auto& member : group) {
    if (member->IsLive()) centers.push_back(member->GetOutline().GetGravityCenter());
  }
  return centers;
}

TPoint2D MeanAnchorOf(const TPoses& poses) {
  TPoint2D sum;
  for (const TPose& pose : poses) sum += pose.Anchor;
  return sum / static_cast<double>(poses.size());
}

bool IsSameAngle(double a, double b) { return std::abs(std::remainder(a - b, kTwoPi)) < kAngleTolerance; }

/// The turns from the reference to the compared group that the centres and the reference's outline allow.
std::vector<double> TurnsBySymmetry(const TSymmetryWyx::TMatch& match, const TWyxNestedGroup& reference) {
  int count = 1;
  if (match.Count > 1) {
    const int order = TSymmetry::IsRotateSymmetry(reference.GetOutline().Sample(kCenterTolerance)).value_or(1);
    count = std::min(match.Count, order);
  }
  std::vector<double> turns;
  for (int i = 0; i < count; ++i) turns.push_back(DegToRad(match.Degrees) + kTwoPi * i / count);
  return turns;
}

/// The distinct turns that put one placement of the reference's rarest part onto each of the compared group's.
std::vector<double> TurnsByRarestPart(const TPoses& reference, const TPoses& compared) {
  TOrderedMap<const TWyxNestPart*, int> counts;
  for (const TPose& pose : reference) ++counts[pose.Part];
  const TPose& rarest =
      *std::ranges::min_element(reference, {}, [&](const TPose& pose) { return counts.At(pose.Part); });
  std::vector<double> turns;
  for (const TPose& pose : compared) {
    if (pose.Part == rarest.Part) turns.push_back(RadNormalize(pose.Radian - rarest.Radian));
  }
  std::ranges::sort(turns);
  turns.erase(std::unique(turns.begin(), turns.end(), IsSameAngle), turns.end());
  return turns;
}

/// Matches the parts of two groups of one size, which is not 0.
class TPoseMatcher {
 public:
  TPoseMatcher(const TPoses& reference, const TPoses& compared)
      : FReference(reference),
        FCompared(compared),
        FReferenceMean(MeanAnchorOf(reference)),
        FComparedMean(MeanAnchorOf(compared)) {
    for (int i = 0; i < std::ssize(reference); ++i) FIndex.Insert(i, TRect2D::AtPoint(reference[i].Anchor));
  }

  /// The move that completes the match when the compared group is turned back by that much, if there is one.
  [[nodiscard]] std::optional<TPoint2D> CheckSameGroupByRotate(double turn) const {
    TMatrix2D carry = TMatrix2D().Rotate(-turn);
    carry.Translate(FReferenceMean - carry.Apply(FComparedMean));
    std::vector<bool> taken(FReference.size());
    for (const TPose& pose : FCompared) {
      const std::vector<int> near = FIndex.Search(TRect2D::AtPoint(carry.Apply(pose.Anchor)), CoedgeError);
      const auto match = std::ranges::find_if(near, [&](int i) {
        const TPose& other = FReference[i];
        return !taken[i] && pose.Part && other.Part == pose.Part && IsSameAngle(other.Radian, pose.Radian - turn);
      });
      if (match == near.end()) return std::nullopt;
      taken[*match] = true;
    }
    return carry.Offset;
  }

 private:
  const TPoses& FReference;
  const TPoses& FCompared;
  TPoint2D FReferenceMean;
  TPoint2D FComparedMean;
  TRTree<int> FIndex;
};

}  // namespace

bool TCheckSameNestedGroup::CheckSameGroup() {
  const TPoses reference = LivePosesOf(FRefGroup);
  const TPoses compared = LivePosesOf(FTranlateGroup);
  if (reference.empty() || reference.size() != compared.size()) return false;
  const auto centers =
      TSymmetryWyx::PosEqual(GravityCentersOf(FRefGroup), GravityCentersOf(FTranlateGroup), kCenterTolerance);
  if (!centers) return false;

  const TPoseMatcher matcher(reference, compared);
  const auto fits = [&](double turn) {
    const auto translation = matcher.CheckSameGroupByRotate(turn);
    if (!translation) return false;
    FTrans = *translation;
    FRadian = kTwoPi - (FloatEquals(std::remainder(turn, kTwoPi), 0, kNoTurn) ? 0 : RadNormalize(turn));
    return true;
  };
  // The centres say nothing of the turn when they coincide, as those of a single part do.
  return std::ranges::any_of(TurnsBySymmetry(*centers, FRefGroup), fits) ||
         std::ranges::any_of(TurnsByRarestPart(reference, compared), fits);
}

std::optional<TGroupTransform> TWyxNestedGroup::IsSameAs(const TWyxNestedGroup& other) const {
  TCheckSameNestedGroup check(*this, other);
  if (!check.CheckSameGroup()) return std::nullopt;
  return TGroupTransform{check.GetRadian(), check.GetTrans()};
}

}  // namespace sheetnest

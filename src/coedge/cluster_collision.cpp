/*
 * Answers two collision questions by setting up the engine for the length of one test and putting
 * it back afterwards. Overlap within the cluster is tested pair by pair with a part offset of
 * zero, so that shared edges may touch. The test against the rest of the sheet uses the demanded
 * gap and first takes the whole cluster out of the engine, so that its members do not collide with
 * each other there.
 */
#include "coedge/cluster_collision.h"

#include <algorithm>

#include "containers/rtree.h"
#include "platform/base/scope_guard.h"
#include "platform/engine/nest_params.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

/// A part that was laid against the margin must not fail by rounding.
constexpr double kMarginSlack = 0.005;

/// A sheet, as the engine sees it, with its margins eased.
class TEasedSheet final : public IENestPlate {
 public:
  explicit TEasedSheet(const IENestPlate& sheet) : FSheet(sheet) {}

  [[nodiscard]] std::int64_t GetId() const override { return FSheet.GetId(); }
  [[nodiscard]] int StateCount() const override { return FSheet.StateCount(); }
  [[nodiscard]] const TVHPolygon* GetShape() const override { return FSheet.GetShape(); }
  [[nodiscard]] bool GetDiffGapDist() const override { return FSheet.GetDiffGapDist(); }
  [[nodiscard]] double GetGapDist() const override { return Eased(FSheet.GetGapDist()); }
  [[nodiscard]] TSideGaps GetLRBTGapDist() const override {
    const TSideGaps sides = FSheet.GetLRBTGapDist();
    return {Eased(sides.Left), Eased(sides.Right), Eased(sides.Bottom), Eased(sides.Top)};
  }

 private:
  static double Eased(double margin) {
    // A margin of 5 becomes 4.995, but one that would not stay above MinPlateGapDist is left as it
    // is.
    return margin - kMarginSlack > MinPlateGapDist ? margin - kMarginSlack : margin;
  }

  const IENestPlate& FSheet;
};

// The caller must keep the returned guard in a named variable; a discarded one would restore the
// old offset at once.
auto PartOffsetScope(TNestEngine& engine, double offset) {
  const double saved = engine.GetPartOffset();
  engine.SetPartOffset(offset);
  return TScopeExit([&engine, saved] { engine.SetPartOffset(saved); });
}

TNestPlacement EnginePlacementOf(const TWyxNestedPart& placement) {
  return {Share(placement.RefPart()), placement.GetPartInfo().GetEngineTrans(), placement.GetRotation()};
}

}  // namespace

bool CalcClippedWithSelf(const TWyxNestedGroup& cluster, const TCollection<std::shared_ptr<TWyxNestedPart>>& changed,
                         const TWyxNestResult& sheet) {
  TNestEngine* engine = sheet.GetNestEngine();
  if (!engine) return false;
  const auto touching_allowed = PartOffsetScope(*engine, 0);
  TRTree<int> earlier;
  for (int i = 0; i < std::ssize(cluster); ++i) {
    // What the engine holds apart covers every stroke of the part, also one that runs on past its outline; the
    // simplified shape falls short of it by no more than its accuracy.
    const TRect2D box = cluster[i]->GetShape().GetBound();
    // The tree holds the members before this one, so a pair comes up once and a part is not tested
    // against itself.
    for (const int other : earlier.Search(box, GetBoostSampleAcc())) {
      if (!changed.Contains(cluster[i]) && !changed.Contains(cluster[other])) continue;
      if (engine->DetectCollisionWithPart(EnginePlacementOf(*cluster[other]), EnginePlacementOf(*cluster[i]))) {
        return true;
      }
    }
    earlier.Insert(i, box);
  }
  return false;
}

bool CalcClipped(const TWyxNestedGroup& cluster, const TCollection<std::shared_ptr<TWyxNestedPart>>& changed,
                 const TWyxNestResult& sheet, double gap) {
  TNestEngine* engine = sheet.GetNestEngine();
  if (!engine) return false;
  const auto gap_demanded = PartOffsetScope(*engine, gap);
  // Set up before the first removal, so that an early exit also brings the members back, unchanged
  // ones included.
  const TScopeExit put_back([&cluster] {
    for (const auto& member : cluster) member->AddPartsToEngine();
  });
  for (const auto& member : cluster) member->RemovePartsFromEngine();

  const TEasedSheet eased(sheet);
  const bool test_plate = !CADConfig().ManualNest.AllowOutsidePlate;
  return std::ranges::any_of(cluster, [&](const auto& member) {
    // Unchanged members are out of the engine as well, but are not tested themselves.
    return changed.Contains(member) &&
           engine->DetectCollisionWithNestedPartsPlate(EnginePlacementOf(*member), eased, test_plate);
  });
}

}  // namespace sheetnest

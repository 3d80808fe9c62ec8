/*
 * Keeps what lies on each sheet and tests placements against it. A test checks the plate region
 * first, then asks the sheet's box index for placements near by and compares true shapes with
 * those alone. Shapes, boxes and regions are made on demand and renewed when a part's state count,
 * or a plate's shape or margins, have changed. Even a test may add entries, and nothing here
 * locks, so calls must not overlap.
 */
#include "platform/engine/nest_engine.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "containers/rtree.h"
#include "platform/engine/collision/plate_region.h"

namespace sheetnest {
namespace {

TMatrix2D MatrixOf(const TNestPlacement& placement) {
  return PlacementMatrix(placement.Rotation, placement.Translation);
}

/// The collision shapes of parts, each made anew when its part has changed.
class TShapeCache {
 public:
  const TTrueShape& Get(const std::shared_ptr<const IENestPart>& part) {
    // A new entry holds no part, which counts as expired, so the first call makes the shape as
    // well.
    TEntry& entry = FEntries[part.get()];
    // An expired part means that another one now has its address.
    if (entry.Part.expired() || entry.State != part->StateCount()) {
      entry.Shape.emplace(part->GetOriShape());
      // A weak pointer, so that the cache keeps no part alive.
      entry.Part = part;
      entry.State = part->StateCount();
    }
    return *entry.Shape;
  }

  void KeepOnly(const std::unordered_set<const IENestPart*>& parts) {
    std::erase_if(FEntries, [&](const auto& entry) { return !parts.contains(entry.first); });
  }

 private:
  struct TEntry {
    std::weak_ptr<const IENestPart> Part;
    int State = 0;
    std::optional<TTrueShape> Shape;
  };
  std::unordered_map<const IENestPart*, TEntry> FEntries;
};

/// What lies on one sheet. Placements enter the index only when a test needs them.
class TSheetContents {
 public:
  void Add(std::int64_t id, TNestPlacement placement) {
    // Reads the part before the next line moves the placement away. The id must not be on the
    // sheet yet; PlacePart sees to that.
    FKinds[placement.Part.get()].Ids.insert(id);
    FPlacements.emplace(id, std::move(placement));
    FUnindexed.insert(id);
  }

  void Remove(std::int64_t id) {
    const IENestPart* part = FPlacements.at(id).Part.get();
    FKinds[part].Ids.erase(id);
    if (FKinds[part].Ids.empty()) FKinds.erase(part);
    FPlacements.erase(id);
    // The id may be waiting for the index, stand in it with an old box, or both.
    FUnindexed.erase(id);
    FIndex.Remove(id);
  }

  [[nodiscard]] const std::unordered_map<std::int64_t, TNestPlacement>& Placements() const { return FPlacements; }

  std::vector<std::int64_t> FindNear(const TRect2D& box, double reach, TShapeCache& shapes) {
    for (auto& [part, kind] : FKinds) {
      // Stores the part's present state and compares the former one. When a part goes from 3 to 4,
      // the boxes of all its placements on this sheet are queued again.
      if (std::exchange(kind.State, part->StateCount()) != part->StateCount()) {
        FUnindexed.insert(kind.Ids.begin(), kind.Ids.end());
      }
    }
    for (const std::int64_t id : std::exchange(FUnindexed, {})) {
      const TNestPlacement& placement = FPlacements.at(id);
      // A placement whose part has changed still has its former box in the index.
      FIndex.Remove(id);
      FIndex.Insert(id, shapes.Get(placement.Part).GetBound(MatrixOf(placement)));
    }
    return FIndex.Search(box, reach);
  }

  /// Null without a plate.
  const TPlateRegion* RegionOf(const IENestPlate& plate) {
    const TVHPolygon* shape = plate.GetShape();
    if (!shape || shape->empty()) return nullptr;
    const TSideGaps sides = plate.GetLRBTGapDist();
    const TPlateGapRec margins{plate.GetDiffGapDist(), plate.GetGapDist(), sides.Left, sides.Right,
                               sides.Bottom,           sides.Top};
    // Compared by value, so a changed margin or shape takes effect at the next plate test without
    // notice to the engine.
    if (!FRegion || margins != FMargins || *shape != FPlate) {
      FRegion.emplace(InsetPlate({*shape}, margins));
      FMargins = margins;
      FPlate = *shape;
    }
    return &*FRegion;
  }

 private:
  struct TKind {
    int State = 0;  ///< That of the part when its boxes were indexed.
    std::unordered_set<std::int64_t> Ids;
  };

  std::unordered_map<std::int64_t, TNestPlacement> FPlacements;
  // The bare pointers stay valid, because a part leaves this map before its last placement on the
  // sheet is erased.
  std::unordered_map<const IENestPart*, TKind> FKinds;
  std::unordered_set<std::int64_t> FUnindexed;
  TRTree<std::int64_t> FIndex;
  TVHPolygon FPlate;
  TPlateGapRec FMargins;
  std::optional<TPlateRegion> FRegion;
};

}  // namespace

// Sheets and SheetOfPlacement must agree: an id in the second is on the sheet it names, or Remove
// would fail at its lookup.
struct TNestEngine::TState {
  std::string Identity;
  double PartOffset = 0;
  TShapeCache Shapes;
  std::unordered_map<std::int64_t, TSheetContents> Sheets;
  std::unordered_map<std::int64_t, std::int64_t> SheetOfPlacement;

  void Remove(std::int64_t id) {
    const auto found = SheetOfPlacement.find(id);
    if (found == SheetOfPlacement.end()) return;
    Sheets.at(found->second).Remove(id);
    SheetOfPlacement.erase(found);
  }
};

TNestEngine::TNestEngine(std::string identity) : FState(std::make_unique<TState>()) {
  FState->Identity = std::move(identity);
}

// Stands here because destroying the state needs its full type.
TNestEngine::~TNestEngine() = default;

const std::string& TNestEngine::GetIdentity() const { return FState->Identity; }

void TNestEngine::PlacePart(std::int64_t id, std::shared_ptr<const IENestPart> part, const IENestPlate& plate,
                            double rotation, TPoint2D translation) {
  // Makes placing a known id a move, from another sheet too. With a null part, just the removal
  // remains.
  FState->Remove(id);
  if (!part) return;
  FState->Sheets[plate.GetId()].Add(id, {std::move(part), translation, rotation});
  FState->SheetOfPlacement[id] = plate.GetId();
}

void TNestEngine::RemovePart(std::int64_t id, const IENestPlate& plate) {
  const auto found = FState->SheetOfPlacement.find(id);
  // An id that lies on another sheet is left there.
  if (found != FState->SheetOfPlacement.end() && found->second == plate.GetId()) FState->Remove(id);
}

bool TNestEngine::IsPlaced(std::int64_t id) const { return FState->SheetOfPlacement.contains(id); }

void TNestEngine::ClearPlate(const IENestPlate& plate) {
  const auto sheet = FState->Sheets.extract(plate.GetId());
  if (sheet.empty()) return;
  for (const auto& [id, placement] : sheet.mapped().Placements()) FState->SheetOfPlacement.erase(id);
}

void TNestEngine::ReduceMemory() {
  // Empty sheets go first, then the shapes that no remaining placement uses. A later test makes a
  // dropped shape anew.
  std::erase_if(FState->Sheets, [](const auto& sheet) { return sheet.second.Placements().empty(); });
  std::unordered_set<const IENestPart*> placed;
  for (const auto& [sheet_id, sheet] : FState->Sheets) {
    for (const auto& [id, placement] : sheet.Placements()) placed.insert(placement.Part.get());
  }
  FState->Shapes.KeepOnly(placed);
}

double TNestEngine::GetPartOffset() const { return FState->PartOffset; }

void TNestEngine::SetPartOffset(double gap) { FState->PartOffset = gap; }

bool TNestEngine::DetectCollisionWithNestedPartsPlate(const TNestPlacement& placement, const IENestPlate& plate,
                                                      bool test_plate) {
  if (!placement.Part) return false;
  TSheetContents& sheet = FState->Sheets[plate.GetId()];
  const TTrueShape& shape = FState->Shapes.Get(placement.Part);
  // Also null when the plate has no shape, and the plate test is then skipped.
  const TPlateRegion* region = test_plate ? sheet.RegionOf(plate) : nullptr;
  if (region && !region->Holds(shape, MatrixOf(placement))) return true;

  const TRect2D box = shape.GetBound(MatrixOf(placement));
  // The boxes only narrow the choice; the true shapes decide. A negative gap does not shrink the
  // search. The placement carries no id, so a part already on the sheet also meets its own entry
  // until that is removed.
  return std::ranges::any_of(sheet.FindNear(box, std::max(GetPartOffset(), 0.0), FState->Shapes), [&](std::int64_t id) {
    return DetectCollisionWithPart(placement, sheet.Placements().at(id));
  });
}

bool TNestEngine::DetectCollisionWithPart(const TNestPlacement& a, const TNestPlacement& b) {
  if (!a.Part || !b.Part) return false;
  // This reference outlasts the next call, since an unordered_map does not move its elements when
  // it grows.
  const TTrueShape& first = FState->Shapes.Get(a.Part);
  const TTrueShape& second = FState->Shapes.Get(b.Part);
  return TTrueShape::Collide(first, MatrixOf(a), second, MatrixOf(b), GetPartOffset());
}

}  // namespace sheetnest

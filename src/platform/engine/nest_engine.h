#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/nest_objects.h"

namespace sheetnest {

/// A part turned about its origin and then moved.
struct TNestPlacement {
  std::shared_ptr<const IENestPart> Part;
  TPoint2D Translation;
  double Rotation = 0;
};

/// Parts that are moved as one.
class TNestGeometricPack {
 public:
  void Add(std::shared_ptr<const IENestPart> part, TPoint2D translation, double rotation) {
    FItems.push_back({std::move(part), translation, rotation});
  }
  void AddRange(const TNestGeometricPack& other) {
    for (const TNestPlacement& item : std::vector(other.FItems)) FItems.push_back(item);
  }
  [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] const std::vector<TNestPlacement>& Items() const { return FItems; }

 private:
  std::vector<TNestPlacement> FItems;
};

/// Knows what lies on each sheet of a document, and answers whether one more part would collide there.
/// Placing and removing take constant time: geometry is worked out when a test needs it.
class TNestEngine {
 public:
  explicit TNestEngine(std::string identity);
  ~TNestEngine();

  [[nodiscard]] const std::string& GetIdentity() const;

  /// Placing an id again moves it.
  void PlacePart(std::int64_t id, std::shared_ptr<const IENestPart> part, const IENestPlate& plate, double rotation,
                 TPoint2D translation);
  void RemovePart(std::int64_t id, const IENestPlate& plate);
  [[nodiscard]] bool IsPlaced(std::int64_t id) const;
  /// Forgets everything on the sheet.
  void ClearPlate(const IENestPlate& plate);
  /// Drops the derived geometry of parts that lie on no sheet.
  void ReduceMemory();

  /// The gap that the collision tests demand between two parts. At 0, parts that share an edge do not collide.
  [[nodiscard]] double GetPartOffset() const;
  void SetPartOffset(double gap);

  /// Whether the placement comes too near a part on the sheet or, with `test_plate`, leaves the plate's margin.
  [[nodiscard]] bool DetectCollisionWithNestedPartsPlate(const TNestPlacement& placement, const IENestPlate& plate,
                                                         bool test_plate = true);
  [[nodiscard]] bool DetectCollisionWithPart(const TNestPlacement& a, const TNestPlacement& b);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace sheetnest

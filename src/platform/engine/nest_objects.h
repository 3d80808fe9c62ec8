#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry/path.h"

namespace sheetnest {

/// Something that the engine keeps derived data for: `StateCount` moves whenever that data goes stale.
class IHashedObject {
 public:
  virtual ~IHashedObject() = default;
  [[nodiscard]] virtual std::int64_t GetId() const = 0;
  [[nodiscard]] virtual int StateCount() const = 0;
};

/// A part as the engine reads it, in the part's own coordinates.
class IENestPart : public IHashedObject {
 public:
  /// The exact contours, with their kerf compensation.
  [[nodiscard]] virtual const TLABHPolygonList& GetOriShape() const = 0;
  /// The sampled and simplified contours.
  [[nodiscard]] virtual const TVHPolygonList& GetShape() const = 0;
  [[nodiscard]] virtual std::string GetName() const = 0;
  [[nodiscard]] virtual bool CanCoEdge() const = 0;
};

struct TSideGaps {
  double Left = 0;
  double Right = 0;
  double Bottom = 0;
  double Top = 0;
};

/// A sheet as the engine reads it.
class IENestPlate : public IHashedObject {
 public:
  /// The plate's outline and holes, margins not taken off; null for a sheet without a plate.
  [[nodiscard]] virtual const TVHPolygon* GetShape() const = 0;
  [[nodiscard]] virtual bool GetDiffGapDist() const = 0;
  [[nodiscard]] virtual double GetGapDist() const = 0;
  [[nodiscard]] virtual TSideGaps GetLRBTGapDist() const = 0;
};

}  // namespace sheetnest

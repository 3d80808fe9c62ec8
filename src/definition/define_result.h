#pragma once

#include <memory>
#include <vector>

#include "containers/ordered_map.h"
#include "platform/algorithms/found_part.h"
#include "platform/kernel/shape.h"

namespace sheetnest {

class TWyxNestPart;

/// What is wrong with a stretch of a shape.
enum TDefineError : int {
  deOpenOutline = 0,
  deOpenInner = 1,
  deCrossesOutline = 2,
  deBranch = 3,
  deGap = 4,
  deDeepNesting = 5,
  deTangledOutline = 6,
  deInnerCrossed = 7,
  deTangledInner = 8,
};

/// The status bit that records of this code back.
[[nodiscard]] constexpr TPartStatus StatusOf(TDefineError code) { return static_cast<TPartStatus>(1U << (code + 2)); }

/// A part with any of these faults is not imported.
inline constexpr TPartStatus kIllegalStatus = StatusOf(deOpenOutline) | StatusOf(deCrossesOutline) | StatusOf(deGap) |
                                              StatusOf(deTangledOutline) | StatusOf(deInnerCrossed);

/// X and Y are the parameters of the stretch, both 0 for the whole shape; Z is the `TDefineError`.
using TErrorRecs = std::vector<TPoint3D>;

/// The outcome of defining one part.
struct TDefinePartResult {
  /// Has no document. Null when no part could be made.
  std::shared_ptr<TWyxNestPart> FPart;
  /// The shapes of the drawing that went into it, each once.
  TWyxShapeList FOriShapes;
  TPartStatus FStatus = 0;
  TOrderedMap<const TWyxShape*, TErrorRecs> FErrorRecs;
  /// For each shape of the part, the shapes of the drawing that it was made from, each once: the shape itself when the
  /// part took it whole, or those whose stretches it joins up or repeats.
  TOrderedMap<const TWyxShape*, TWyxShapeList> FMadeFrom;

  void FreePart() { FPart.reset(); }
  /// Null when the shape has none.
  [[nodiscard]] const TErrorRecs* GetErrorRecs(const TWyxShape& shape) const { return FErrorRecs.TryGetValue(&shape); }
  void SetErrorRecs(const TWyxShape& shape, TPoint3D record) { FErrorRecs[&shape].push_back(record); }
  /// Empty for a shape that is not the part's, or was not made from the drawing.
  [[nodiscard]] TWyxShapeList GetMadeFrom(const TWyxShape& shape) const;
  /// With `convex`, replaces the part's outline B, if it has one, by the convex hull of that.
  void SetConvexOutlineB(bool convex);
};

using TPartDefineResults = std::vector<TDefinePartResult>;

}  // namespace sheetnest

#pragma once

#include <unordered_map>

#include "platform/engine/rules/nest_job.h"

namespace sheetnest {

/// The last word on a layout. It judges by the true contours, and shares no geometry with the search.
class TLayoutCheck {
 public:
  explicit TLayoutCheck(const TNestJob& job) : FJob(job) {}

  /// Whether amounts and stock add up, and every new part keeps its gaps and the margins.
  [[nodiscard]] bool IsSound(const TLayout& layout);

 private:
  struct TPlacedShape {
    const TTrueShape* Shape = nullptr;
    TMatrix2D Placement;
    double Gap = 0;
    int Piece = 0;
  };

  [[nodiscard]] bool CountsAddUp(const TLayout& layout) const;
  [[nodiscard]] bool IsSheetSound(const TSheet& sheet);
  [[nodiscard]] bool KeepApart(const TSheet& sheet, const TPlacedShape& a, const TPlacedShape& b) const;
  TPlacedShape Place(INestPart& part, double rotation, TPoint2D translation, int piece);

  const TNestJob& FJob;
  std::unordered_map<const INestPart*, TTrueShape> FShapes;
  /// Those of the last sound layout; most of them return in the next.
  std::vector<TSheet> FSoundSheets;
};

}  // namespace sheetnest

#pragma once

#include <unordered_map>

#include "platform/engine/rules/nest_job.h"

namespace sheetnest {

/// The last word on a layout. It judges by the true contours, and shares no geometry with the search.
class TLayoutCheck {
 public:
  /// The sheets of a layout are judged on up to that many threads at once.
  explicit TLayoutCheck(const TNestJob& job, int threads = 1) : FJob(job), FThreads(threads) {}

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
  [[nodiscard]] bool IsSheetSound(const TSheet& sheet) const;
  [[nodiscard]] bool KeepApart(const TSheet& sheet, const TPlacedShape& a, const TPlacedShape& b) const;
  /// Makes the shapes of the sheets' parts that are not known yet.
  void MakeShapes(const std::vector<const TSheet*>& sheets);
  /// Of a part whose shape is made.
  [[nodiscard]] TPlacedShape Place(const INestPart& part, double rotation, TPoint2D translation, int piece) const;

  const TNestJob& FJob;
  int FThreads = 1;
  std::unordered_map<const INestPart*, TTrueShape> FShapes;
  /// Those of the last sound layout; most of them return in the next.
  std::vector<TSheet> FSoundSheets;
};

}  // namespace sheetnest

#pragma once

#include <vector>

#include "coedge/collector_pool.h"
#include "containers/rtree.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {

/// Looks for one kind of shared edge between the two sides of a pool. It is run once.
class TCoedgeCollector {
 public:
  explicit TCoedgeCollector(const TCoedgeCollectorPool& pool) : FCollectorPool(pool) {}
  virtual ~TCoedgeCollector() = default;

  /// Appends what it finds.
  void GenerateData(TCoedgeResults& results) {
    PreProcess();
    FindNearEdges(results);
  }

 protected:
  /// Where a piece of geometry was taken from.
  struct TSource {
    TWyxCurve* Curve;
    TWyxShape* Part;
  };

  virtual void PreProcess() = 0;
  virtual void FindNearEdges(TCoedgeResults& results) = 0;
  [[nodiscard]] static TCoedgeResult ResultOf(TSource a, TSource b, const decltype(TCoedgeResult::Stretch)& stretch) {
    return {Share(a.Curve), Share(b.Curve), Share(a.Part), Share(b.Part), stretch};
  }

  const TCoedgeCollectorPool& FCollectorPool;
};

/// Straight stretches that lie on one another. A result names the part's own curve, also when that is compensated.
class TLinearCoedgeCollector final : public TCoedgeCollector {
 public:
  using TCoedgeCollector::TCoedgeCollector;

 private:
  struct TSegment {
    TLine2D Line;
    TSource Source;
    int Run;  ///< Shared by straight segments that follow one another on a curve.
  };

  void PreProcess() override;
  void FindNearEdges(TCoedgeResults& results) override;
  [[nodiscard]] bool MayHoldSelectedPart(const TWyxShape& part) const;
  void PolylineFilter(TWyxShape& part, bool is_static, bool ignore_holes);

  std::vector<TSegment> FActLines;
  std::vector<TSegment> FPasLines;
  int FRunCount = 0;
};

/// Equal circles, each in one result at most. A result names the compensated circles.
class TCircularCoedgeCollector final : public TCoedgeCollector {
 public:
  using TCoedgeCollector::TCoedgeCollector;

 private:
  struct TCircle {
    TCircle2D Circle;
    TSource Source;
  };

  void PreProcess() override;
  void FindNearEdges(TCoedgeResults& results) override;
  [[nodiscard]] std::vector<TCircle> CircleFilter(bool is_static) const;

  std::vector<TCircle> FSelectedCurves;
  std::vector<TCircle> FStaticCurves;
};

/// Arcs of one circle that overlap, answered counter-clockwise. A result names the compensated form of a `TWyxArc`,
/// and any other curve itself.
class TArcCoedgeCollector final : public TCoedgeCollector {
 public:
  using TCoedgeCollector::TCoedgeCollector;

 private:
  struct TArc {
    TArc2D Arc;
    TSource Source;
  };

  void PreProcess() override;
  void FindNearEdges(TCoedgeResults& results) override;
  [[nodiscard]] static std::vector<TArc> ArcFilter(const TWyxShapeList& parts);

  std::vector<TArc> FSelectedCurves;
  std::vector<TArc> FStaticCurves;
  TRTree<int> FStaticArcRTree;
};

}  // namespace sheetnest

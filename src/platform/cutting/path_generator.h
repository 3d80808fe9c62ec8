#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cutting/coedge_param.h"
#include "platform/cutting/coedge_result.h"
#include "platform/cutting/path_status.h"
#include "platform/kernel/portion.h"

namespace sheetnest {

class TClusterWalk;

/// Makes the path of a group of parts, in which every stretch that they share is cut once. It is given the shapes and
/// the shared stretches first, and then generates. The types differ only in the order in which they walk the contours.
///
/// With every type, nothing is cut in a piece that has come loose: holes, marks, texts and parts in holes come before
/// the cut that frees their part, and a pattern is broken where it would free several parts in one piece. Shared
/// contours are cut along their compensated paths, with their ports and micro-joints, and with those leads that stay in
/// the scrap. Shapes that are no inserts, and parts that share nothing, are cut whole and at their places in the order.
class TCoedgePathGenerator {
 public:
  explicit TCoedgePathGenerator(TCoedgeParam param) : FParam(std::move(param)) {}
  virtual ~TCoedgePathGenerator() = default;

  void AddSrcShape(std::shared_ptr<TWyxShape> shape) { FShapes.push_back(std::move(shape)); }
  /// A number for each shape; of the parts that share edges, those with a lower one go first. May be null.
  void AddSrcShapeInfo(const std::vector<int>* types);
  /// For a line or an arc.
  void AddLineResult(const TCoedgeResult& result) { FStretches.push_back(result.SegmentA()); }
  void AddCircleResult(const TCoedgeResult& result) { AddLineResult(result); }

  /// New shapes, in cutting order. A group that the type does not suit is cut part by part, with `kPathUnsuited`.
  [[nodiscard]] virtual std::shared_ptr<TWyxDocPortion> Generate();
  /// `kCheckFailed` when the generated path has failed, misses a stretch or cuts one twice.
  [[nodiscard]] virtual std::uint8_t Check() const;
  [[nodiscard]] std::uint8_t GetStatus() const { return FStatus; }
  /// Replaces the list by the shapes in the order in which they have taken their turns.
  void ReSetSrcShapeList(TWyxShapeList& shapes) const { shapes = FSequence; }
  /// Common lines that lie on no part's contour. The types here cut only along contours, and leave the fitting of
  /// edges that lie apart to a later step.
  [[nodiscard]] virtual TWyxShapeList GetPricisionShapes() const { return {}; }

 protected:
  /// Lays the type's pattern over parts that hang together. False when it does not suit them.
  [[nodiscard]] virtual bool Walk(TClusterWalk& walk) const = 0;

  TCoedgeParam FParam;
  const TVHPolygon* FCuttedPolygon = nullptr;

 private:
  TWyxShapeList FShapes;
  std::vector<int> FShapeTypes;
  std::vector<TLABSegline> FStretches;
  TWyxShapeList FSequence;
  TWyxShapeList FPath;
  std::uint8_t FStatus = kPathFailed;
};

/// Long strokes, each of which runs on from part to part for as long as it finds an uncut edge.
class TUnicursalPathGenerator : public TCoedgePathGenerator {
 public:
  using TCoedgePathGenerator::TCoedgePathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

/// Part by part: each is freed by what its predecessors have left of its contour.
class TSinglePartPathGenerator : public TCoedgePathGenerator {
 public:
  using TCoedgePathGenerator::TCoedgePathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

/// Each part as a C that is open towards the later parts, whose strokes free it.
class TCTypePathGenerator : public TCoedgePathGenerator {
 public:
  using TCoedgePathGenerator::TCoedgePathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

/// The inner edges part by part, then once round the outer boundary.
class TSinglePathWithMainAfter : public TSinglePartPathGenerator {
 public:
  explicit TSinglePathWithMainAfter(TCoedgeParam param);
};

/// The same for a group beside others that have been cut: it begins with the parts that border on those.
class TSinglePathWithMainAfterForMulti : public TSinglePathWithMainAfter {
 public:
  using TSinglePathWithMainAfter::TSinglePathWithMainAfter;

  /// The region that has been cut out already. Borrowed; null for none.
  void SetCuttedPolygon(const TVHPolygon* polygon) { FCuttedPolygon = polygon; }
};

/// The shared rungs to and fro, then the shared rails, then the frame. Suits shared lines at right angles only.
class TLadderPath : public TSinglePartPathGenerator {
 public:
  using TSinglePartPathGenerator::TSinglePartPathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

/// Every straight line through several parts in one stroke, the shared ones first. Suits no shared curves.
class TOneLinePathGenerator : public TCoedgePathGenerator {
 public:
  using TCoedgePathGenerator::TCoedgePathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

/// The shared rails, then a wave up one rung and down the next, then the rest of the rim. Suits no shared curves.
class TWavePathGenerator : public TCoedgePathGenerator {
 public:
  using TCoedgePathGenerator::TCoedgePathGenerator;

 protected:
  [[nodiscard]] bool Walk(TClusterWalk& walk) const override;
};

// Every generator can check its path, so each is its own checker.
using TUnicursalChecker = TUnicursalPathGenerator;
using TSinglePartChecker = TSinglePartPathGenerator;
using TCTypeChecker = TCTypePathGenerator;
using TSingleMainAfterChecker = TSinglePathWithMainAfter;
using TLadderPathChecher = TLadderPath;

}  // namespace sheetnest

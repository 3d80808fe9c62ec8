#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/curve.h"
#include "platform/kernel/shapes.h"

namespace sheetnest {

/// A new curve and the pieces that it stands for, in the order in which it runs through them.
struct TCurveChain {
  std::shared_ptr<TWyxCurve> Curve;
  TWyxCurveList Pieces;
};

struct TConnectOptions {
  bool MayReverse = true;    ///< Otherwise only the end of one piece meets the start of another.
  bool AcrossPorts = false;  ///< Otherwise only pieces of one channel port and bending mark meet.
};

/// Joins open curves whose ends lie within a tolerance. The nearest ends are joined first, and a place where three or
/// more ends are equally near is left open. Lines and arcs stay exact. The pieces themselves are never changed.
class TWyxConnear {
 public:
  explicit TWyxConnear(double tol, TConnectOptions options = {}) : FTolerance(tol), FOptions(options) {}

  /// The chains of two or more pieces, and the single pieces that could be closed, in the order of their earliest
  /// pieces. A chain runs the way of that piece and has its style, kind, fill flag and document, and no technology.
  [[nodiscard]] std::vector<TCurveChain> FindChains(const TWyxCurveList& pieces) const;
  /// The pieces that are in no chain, then the chains.
  [[nodiscard]] TWyxCurveList Connect(const TWyxCurveList& pieces) const;
  /// Each chain takes the place of its earliest piece in the list; the other pieces leave.
  void ConnectShapes(TWyxShapeList& shapes) const;

 private:
  double FTolerance;
  TConnectOptions FOptions;
};

}  // namespace sheetnest

/*
 * Makes a curve at a given distance from another and offers this as a service of the application.
 * A circle is offset by its radius and stays a circle, while other curves go through their path as
 * lines and arcs.
 */
#include "platform/kernel/shape_offsetter.h"

#include "platform/algorithms/path_offset.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

class TShapeOffsetter : public IShapeOffsetter {
 public:
  std::shared_ptr<TWyxCurve> Offset(const TWyxCurve& curve, double distance, double tol) override {
    const auto* circle = As<TWyxCircle>(curve);
    auto offset = circle ? OffsetCircle(circle->ToCircle2D(), distance) : OffsetChain(curve.GetPath(), distance, tol);
    if (offset) offset->AssignStyle(curve);
    return offset;
  }

 private:
  static std::shared_ptr<TWyxCurve> OffsetCircle(TCircle2D circle, double distance) {
    circle.Radius += distance;
    // Null when nothing is left: radius 5 at distance -5 gives 0.
    return circle.Radius > kCoincidence ? New<TWyxCircle>(circle) : nullptr;
  }

  static std::shared_ptr<TWyxCurve> OffsetChain(const TLABPolyline& path, double distance, double tol) {
    // A positive distance leads to the right of the path, which is the inside of a clockwise loop.
    // The sign is therefore turned there: distance 2 becomes -2.
    const bool outside_is_left = path.IsClosed() && path.IsClockwise();
    const TLABPolylineList loops = OffsetPath(path.Bezier2Arcs(tol), outside_is_left ? -distance : distance, true);
    return loops.empty() ? nullptr : TWyxCurve::FromPath(loops.front());
  }
};

}  // namespace

void RegisterShapeOffsetter() {
  if (!AppSys().Supports<IShapeOffsetter>())
    AppSys().RegisterService<IShapeOffsetter>(std::make_shared<TShapeOffsetter>());
}

void UnregisterShapeOffsetter() {
  // The cast gives null for an offsetter of another class, which then stays registered.
  if (As<TShapeOffsetter>(AppSys().Supports<IShapeOffsetter>())) AppSys().RegisterService<IShapeOffsetter>(nullptr);
}

}  // namespace sheetnest

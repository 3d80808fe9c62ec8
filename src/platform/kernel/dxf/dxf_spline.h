#pragma once

#include <optional>

#include "platform/geometry/path.h"
#include "platform/kernel/dxf/dxf_record.h"

namespace sheetnest::dxf {

/// A SPLINE, mapped into millimetres by `to_model`, as Bezier segments; straight spans become lines and circular ones
/// arcs. Exact up to the third degree unless it is rational, else within 0.0005. Nothing for data that makes no curve.
[[nodiscard]] std::optional<TLABPolyline> SplinePath(const TRecord& spline, const TMatrix2D& to_model);

}  // namespace sheetnest::dxf

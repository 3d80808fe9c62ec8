#pragma once

#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

/// Closes an open polyline of three or more segments whose ends almost meet or overshoot each other. Its end segments
/// are extended by at most `gap`; points no further apart than `same` count as one. Any other polyline stays as it is.
void CloseNearlyClosed(TWyxLwPolyline& polyline, double gap, double same);

}  // namespace sheetnest

#pragma once

#include <vector>

#include "platform/kernel/curve_connector.h"

namespace sheetnest {

// The ends of a list of pieces are numbered in order, each start before its end.
inline constexpr int kNoEnd = -1;
[[nodiscard]] constexpr int StartOf(int piece) { return 2 * piece; }
[[nodiscard]] constexpr int PieceOf(int end) { return end / 2; }
[[nodiscard]] constexpr int OtherEnd(int end) { return end ^ 1; }
[[nodiscard]] constexpr bool IsStart(int end) { return end % 2 == 0; }

/// Ends are equally near when their distances differ by less than this, and a shorter piece joins nothing.
inline constexpr double kEndResolution = 0.001;

/// For each end, the end that it is to be joined to, or `kNoEnd`.
[[nodiscard]] std::vector<int> LinkCurveEnds(const TWyxCurveList& pieces, double tol, TConnectOptions options);

}  // namespace sheetnest

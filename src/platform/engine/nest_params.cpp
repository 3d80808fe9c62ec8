/*
 * Keeps the process-wide sampling accuracy and id counter in atomics, and maps home codes to
 * corners.
 */
#include "platform/engine/nest_params.h"

#include <atomic>

namespace sheetnest {
namespace {

constexpr double kDefaultSampleAccuracy = 0.1;

std::atomic<double> sample_accuracy{kDefaultSampleAccuracy};
std::atomic<std::int64_t> last_uid{0};

}  // namespace

double GetBoostSampleAcc() { return sample_accuracy; }
void SetBoostSampleAcc(double accuracy) { sample_accuracy = accuracy; }

// The increment comes first, so ids start at 1; after a reset they repeat earlier ones.
std::int64_t GetLogUID() { return ++last_uid; }
void ResestLogUID() { last_uid = 0; }

THomeCorner HomeCornerOf(int home_ref) {
  switch (home_ref & 0xFF) {
    case 1:
    case 4:
      return THomeCorner::TopLeft;
    case 7:
      return THomeCorner::TopRight;
    case 8:
    case 9:
      return THomeCorner::BottomRight;
    // Takes 2, 3, 5 and 6, and also codes outside 1 to 9, such as 0.
    default:
      return THomeCorner::BottomLeft;
  }
}

}  // namespace sheetnest

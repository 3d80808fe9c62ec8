/*
 * Sends the same random puts, removals and takes to a TThinningQueue and to a plain map, and after
 * each change compares the queue's emptiness and first step with a full scan of the map.
 */
#include "platform/engine/nofit/thinning_queue.h"

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

namespace sheetnest {
namespace {

// Few distinct areas, so that many steps tie on area and are told apart by their corners.
TEST(ThinningQueue, AgreesWithARecountOfTheStepsAfterEveryChange) {
  constexpr int kCorners = 60;
  constexpr int kChanges = 4000;
  for (const unsigned seed : {1U, 2U, 3U, 4U}) {
    std::mt19937 random(seed);
    TThinningQueue queue(kCorners);
    std::map<int, double> steps;
    for (int change = 0; change < kChanges; ++change) {
      const int corner = static_cast<int>(random() % kCorners);
      switch (random() % 4) {
        // The corner may not be queued at all; removing it must then change nothing, as with the
        // map.
        case 0:
          queue.Remove(corner);
          steps.erase(corner);
          break;
        case 1:
          if (!steps.empty()) {
            const TThinningStep first = queue.TakeFirst();
            ASSERT_EQ(steps.count(first.Corner), 1U);
            steps.erase(first.Corner);
          }
          break;
        // Half of the draws land here. Putting a corner that is already queued must replace its
        // area, not add a second step.
        default: {
          const double area = static_cast<double>(random() % 8);
          queue.Put({area, corner});
          steps[corner] = area;
        }
      }
      ASSERT_EQ(queue.IsEmpty(), steps.empty()) << "seed " << seed << ", change " << change;
      if (steps.empty()) continue;
      // Least area comes first and ties go to the lower corner: of (3, 9) and (3, 4), corner 4
      // wins.
      const auto least = std::ranges::min_element(steps, {}, [](const auto& step) {
        return std::pair(step.second, step.first);
      });
      ASSERT_EQ(queue.First().Corner, least->first) << "seed " << seed << ", change " << change;
      ASSERT_EQ(queue.First().Area, least->second);
    }
  }
}

}  // namespace
}  // namespace sheetnest

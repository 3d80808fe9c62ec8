#include "platform/base/cores.h"

#include <thread>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

namespace sheetnest {
namespace {

#ifdef __linux__
// A process held to fewer cores than the machine has must not start a thread for every core of the machine.
TEST(Cores, AreThoseThatTheThreadMayRunOn) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&before));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int usable = UsableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(usable, 1);
}
#endif

TEST(Cores, AreNeverNone) { EXPECT_GE(UsableCores(), 1); }

}  // namespace
}  // namespace sheetnest

/*
 * Checks that TScopeExit lets its action's exception out, but drops it during unwinding, where a
 * second exception would end the program.
 */
#include "platform/base/scope_guard.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

TEST(ScopeExit, ReportsItsOwnFailureUnlessAnEarlierOneIsUnderWay) {
  const auto fail = [] { throw EGraphics("closing"); };
  EXPECT_THROW({ const TScopeExit guard(fail); }, EGraphics);
  EXPECT_THROW(
      {
        const TScopeExit guard(fail);
        throw EFileError("working");
      },
      EFileError);
}

}  // namespace
}  // namespace sheetnest

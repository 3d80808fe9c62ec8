#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/files.h"
#include "targets.h"

namespace sheetnest::fuzz {

static void PrintTo(const TTarget& target, std::ostream* stream) { *stream << target.Name; }

namespace {

class FuzzTarget : public testing::TestWithParam<TTarget> {};

// A seed that is refused leaves the fuzzer nothing to start from, and nobody would notice.
TEST_P(FuzzTarget, AcceptsItsSeeds) {
  for (const std::string& seed : GetParam().Seeds()) EXPECT_TRUE(GetParam().Run(seed)) << seed;
}

TEST_P(FuzzTarget, SurvivesTheInputsThatOnceBrokeIt) {
  for (const auto& file : std::filesystem::directory_iterator(SHEETNEST_SOURCE_DIR "/fuzz/regressions")) {
    if (file.path().extension().string().substr(1) != GetParam().Name) continue;
    EXPECT_NO_THROW(GetParam().Run(ReadFile(file.path()))) << file.path();
  }
}

INSTANTIATE_TEST_SUITE_P(, FuzzTarget, testing::ValuesIn(Targets().begin(), Targets().end()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace sheetnest::fuzz

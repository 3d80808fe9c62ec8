/*
 * Runs the registered benchmarks and prints a table that sets a small size against a large one.
 * `main` lets the library take its flags, sets up the package and passes a `TGrowthTable` to the
 * run. The table holds back the first size of a benchmark until the second arrives, then prints
 * both in one row.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "growth.h"
#include "package.h"

namespace sheetnest {
namespace {

/// Prints one row for each pair. Of repeated runs the fastest counts, since other load only ever adds time.
class TGrowthTable final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& /*context*/) override {
    PrintRow("", "Small", "CPU ms", "Large", "CPU ms", "Wall ms", "Ratio", "Peak MB");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    const Run* fastest = nullptr;
    for (const Run& run : runs) {
      // Repetitions also bring aggregates such as the mean, which are not measurements.
      if (run.run_type != Run::RT_Iteration) continue;
      if (!fastest || run.GetAdjustedCPUTime() < fastest->GetAdjustedCPUTime()) fastest = &run;
    }
    if (!fastest) return;
    // The held run stays after its pair is printed, so a third size would be compared with the
    // first too.
    if (FSmall && FSmall->run_name.function_name == fastest->run_name.function_name) {
      PrintPair(*FSmall, *fastest);
    } else {
      FSmall = *fastest;
    }
  }

 private:
  template <class... Cells>
  static void PrintRow(const Cells&... cells) {
    fmt::print("{:<28}{:>7}{:>9}{:>8}{:>9}{:>9}{:>7}{:>9}\n", cells...);
    std::fflush(stdout);
  }

  // With sizes eight times apart, a ratio near 8 means linear growth and one near 64 quadratic.
  static void PrintPair(const Run& small, const Run& large) {
    const auto figure = [](double value) { return fmt::format("{:.1f}", value); };
    const auto peak = large.counters.find(kPeakMemoryCounter);
    PrintRow(small.run_name.function_name, small.run_name.args, figure(small.GetAdjustedCPUTime()), large.run_name.args,
             figure(large.GetAdjustedCPUTime()), figure(large.GetAdjustedRealTime()),
             figure(large.GetAdjustedCPUTime() / small.GetAdjustedCPUTime()),
             peak == large.counters.end() ? "-" : fmt::format("{:.0f}", peak->second.value));
  }

  // Held by value, since the vector given to `ReportRuns` belongs to the caller.
  std::optional<Run> FSmall;
};

}  // namespace
}  // namespace sheetnest

int main(int argc, char** argv) try {
  benchmark::Initialize(&argc, argv);
  // `Initialize` has removed the flags it knows, so what remains is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  sheetnest::InitializePackage();
  sheetnest::TGrowthTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  sheetnest::FinalizePackage();
  benchmark::Shutdown();
  return 0;
} catch (const std::exception& error) {
  fmt::print(stderr, "sheetnest_bench: {}\n", error.what());
  return 1;
}

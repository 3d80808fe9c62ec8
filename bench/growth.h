#pragma once

#include <string_view>

#include <benchmark/benchmark.h>

namespace sheetnest {

/// Each benchmark runs at one size and at this many times that size.
inline constexpr int kGrowthFactor = 8;
inline constexpr const char* kPeakMemoryCounter = "PeakMB";

/// Sets a benchmark up as a pair, timed by the CPU time of the whole process, which other load disturbs least.
template <int kSmallSize>
void GrowthFrom(benchmark::internal::Benchmark* pair) {
  pair->Arg(kSmallSize)->Arg(kSmallSize * kGrowthFactor)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

[[nodiscard]] int SizeOf(const benchmark::State& state);

/// Throws, so that work which was not done is never reported as fast.
void Require(bool holds, std::string_view what);

/// Reports the most memory that the process held during this object's life.
class TPeakMemory {
 public:
  explicit TPeakMemory(benchmark::State& state);
  TPeakMemory(const TPeakMemory&) = delete;
  TPeakMemory& operator=(const TPeakMemory&) = delete;
  ~TPeakMemory();

 private:
  benchmark::State& FState;
};

/// Gives freed memory back to the system. The allocator does so by itself only after a large round, so that without
/// this a small one would be spared the page faults that the large one pays for.
void ReleaseFreedMemory();

/// Times `work` on a new result of `prepare` each time, so that it meets no cache that an earlier round has filled.
template <class Prepare, class Work>
void MeasureOnFresh(benchmark::State& state, const Prepare& prepare, const Work& work) {
  ReleaseFreedMemory();
  auto subject = prepare();
  while (state.KeepRunning()) {
    work(*subject);
    state.PauseTiming();
    subject.reset();
    ReleaseFreedMemory();
    subject = prepare();
    state.ResumeTiming();
  }
}

}  // namespace sheetnest

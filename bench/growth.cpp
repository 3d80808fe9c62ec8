/*
 * Reads and resets the process's peak memory through Linux's /proc, returns freed heap to the
 * system, and turns a failed check into an exception.
 */
#include "growth.h"

#include <fstream>
#include <string>

#include <malloc.h>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

constexpr double kKilobytesPerMegabyte = 1024;
/// What Linux takes in "clear_refs" to set the high-water mark of resident memory back to the present.
constexpr int kResetPeakCommand = 5;

double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  double kilobytes = 0;
  for (std::string word; status >> word;) {
    // The figure is the word after its label, in kilobytes; without the label the result stays 0.
    if (word == "VmHWM:") status >> kilobytes;
  }
  return kilobytes / kKilobytesPerMegabyte;
}

}  // namespace

int SizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Require(bool holds, std::string_view what) {
  if (!holds) throw Exception("it does not hold that " + std::string(what));
}

void ReleaseFreedMemory() { malloc_trim(0); }

TPeakMemory::TPeakMemory(benchmark::State& state) : FState(state) {
  // Freed pages go back first, since the new peak starts from what is resident at that moment.
  ReleaseFreedMemory();
  std::ofstream("/proc/self/clear_refs") << kResetPeakCommand;
}

TPeakMemory::~TPeakMemory() { FState.counters[kPeakMemoryCounter] = PeakResidentMegabytes(); }

}  // namespace sheetnest

/*
 * Each draw moves a 64-bit state on by a fixed odd step and scrambles the result, so equal seeds
 * replay equal draws. Every helper takes its numbers from `Next`.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sheetnest {

/// A fast source of random numbers that gives the same sequence with every compiler and library.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : FState(seed) { FState = Next(); }

  std::uint64_t Next() {
    std::uint64_t mixed = FState += 0x9E3779B97F4A7C15;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
    return mixed ^ (mixed >> 31);
  }
  /// In [0, 1).
  double Unit() { return static_cast<double>(static_cast<std::int64_t>(Next() >> 11)) * 0x1p-53; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Scales the upper 32 bits to the range without a division: an upper half of 0x80000000 with a
  // count of 10 gives 5. `Pick` needs at least one item.
  int Below(std::size_t count) { return static_cast<int>(((Next() >> 32) * count) >> 32); }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(i)]);
  }

 private:
  std::uint64_t FState;
};

}  // namespace sheetnest

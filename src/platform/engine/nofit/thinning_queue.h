#pragma once

#include <iterator>
#include <vector>

namespace sheetnest {

/// One step of thinning a loop: dropping a corner, which may move the next corner to an apex, and the area that it adds.
struct TThinningStep {
  double Area = 0;
  int Corner = 0;

  /// Smaller additions first. Steps of two corners never tie, so the order of the steps depends on nothing else.
  [[nodiscard]] bool Precedes(const TThinningStep& other) const {
    return Area != other.Area ? Area < other.Area : Corner < other.Corner;
  }
};

/// The steps of thinning a loop, the first one first. It holds at most one step for each corner: a corner's new step
/// takes the place of its old one.
class TThinningQueue {
 public:
  explicit TThinningQueue(int corners) : FPlaces(corners, kAbsent) {}

  [[nodiscard]] bool IsEmpty() const { return FHeap.empty(); }
  /// Only while there is a step.
  [[nodiscard]] const TThinningStep& First() const { return FHeap.front(); }

  void Put(const TThinningStep& step) {
    int place = FPlaces[step.Corner];
    if (place == kAbsent) {
      place = static_cast<int>(FHeap.size());
      FHeap.push_back(step);
    } else {
      FHeap[place] = step;
    }
    Settle(place);
  }

  /// A corner without a step changes nothing.
  void Remove(int corner) {
    const int place = FPlaces[corner];
    if (place == kAbsent) return;
    FPlaces[corner] = kAbsent;
    const TThinningStep last = FHeap.back();
    FHeap.pop_back();
    if (place == std::ssize(FHeap)) return;
    FHeap[place] = last;
    Settle(place);
  }

  /// Only while there is a step.
  TThinningStep TakeFirst() {
    const TThinningStep first = FHeap.front();
    Remove(first.Corner);
    return first;
  }

 private:
  static constexpr int kAbsent = -1;

  /// Moves the step at `place` up or down until the heap is in order again.
  void Settle(int place) {
    const TThinningStep step = FHeap[place];
    while (place > 0 && step.Precedes(FHeap[(place - 1) / 2])) {
      Move((place - 1) / 2, place);
      place = (place - 1) / 2;
    }
    for (;;) {
      int child = 2 * place + 1;
      if (child >= std::ssize(FHeap)) break;
      if (child + 1 < std::ssize(FHeap) && FHeap[child + 1].Precedes(FHeap[child])) ++child;
      if (!FHeap[child].Precedes(step)) break;
      Move(child, place);
      place = child;
    }
    FHeap[place] = step;
    FPlaces[step.Corner] = place;
  }

  void Move(int from, int to) {
    FHeap[to] = FHeap[from];
    FPlaces[FHeap[to].Corner] = to;
  }

  std::vector<TThinningStep> FHeap;
  std::vector<int> FPlaces;
};

}  // namespace sheetnest

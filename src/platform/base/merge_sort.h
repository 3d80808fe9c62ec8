#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace sheetnest {

/// A stable sort that stays in bounds and ends whatever `less` answers, so comparisons with a tolerance are safe.
template <class T, class Less>
void MergeSort(std::vector<T>& items, Less less) {
  if (items.size() < 2) return;
  const auto middle = items.begin() + std::ssize(items) / 2;
  std::vector<T> left(std::make_move_iterator(items.begin()), std::make_move_iterator(middle));
  std::vector<T> right(std::make_move_iterator(middle), std::make_move_iterator(items.end()));
  MergeSort(left, less);
  MergeSort(right, less);
  std::size_t l = 0;
  std::size_t r = 0;
  for (T& item : items) {
    const bool from_right = l == left.size() || (r < right.size() && less(right[r], left[l]));
    item = std::move(from_right ? right[r++] : left[l++]);
  }
}

}  // namespace sheetnest

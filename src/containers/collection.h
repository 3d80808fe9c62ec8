/*
 * Implements a set as the keys of an insertion-ordered map whose values are empty, so uniqueness
 * and walking order come from the map. The set operations come in two forms, one changing the set
 * and one, ending in To, returning a new set. Intersection and difference are both built by
 * Select, while union and exclusive or work element by element through Add and Remove.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <variant>
#include <vector>

#include "containers/ordered_map.h"

namespace sheetnest {

/// A hash set with set algebra, walked in insertion order. Every operation accepts the set itself as its argument.
template <class T>
class TCollection {
  using TData = TOrderedMap<T, std::monostate>;

 public:
  // Shows the keys alone and as const, since changing an element in place would break its lookup.
  class TCollectionEnumerator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    // Forward iterators must be default constructible.
    TCollectionEnumerator() = default;
    explicit TCollectionEnumerator(typename TData::const_iterator position) : FPosition(position) {}

    bool operator==(const TCollectionEnumerator&) const = default;
    const T& operator*() const { return FPosition->first; }
    const T* operator->() const { return &FPosition->first; }
    TCollectionEnumerator& operator++() {
      ++FPosition;
      return *this;
    }
    TCollectionEnumerator operator++(int) { return TCollectionEnumerator(FPosition++); }

   private:
    typename TData::const_iterator FPosition;
  };
  using value_type = T;
  using const_iterator = TCollectionEnumerator;

  TCollection() = default;
  TCollection(std::initializer_list<T> source) { AddRange(source); }
  template <std::ranges::input_range Range>
  explicit TCollection(const Range& source) {
    // Repeated elements collapse to the first: 3, 1, 3 gives 3, 1.
    AddRange(source);
  }

  [[nodiscard]] TCollection Clone() const { return *this; }
  void CopyFrom(const TCollection& other, bool clear) {
    // Clearing when both are the same set would empty the source before it is read.
    if (clear && &other != this) Clear();
    Union(other);
  }

  /// False when the element is present already.
  bool Add(const T& element) { return FData.TryAdd(element, {}); }
  template <class Range>
  void AddRange(const Range& source) {
    // When the source is this set, every element is present already, so nothing is inserted during
    // the walk.
    for (const auto& element : source) Add(element);
  }
  /// False when the element is absent.
  bool Remove(const T& element) { return FData.Remove(element); }
  void Clear() { FData.Clear(); }

  [[nodiscard]] bool Contains(const T& element) const { return FData.ContainsKey(element); }
  [[nodiscard]] int Count() const { return FData.Count(); }
  [[nodiscard]] bool IsEmpty() const { return FData.IsEmpty(); }
  [[nodiscard]] std::vector<T> ToArray() const { return FData.Keys(); }
  /// The same elements, in any order.
  [[nodiscard]] bool Equals(const TCollection& other) const {
    // Elements are unique, so equal counts and containment in one direction prove equality.
    return Count() == other.Count() &&
           std::all_of(other.begin(), other.end(), [this](const T& element) { return Contains(element); });
  }

  void Union(const TCollection& other) { AddRange(other); }
  // The result is complete before it is assigned, so the set may be its own argument.
  void Intersection(const TCollection& other) { *this = IntersectionTo(other); }
  void Difference(const TCollection& other) { *this = DifferenceTo(other); }
  void ExclusiveOr(const TCollection& other) {
    // A set against itself leaves nothing; the loop would remove elements from the very set it
    // walks.
    if (&other == this) return Clear();
    for (const T& element : other) {
      // Remove answers false for an absent element, which is then added: {1, 2, 3} with {3, 4}
      // becomes {1, 2, 4}.
      if (!Remove(element)) Add(element);
    }
  }

  [[nodiscard]] TCollection UnionTo(const TCollection& other) const {
    TCollection result = *this;
    result.Union(other);
    return result;
  }
  [[nodiscard]] TCollection IntersectionTo(const TCollection& other) const { return Select(other, true); }
  [[nodiscard]] TCollection DifferenceTo(const TCollection& other) const { return Select(other, false); }
  [[nodiscard]] TCollection ExclusiveOrTo(const TCollection& other) const {
    // Starting from the other set puts its elements first: {1, 2} with {2, 3} gives 3, 1, where
    // ExclusiveOr gives 1, 3. The copy also makes the set itself a valid argument.
    TCollection result = other;
    result.ExclusiveOr(*this);
    return result;
  }

  [[nodiscard]] const_iterator begin() const { return const_iterator(FData.begin()); }
  [[nodiscard]] const_iterator end() const { return const_iterator(FData.end()); }

 private:
  // The result keeps the order of this set, not that of the other.
  [[nodiscard]] TCollection Select(const TCollection& other, bool in_other) const {
    TCollection result;
    for (const T& element : *this) {
      if (other.Contains(element) == in_other) result.Add(element);
    }
    return result;
  }

  TData FData;
};

}  // namespace sheetnest

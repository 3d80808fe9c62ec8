#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "containers/collection.h"

namespace sheetnest {

/// The elements of one group, in the order in which they joined it.
template <class T>
using TGroup = std::vector<T>;

template <class T>
using TGroupList = std::vector<TGroup<T>>;

/// A partition of elements into groups that are numbered from 0 without gaps. Errors are `EListError`, and leave the
/// set as it was. A reference to a group is good until groups are next added, merged or deleted.
template <class T>
class TGroupSet {
 public:
  [[nodiscard]] int GroupCount() const { return static_cast<int>(FGroups.size()); }
  [[nodiscard]] int ElementCount() const { return static_cast<int>(FElementsDict.size()); }
  [[nodiscard]] const TGroupList<T>& Groups() const { return FGroups; }
  [[nodiscard]] const TGroup<T>& GetGroup(int index) const {
    CheckIndex(index);
    return FGroups[index];
  }
  [[nodiscard]] const TGroup<T>& Last() const { return GetGroup(GroupCount() - 1); }
  /// The index of the element's group, or -1.
  [[nodiscard]] int QueryGroup(const T& element) const {
    const auto found = FElementsDict.find(element);
    if (found == FElementsDict.end()) return -1;
    return static_cast<int>(std::lower_bound(FSerials.begin(), FSerials.end(), found->second) - FSerials.begin());
  }

  /// Whether the element is in that group afterwards; one that belongs to another group stays there.
  bool AddElement(const T& element, int index) {
    if (!IsIndex(index)) return false;
    const auto [entry, added] = FElementsDict.emplace(element, FSerials[index]);
    if (added) FGroups[index].push_back(element);
    return entry->second == FSerials[index];
  }

  /// Appends a group of elements that are all new, and answers its index; -1 for an empty group.
  int AddNewGroup(const TGroup<T>& group) {
    if (group.empty()) return -1;
    TCollection<T> seen;
    for (const T& element : group) {
      if (FElementsDict.contains(element) || !seen.Add(element)) throw EListError(kDuplicateKeyMessage);
    }
    for (const T& element : group) FElementsDict.emplace(element, FNextSerial);
    FGroups.push_back(group);
    FSerials.push_back(FNextSerial++);
    return GroupCount() - 1;
  }

  /// Joins the group and all groups that share an element with it, at the smallest of their indices.
  void AddGroup(const TGroup<T>& group) {
    std::set<int, std::greater<>> touched;
    for (const T& element : group) touched.insert(QueryGroup(element));
    touched.erase(-1);
    if (touched.empty()) {
      AddNewGroup(group);
      return;
    }
    const int target = *touched.rbegin();
    for (const T& element : group) AddElement(element, target);
    for (const int index : touched) MergeTwoGroup(target, index);
  }

  /// Appends the elements of `source` to `target` and deletes `source`. An invalid `source` changes nothing.
  void MergeTwoGroup(int target, int source) {
    if (target == source || !IsIndex(source)) return;
    CheckIndex(target);
    for (T& element : FGroups[source]) {
      FElementsDict[element] = FSerials[target];
      FGroups[target].push_back(std::move(element));
    }
    EraseSlot(source);
  }

  void Delete(int index) {
    for (const T& element : GetGroup(index)) FElementsDict.erase(element);
    EraseSlot(index);
  }

  /// Puts a new element in the place of another; false when that one is in no group.
  bool Replace(const T& old_element, const T& new_element) {
    const int index = QueryGroup(old_element);
    if (index < 0) return false;
    const auto place = std::find(FGroups[index].begin(), FGroups[index].end(), old_element);
    if (place == FGroups[index].end()) throw EListError("Error in[TGroupSet<V>.Replace]");
    if (!FElementsDict.emplace(new_element, FSerials[index]).second) throw EListError(kDuplicateKeyMessage);
    FElementsDict.erase(old_element);
    *place = new_element;
    return true;
  }

  [[nodiscard]] TGroupSet Clone() const { return *this; }
  void CopyFrom(const TGroupSet& other, bool clear) {
    TGroupSet result = clear ? TGroupSet() : *this;
    for (const TGroup<T>& group : other.FGroups) result.AddNewGroup(group);
    *this = std::move(result);
  }
  void Clear() { *this = TGroupSet(); }

 private:
  [[nodiscard]] bool IsIndex(int index) const { return index >= 0 && index < GroupCount(); }
  void CheckIndex(int index) const {
    if (!IsIndex(index)) throw EListError("Index out of range.");
  }
  void EraseSlot(int index) {
    FGroups.erase(FGroups.begin() + index);
    FSerials.erase(FSerials.begin() + index);
  }

  // Elements map to a group's serial number, not its index, so that deleting a group renumbers no element.
  std::unordered_map<T, std::size_t, THash<T>> FElementsDict;
  TGroupList<T> FGroups;
  std::vector<std::size_t> FSerials;  ///< One for each group, ascending.
  std::size_t FNextSerial = 0;
};

}  // namespace sheetnest

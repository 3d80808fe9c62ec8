#pragma once

#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "containers/hash.h"
#include "platform/base/errors.h"

namespace sheetnest {

inline constexpr char kDuplicateKeyMessage[] = "The key is already present.";

/// What an entry is looked up by: its key, or the plain address when the map owns the key.
template <class K>
struct TLookupKey {
  using Type = K;
  static const K& Of(const K& key) { return key; }
};

template <class K>
struct TLookupKey<std::unique_ptr<K>> {
  using Type = const K*;
  static const K* Of(const std::unique_ptr<K>& key) { return key.get(); }
};

/// A hash map that is walked in insertion order, as `for (auto& [key, value] : map)`. Lookup, adding and removal take
/// constant time, and references and iterators stay good until their own entry is removed.
template <class K, class V>
class TOrderedMap {
 public:
  using TKey = typename TLookupKey<K>::Type;
  using value_type = std::pair<const K, V>;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  TOrderedMap() = default;
  TOrderedMap(const TOrderedMap& other) {
    for (const auto& [key, value] : other) Append(key, value);
  }
  TOrderedMap(TOrderedMap&&) noexcept = default;
  TOrderedMap& operator=(const TOrderedMap& other) { return *this = TOrderedMap(other); }
  TOrderedMap& operator=(TOrderedMap&&) noexcept = default;
  ~TOrderedMap() = default;

  [[nodiscard]] int Count() const { return static_cast<int>(FEntries.size()); }
  [[nodiscard]] bool IsEmpty() const { return FEntries.empty(); }
  [[nodiscard]] bool ContainsKey(const TKey& key) const { return FIndex.contains(key); }

  /// Null when the key is absent.
  [[nodiscard]] V* TryGetValue(const TKey& key) { return Lookup(key); }
  [[nodiscard]] const V* TryGetValue(const TKey& key) const { return Lookup(key); }
  /// Throws `EListError` when the key is absent.
  [[nodiscard]] V& At(const TKey& key) { return Present(Lookup(key)); }
  [[nodiscard]] const V& At(const TKey& key) const { return Present(Lookup(key)); }
  /// An absent key is added with a default value.
  V& operator[](const K& key) {
    V* value = Lookup(key);
    return value ? *value : Append(key, V{});
  }

  /// Throws `EListError` when the key is present.
  V& Add(K key, V value) {
    if (ContainsKey(TLookupKey<K>::Of(key))) throw EListError(kDuplicateKeyMessage);
    return Append(std::move(key), std::move(value));
  }
  /// False, and nothing changes, when the key is present.
  bool TryAdd(K key, V value) {
    if (ContainsKey(TLookupKey<K>::Of(key))) return false;
    Append(std::move(key), std::move(value));
    return true;
  }
  /// A key that is present keeps its place in the order.
  V& AddOrSetValue(K key, V value) {
    if (V* present = Lookup(TLookupKey<K>::Of(key))) return *present = std::move(value);
    return Append(std::move(key), std::move(value));
  }

  /// False when the key is absent.
  bool Remove(const TKey& key) {
    const auto found = FIndex.find(key);
    if (found == FIndex.end()) return false;
    // The entry dies last, so that its destructor finds the map in order.
    std::list<value_type> removed;
    removed.splice(removed.end(), FEntries, found->second);
    FIndex.erase(found);
    return true;
  }
  void Clear() {
    FIndex.clear();
    std::list<value_type>().swap(FEntries);
  }

  [[nodiscard]] std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(FEntries.size());
    for (const auto& entry : FEntries) keys.push_back(TLookupKey<K>::Of(entry.first));
    return keys;
  }
  [[nodiscard]] std::vector<V> Values() const {
    std::vector<V> values;
    values.reserve(FEntries.size());
    for (const auto& entry : FEntries) values.push_back(entry.second);
    return values;
  }

  iterator begin() { return FEntries.begin(); }
  iterator end() { return FEntries.end(); }
  [[nodiscard]] const_iterator begin() const { return FEntries.begin(); }
  [[nodiscard]] const_iterator end() const { return FEntries.end(); }

 private:
  [[nodiscard]] V* Lookup(const TKey& key) const {
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : &found->second->second;
  }
  static V& Present(V* value) {
    if (!value) throw EListError("The key is not present.");
    return *value;
  }
  V& Append(K key, V value) {
    auto& entry = FEntries.emplace_back(std::move(key), std::move(value));
    FIndex.emplace(TLookupKey<K>::Of(entry.first), std::prev(FEntries.end()));
    return entry.second;
  }

  std::list<value_type> FEntries;
  std::unordered_map<TKey, iterator, THash<TKey>> FIndex;
};

/// Frees a value when it is removed or replaced.
template <class K, class V>
using TOwnValueDic = TOrderedMap<K, std::unique_ptr<V>>;

/// Frees a key when its entry is removed. Entries are looked up by the key's address.
template <class K, class V>
using TOwnKeyDic = TOrderedMap<std::unique_ptr<K>, V>;

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kernel/object.h"

namespace sheetnest {

/// An ordered list of objects that gives them its document. Membership and handles are found through hash maps.
class TWyxDictionary : public TWyxObject {
 public:
  using TItems = std::vector<std::shared_ptr<TWyxObject>>;

  /// Erased items included.
  [[nodiscard]] int GetCount() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] int GetCountActive() const;
  [[nodiscard]] const TItems& Items() const { return FItems; }
  /// The live items of a class, in order.
  template <class T>
  [[nodiscard]] std::vector<T*> Live() const {
    std::vector<T*> live;
    for (const auto& item : FItems) {
      if (T* typed = As<T>(item); typed && item->IsLive()) live.push_back(typed);
    }
    return live;
  }
  /// Throws `EListError` for a bad index.
  [[nodiscard]] TWyxObject& GetItem(int index) const;
  /// Null when no item, live or erased, has that handle.
  [[nodiscard]] TWyxObject* GetByHandle(int handle) const;
  [[nodiscard]] bool Contains(const TWyxObject& item) const { return FMembers.contains(&item); }
  /// -1 when it is no item.
  [[nodiscard]] int IndexOf(const TWyxObject& item) const;

  /// Appends the object, gives it the document and calls `Added`. Answers its index; an item is not added twice.
  virtual int Add(std::shared_ptr<TWyxObject> item);
  /// Calls `Deleting` and takes the item out.
  void Remove(TWyxObject& item);
  void Move(TWyxObject& item, int index);
  virtual void Clear();

  /// One child element for each live item.
  void SaveItems(TXmlNode node) const;
  /// Replaces the items. Each is added before it reads its element. `fallback` makes those whose element names no known
  /// class; without it such an element is an `EFileError`.
  void LoadItems(TXmlNode node, const TClassDict<TWyxObject>::TFactory& fallback = {});

  void SetDocument(TCADDocument* document) override;

 protected:
  virtual void Added(TWyxObject& /*item*/) {}
  virtual void Deleting(TWyxObject& /*item*/) {}

 private:
  friend class TWyxNamedDictionary;

  TItems FItems;
  std::unordered_set<const TWyxObject*> FMembers;
  /// Stays false for as long as items are only appended and keep their names.
  std::shared_ptr<bool> FNamesOutOfDate = std::make_shared<bool>(false);
};

class TWyxNamedDictionary : public TWyxDictionary {
 public:
  /// The first live item of that name, in any letter case; null when there is none.
  [[nodiscard]] TWyxNamedObject* GetByName(std::string_view name) const;

 private:
  void UpdateNameIndex() const;

  mutable std::unordered_map<std::string, std::vector<TWyxNamedObject*>> FByName;
  mutable std::size_t FIndexedCount = 0;
};

}  // namespace sheetnest

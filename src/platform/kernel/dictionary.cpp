#include "platform/kernel/dictionary.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/kernel/document.h"

namespace sheetnest {

int TWyxDictionary::GetCountActive() const {
  return static_cast<int>(std::ranges::count_if(FItems, &TWyxObject::IsLive));
}

TWyxObject& TWyxDictionary::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError("Item index out of range: " + std::to_string(index));
  return *FItems[index];
}

TWyxObject* TWyxDictionary::GetByHandle(int handle) const {
  if (handle <= 0) return nullptr;
  if (const TCADDocument* document = GetDocument()) {
    TWyxObject* object = document->ObjectByHandle(handle);
    return FMembers.contains(object) ? object : nullptr;
  }
  const auto found = std::ranges::find(FItems, handle, &TWyxObject::GetHandle);
  return found == FItems.end() ? nullptr : found->get();
}

int TWyxDictionary::IndexOf(const TWyxObject& item) const {
  if (!Contains(item)) return -1;
  // From the end, because the item asked for is most often a recent one.
  int index = GetCount() - 1;
  while (FItems[index].get() != &item) --index;
  return index;
}

int TWyxDictionary::Add(std::shared_ptr<TWyxObject> item) {
  if (!item) throw EListError("[Error] TWyxDictionary.Add: there is no item");
  if (!FMembers.insert(item.get()).second) return IndexOf(*item);
  const int index = GetCount();
  FItems.push_back(item);
  if (TCADDocument* document = GetDocument()) item->SetDocument(document);
  Added(*item);
  return index;
}

void TWyxDictionary::Remove(TWyxObject& item) {
  if (!Contains(item)) return;
  const auto keep_alive = Share(item);
  Deleting(item);
  // Whoever heard of the deletion may have changed the list.
  const int index = IndexOf(item);
  if (index < 0) return;
  FItems.erase(FItems.begin() + index);
  FMembers.erase(&item);
  *FNamesOutOfDate = true;
}

void TWyxDictionary::Move(TWyxObject& item, int index) {
  const int from = IndexOf(item);
  if (from < 0) throw EListError("[Error] TWyxDictionary.Move: the object is no item");
  auto moved = std::move(FItems[from]);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + std::clamp(index, 0, GetCount()), std::move(moved));
  *FNamesOutOfDate = true;
}

void TWyxDictionary::Clear() {
  while (!FItems.empty()) Remove(*FItems.back());
}

void TWyxDictionary::SaveItems(TXmlNode node) const {
  for (const TWyxObject* item : Live<TWyxObject>()) item->SaveToXmlNode(node.NodeNew(item->GetFilerName()));
}

void TWyxDictionary::LoadItems(TXmlNode node, const TClassDict<TWyxObject>::TFactory& fallback) {
  // Not the override, which would also reset what the dictionary has just read of its own element.
  TWyxDictionary::Clear();
  TCADDocument* document = GetDocument();
  if (document && !document->IsInState(TCADDocument::TState::Loading)) document->ReserveHandles(node);
  for (const TXmlNode element : node.Elements()) {
    if (IsAttachedDataNode(element)) continue;
    std::shared_ptr<TWyxObject> item = CreateForXmlNode(element);
    if (!item && fallback) item = fallback();
    if (!item) throw EFileError("Unknown class of the element \"" + std::string(element.Name()) + "\"");
    Add(item);
    item->LoadFromXmlNode(element);
  }
}

void TWyxDictionary::SetDocument(TCADDocument* document) {
  TWyxObject::SetDocument(document);
  for (const auto& item : FItems) item->SetDocument(document);
}

TWyxNamedObject* TWyxNamedDictionary::GetByName(std::string_view name) const {
  UpdateNameIndex();
  const auto namesakes = FByName.find(UpperCase(name));
  if (namesakes == FByName.end()) return nullptr;
  const auto live = std::ranges::find_if(namesakes->second, &TWyxObject::IsLive);
  return live == namesakes->second.end() ? nullptr : *live;
}

void TWyxNamedDictionary::UpdateNameIndex() const {
  if (std::exchange(*FNamesOutOfDate, false)) {
    FByName.clear();
    FIndexedCount = 0;
  }
  for (; FIndexedCount < FItems.size(); ++FIndexedCount) {
    auto* item = As<TWyxNamedObject>(FItems[FIndexedCount]);
    if (!item) continue;
    FByName[UpperCase(item->GetObjectName())].push_back(item);
    std::erase_if(item->FNameWatchers,
                  [this](const auto& watcher) { return watcher.expired() || watcher.lock() == FNamesOutOfDate; });
    item->FNameWatchers.push_back(FNamesOutOfDate);
  }
}

}  // namespace sheetnest

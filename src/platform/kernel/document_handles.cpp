// How a document gives out handles.

#include <algorithm>
#include <limits>

#include "platform/base/text.h"
#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

// A stray handle above this does not move the counter, so that a file cannot leave a document without handles.
constexpr int kMaxCountedHandle = 2'000'000'000;

int HighestNamedHandle(TXmlNode node) {
  int highest = 0;
  for (const auto& [name, value] : node.Attributes()) {
    if (!name.ends_with("Handle")) continue;
    const int handle = TryStrToInt(value).value_or(0);
    if (handle <= kMaxCountedHandle) highest = std::max(highest, handle);
  }
  for (const TXmlNode child : node.Elements()) highest = std::max(highest, HighestNamedHandle(child));
  return highest;
}

}  // namespace

TWyxObject* TCADDocument::ObjectByHandle(int handle) const {
  const auto found = FObjects.find(handle);
  return found == FObjects.end() ? nullptr : found->second.Object;
}

void TCADDocument::ReserveHandles(TXmlNode node) {
  const int seed = std::clamp(node.ReadInteger("HandleSeed"), 0, kMaxCountedHandle);
  FNextHandle = std::max({FNextHandle, seed, HighestNamedHandle(node) + 1});
}

void TCADDocument::Register(TWyxObject& object, int handle) {
  object.FHandle = handle > 0 && !FObjects.contains(handle) ? handle : NewHandle();
  FObjects[object.FHandle] = {&object, FLoadCount};
  if (object.FHandle <= kMaxCountedHandle) FNextHandle = std::max(FNextHandle, object.FHandle + 1);
}

void TCADDocument::Unregister(const TWyxObject& object) { FObjects.erase(object.FHandle); }

void TCADDocument::ClaimHandle(TWyxObject& object, int handle) {
  if (const auto found = FObjects.find(handle); found != FObjects.end() && found->second.Object != &object) {
    // The file's references mean the file's objects, so one left from before the load gives way.
    if (found->second.LoadCount == FLoadCount) return;
    TWyxObject& leftover = *found->second.Object;
    Unregister(leftover);
    Register(leftover, 0);
  }
  Unregister(object);
  Register(object, handle);
}

int TCADDocument::NewHandle() {
  while (FNextHandle < std::numeric_limits<int>::max()) {
    if (const int handle = FNextHandle++; !FObjects.contains(handle)) return handle;
  }
  throw EListError("[Error] TCADDocument.NewHandle: the document has run out of handles");
}

// The seed covers handles that the document's element does not show: those of a host's own elements and those of
// objects that have gone. It stands still until a portion or a shape of one is newer than it, so that passing objects,
// such as an insert's copies, do not change the file.
int TCADDocument::HandleSeedForFile() const {
  const auto is_newer = [this](const auto& object) {
    return object->GetHandle() >= FHandleSeed && object->GetHandle() < FNextHandle;
  };
  for (const TWyxDocPortion* portion : AllPortions()) {
    if (is_newer(portion) || std::ranges::any_of(portion->GetShapes(), is_newer)) return FHandleSeed = FNextHandle;
  }
  return FHandleSeed;
}

}  // namespace sheetnest

/*
 * Gives every document object its shared behaviour: membership of a document, flags, attached
 * records, uninterpreted text, copying and the XML round trip. `Clone` asks `NewOfSameClass` for a
 * default object and fills it through the virtual `AssignTo`; a file is read by `CreateForXmlNode`
 * and then `LoadFromXmlNode`. The handle ties an object to its document, so joining, leaving and
 * loading all go through that document. In the named class, copying and loading set the name
 * through `SetName`, because name indexes depend on being told.
 */
#include "platform/kernel/object.h"

#include <algorithm>
#include <typeinfo>

#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

// Loading, saving and `IsAttachedDataNode` must agree on these two names.
constexpr std::string_view kInfosNode = "Infos";
constexpr std::string_view kLinesNode = "AttachedLines";

// The range is checked before the shift because shifting a 32-bit value by a negative count, or by
// 32 or more, is undefined. Bit 5 gives 32.
std::uint32_t FlagMask(int bit) {
  constexpr int kFlagCount = 32;
  if (bit < 0 || bit >= kFlagCount) throw EListError("Flag bit out of range: " + std::to_string(bit));
  return std::uint32_t{1} << bit;
}

}  // namespace

TWyxObject::TWyxObject() = default;

// The link reads null once the document itself is being destroyed, so objects that die with it do
// not call back into it.
TWyxObject::~TWyxObject() {
  if (TCADDocument* document = GetDocument()) document->Unregister(*this);
}

std::shared_ptr<TWyxObject> TWyxObject::CreateForXmlNode(TXmlNode node) {
  std::string name = node.ReadString("SubClass");
  if (name.empty()) name = node.ReadString("Class");
  if (name.empty()) name = node.Name();
  return ClassDict().Create(name);
}

// The object leaves the old document before the link changes, and offers its present handle to the
// new one. Setting the same document again returns early and does not register twice.
void TWyxObject::SetDocument(TCADDocument* document) {
  TCADDocument* before = GetDocument();
  if (document == before) return;
  if (before) before->Unregister(*this);
  FDocument = document;
  if (FDocument) document->Register(*this, FHandle);
}

void TWyxObject::Erase() { FErased = true; }

void TWyxObject::Restore() { FErased = false; }

bool TWyxObject::GetFlagBit(int bit) const { return (FFlags & FlagMask(bit)) != 0; }

void TWyxObject::SetFlagBit(int bit, bool value) { FFlags = value ? FFlags | FlagMask(bit) : FFlags & ~FlagMask(bit); }

void TWyxObject::EndUpdate() {
  // A surplus call at zero is ignored, so the count cannot go negative. From 2, the first call
  // leaves 1 and the second reaches 0 and calls `Changed`, with `IsUpdating` already false.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TWyxObject::AttachInfo(std::shared_ptr<TWyxInfo> info) {
  if (!info) return;
  const TWyxInfo& record = *info;
  for (auto& attached : FInfos) {
    // Exact classes are compared, so a derived record does not displace one of its base class. The
    // replacement keeps the old position in the list.
    if (const TWyxInfo& other = *attached; typeid(other) == typeid(record)) {
      attached = std::move(info);
      return;
    }
  }
  FInfos.push_back(std::move(info));
}

// Matches by address, not content. If the list was the last owner, the caller's reference dangles
// afterwards.
void TWyxObject::DettachInfo(const TWyxInfo& info) {
  std::erase_if(FInfos, [&info](const auto& attached) { return attached.get() == &info; });
}

void TWyxObject::ClearEmptyData() {
  std::erase_if(FInfos, [](const auto& info) { return info->IsEmpty(); });
}

// The pointer leads into the stored list; adding another name or loading again may invalidate it.
const std::vector<std::string>* TWyxObject::GetUnidentifiedData(std::string_view name) const {
  for (const auto& [key, lines] : FUnidentifiedData) {
    if (key == name) return &lines;
  }
  return nullptr;
}

void TWyxObject::SetUnidentifiedData(const std::string& name, std::vector<std::string> lines) {
  for (auto& [key, held] : FUnidentifiedData) {
    if (key == name) {
      held = std::move(lines);
      return;
    }
  }
  FUnidentifiedData.emplace_back(name, std::move(lines));
}

std::shared_ptr<TWyxObject> TWyxObject::Clone() const {
  std::shared_ptr<TWyxObject> clone = NewOfSameClass();
  TWyxObject& copy = *clone;
  // A subclass that inherits its base's `NewOfSameClass` would get a base object here and lose its
  // own data in the copy, so the classes are compared before anything is copied.
  if (typeid(copy) != typeid(*this)) throw EInvalidCast("[Error] TWyxObject.Clone: cannot copy a " + GetFilerName());
  AssignTo(copy);
  return clone;
}

void TWyxObject::AssignTo(TWyxObject& dest) const {
  // Without this test, clearing the target's records would empty the source as well.
  if (&dest == this) return;
  dest.FFlags = FFlags;
  dest.FUnidentifiedData = FUnidentifiedData;
  dest.FInfos.clear();
  for (const auto& info : FInfos) dest.FInfos.push_back(info->Clone());
}

std::string TWyxObject::GetFilerName() const { return "Object"; }

void TWyxObject::LoadFromXmlNode(TXmlNode node) {
  if (const int handle = node.ReadInteger("Handle"); handle > 0) {
    if (TCADDocument* document = GetDocument()) {
      document->ClaimHandle(*this, handle);
    } else {
      // Without a document the number is just remembered; `SetDocument` presents it on joining.
      FHandle = handle;
    }
  }
  // Flags travel as a signed number: with bit 31 alone set, -2147483648 is written, and the cast
  // restores the same bits.
  FFlags = static_cast<std::uint32_t>(node.ReadInteger("Flags"));

  // Old records go first, so loading replaces them and does not merge. An element of unknown class
  // is passed over, and of two with the same class the later one wins.
  FInfos.clear();
  for (const TXmlNode element : node.FindNode(kInfosNode).Elements()) {
    if (auto info = TWyxInfo::ClassDict().Create(element.Name())) {
      info->LoadFromXmlNode(element);
      AttachInfo(std::move(info));
    }
  }

  FUnidentifiedData.clear();
  for (const TXmlNode entry : node.FindNode(kLinesNode).Elements()) {
    std::vector<std::string> lines;
    for (const TXmlNode line : entry.Elements()) lines.push_back(line.ReadString("Text"));
    SetUnidentifiedData(entry.ReadString("Name"), std::move(lines));
  }
}

void TWyxObject::SaveToXmlNode(TXmlNode node) const {
  node.WriteInteger("Handle", FHandle);
  node.WriteInteger("Flags", static_cast<int>(FFlags));
  if (!FInfos.empty()) {
    const TXmlNode infos = node.NodeNew(kInfosNode);
    // The element name is what loading looks up in the class dictionary, so it must match the
    // registered name.
    for (const auto& info : FInfos) info->SaveToXmlNode(infos.NodeNew(info->GetFilerName()));
  }
  if (!FUnidentifiedData.empty()) {
    const TXmlNode entries = node.NodeNew(kLinesNode);
    for (const auto& [name, lines] : FUnidentifiedData) {
      const TXmlNode entry = entries.NodeNew("Entry");
      entry.WriteString("Name", name);
      for (const std::string& line : lines) entry.NodeNew("Line").WriteString("Text", line);
    }
  }
}

bool TWyxObject::IsAttachedDataNode(TXmlNode child) { return child.Name() == kInfosNode || child.Name() == kLinesNode; }

std::shared_ptr<TWyxObject> TWyxObject::NewOfSameClass() const { return New<TWyxObject>(); }

void TWyxNamedObject::SetName(std::string name) {
  if (name == FName) return;
  FName = std::move(name);
  // The watcher list is emptied while it is walked, so each index is marked once and has to enlist
  // again to hear of the next change. Indexes that are gone are skipped.
  for (const auto& watcher : std::exchange(FNameWatchers, {})) {
    if (const auto out_of_date = watcher.lock()) *out_of_date = true;
  }
}

void TWyxNamedObject::AssignTo(TWyxObject& dest) const {
  TWyxObject::AssignTo(dest);
  if (auto* named = As<TWyxNamedObject>(dest)) named->SetName(FName);
}

std::string TWyxNamedObject::GetFilerName() const { return "NamedObject"; }

void TWyxNamedObject::LoadFromXmlNode(TXmlNode node) {
  TWyxObject::LoadFromXmlNode(node);
  SetName(node.ReadString("Name"));
}

void TWyxNamedObject::SaveToXmlNode(TXmlNode node) const {
  TWyxObject::SaveToXmlNode(node);
  node.WriteString("Name", FName);
}

std::shared_ptr<TWyxObject> TWyxNamedObject::NewOfSameClass() const { return New<TWyxNamedObject>(); }

}  // namespace sheetnest

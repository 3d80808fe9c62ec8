#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/xml.h"
#include "platform/kernel/class_dictionary.h"
#include "platform/kernel/info.h"

namespace sheetnest {

class TCADDocument;
class TWyxObject;

/// A link back or sideways to a kernel object. It does not own, and reads null from the moment the target's last owner
/// lets go, so also while the target is being destroyed. Nothing can be linked to before its `AfterConstruction`.
template <class T>
class TLink {
 public:
  TLink() = default;
  TLink(T* target) : FTarget(target) {  // NOLINT(google-explicit-constructor): it stands for a pointer.
    if (target) FLife = target->weak_from_this();
  }

  [[nodiscard]] T* Get() const { return FLife.expired() ? nullptr : FTarget; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* FTarget = nullptr;
  std::weak_ptr<const TWyxObject> FLife;
};

/// The base of everything that a document holds. Objects are made by `New` and held by `std::shared_ptr`.
class TWyxObject : public std::enable_shared_from_this<TWyxObject> {
 public:
  TWyxObject();
  TWyxObject(const TWyxObject&) = delete;
  TWyxObject& operator=(const TWyxObject&) = delete;
  virtual ~TWyxObject();
  /// Run once by `New`, when virtual calls and links to the object work.
  virtual void AfterConstruction() {}

  /// Holds the kernel's own classes from the start.
  [[nodiscard]] static TClassDict<TWyxObject>& ClassDict();
  /// A fresh object of the class that the element names by "SubClass", else "Class", else its own name; null when that
  /// class is unknown. It has not read the element yet.
  [[nodiscard]] static std::shared_ptr<TWyxObject> CreateForXmlNode(TXmlNode node);

  /// Unique in the document and kept by saving; 0 until the object has had a document. An object that joins a document
  /// keeps its handle when that is free there. A handle that a loaded file names is never given to a new object.
  [[nodiscard]] int GetHandle() const { return FHandle; }
  [[nodiscard]] TCADDocument* GetDocument() const { return FDocument.Get(); }
  virtual void SetDocument(TCADDocument* document);

  /// An erased object stays in its list and is passed over.
  [[nodiscard]] bool IsErased() const { return FErased; }
  [[nodiscard]] bool IsLive() const { return !FErased; }
  virtual void Erase();
  virtual void Restore();

  [[nodiscard]] virtual bool GetSelected() const { return FSelected; }
  virtual void SetSelected(bool selected) { FSelected = selected; }

  /// Thirty-two switches that are copied and saved; each class names the ones it uses.
  [[nodiscard]] bool GetFlagBit(int bit) const;
  void SetFlagBit(int bit, bool value);

  /// The outermost `EndUpdate` calls `Changed`. Use `UpdateScope`.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  [[nodiscard]] bool IsUpdating() const { return FUpdateCount > 0; }
  virtual void Changed() {}

  /// Shares the record. It takes the place of an attached record of the same class.
  void AttachInfo(std::shared_ptr<TWyxInfo> info);
  void DettachInfo(const TWyxInfo& info);
  /// Drops the records that are empty.
  void ClearEmptyData();
  [[nodiscard]] const std::vector<std::shared_ptr<TWyxInfo>>& GetInfoList() const { return FInfos; }
  template <class Info>
  [[nodiscard]] Info* GetInfo() const {
    for (const auto& info : FInfos) {
      if (auto* found = dynamic_cast<Info*>(info.get())) return found;
    }
    return nullptr;
  }
  template <class Info>
  Info& GetOrAttachInfo() {
    if (!GetInfo<Info>()) AttachInfo(std::make_shared<Info>());
    return *GetInfo<Info>();
  }

  /// Lines of text that the kernel copies and saves without reading them; null when there are none under that name.
  [[nodiscard]] const std::vector<std::string>* GetUnidentifiedData(std::string_view name) const;
  void SetUnidentifiedData(const std::string& name, std::vector<std::string> lines);

  /// A live, unselected copy with copies of the info records, and without document, handle, list or node.
  [[nodiscard]] std::shared_ptr<TWyxObject> Clone() const;
  void Assign(const TWyxObject& source) { source.AssignTo(*this); }
  /// Copies what the two classes have in common. An override calls its base first.
  virtual void AssignTo(TWyxObject& dest) const;

  /// The name of its XML element.
  [[nodiscard]] virtual std::string GetFilerName() const;
  /// Reads "Handle", the flags and the attached data.
  virtual void LoadFromXmlNode(TXmlNode node);
  virtual void SaveToXmlNode(TXmlNode node) const;
  /// Whether a child element is one of those that `TWyxObject::SaveToXmlNode` writes, and so no item of a table.
  [[nodiscard]] static bool IsAttachedDataNode(TXmlNode child);

 protected:
  /// A default object of this very class. `Clone` throws when a class has forgotten to override it.
  [[nodiscard]] virtual std::shared_ptr<TWyxObject> NewOfSameClass() const;

 private:
  friend class TCADDocument;

  TLink<TCADDocument> FDocument;
  std::vector<std::shared_ptr<TWyxInfo>> FInfos;
  std::vector<std::pair<std::string, std::vector<std::string>>> FUnidentifiedData;
  int FHandle = 0;
  int FUpdateCount = 0;
  std::uint32_t FFlags = 0;
  bool FErased = false;
  bool FSelected = false;
};

class TWyxNamedObject : public TWyxObject {
 public:
  [[nodiscard]] const std::string& GetObjectName() const { return FName; }
  void SetName(std::string name);

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

 private:
  friend class TWyxNamedDictionary;

  std::string FName;
  /// The "out of date" marks of the name indexes that list it.
  std::vector<std::weak_ptr<bool>> FNameWatchers;
};

template <class T, class... Args>
[[nodiscard]] std::shared_ptr<T> New(Args&&... args) {
  auto object = std::make_shared<T>(std::forward<Args>(args)...);
  object->AfterConstruction();
  return object;
}

/// One more owner of an object.
template <class T>
[[nodiscard]] std::shared_ptr<T> Share(T& object) {
  return {object.shared_from_this(), &object};
}

/// Null stays null.
template <class T>
[[nodiscard]] std::shared_ptr<T> Share(T* object) {
  return object ? Share(*object) : nullptr;
}

template <class T>
[[nodiscard]] std::shared_ptr<T> CloneOf(const T& object) {
  return std::static_pointer_cast<T>(object.Clone());
}

/// The object as a `T`, or null when it is none. Takes a reference, a pointer or a `shared_ptr`, and keeps constness.
template <class T, class Source>
[[nodiscard]] auto* As(Source&& source) {
  if constexpr (requires { source.get(); }) {
    return As<T>(source.get());
  } else if constexpr (std::is_pointer_v<std::remove_cvref_t<Source>>) {
    constexpr bool kConst = std::is_const_v<std::remove_pointer_t<std::remove_cvref_t<Source>>>;
    return dynamic_cast<std::conditional_t<kConst, const T, T>*>(source);
  } else {
    return As<T>(&source);
  }
}

/// As `As`, but throws `EInvalidCast` in place of answering null.
template <class T, class Source>
[[nodiscard]] auto& Cast(Source&& source) {
  auto* object = As<T>(source);
  if (!object) throw EInvalidCast("Invalid class typecast");
  return *object;
}

/// Registers `T` under a name, unless an earlier start of the package has done so.
template <class T, class Base>
void RegisterClass(TClassDict<Base>& dictionary, const std::string& name) {
  if (dictionary.Contains(name)) return;
  dictionary.Add(name, []() -> std::shared_ptr<Base> {
    if constexpr (std::is_base_of_v<TWyxObject, T>) {
      return New<T>();
    } else {
      return std::make_shared<T>();
    }
  });
}

using TWyxNotifyEvent = std::function<void(TWyxObject* sender)>;

}  // namespace sheetnest

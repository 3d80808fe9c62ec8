#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/errors.h"

namespace sheetnest {

/// Makes objects by the class names that XML elements carry.
template <class Base>
class TClassDict {
 public:
  using TFactory = std::function<std::shared_ptr<Base>()>;

  /// Throws `EListError` for a name that is taken.
  void Add(const std::string& name, TFactory factory) {
    if (!FFactories.emplace(name, std::move(factory)).second) throw EListError("Duplicate class name: " + name);
  }
  [[nodiscard]] bool Contains(std::string_view name) const { return FFactories.contains(name); }
  /// Null for an unknown name.
  [[nodiscard]] std::shared_ptr<Base> Create(std::string_view name) const {
    const auto found = FFactories.find(name);
    return found == FFactories.end() ? nullptr : found->second();
  }

 private:
  std::map<std::string, TFactory, std::less<>> FFactories;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>

#include "platform/base/xml.h"
#include "platform/kernel/class_dictionary.h"

namespace sheetnest {

/// A small record attached to an object and saved with it. Several objects may share one.
class TWyxInfo {
 public:
  virtual ~TWyxInfo() = default;

  /// A record whose name is not registered here is passed over by a load.
  [[nodiscard]] static TClassDict<TWyxInfo>& ClassDict();

  [[nodiscard]] virtual std::shared_ptr<TWyxInfo> Clone() const = 0;
  /// The name of its XML element.
  [[nodiscard]] virtual std::string GetFilerName() const { return "Info"; }
  [[nodiscard]] virtual bool IsEmpty() const { return false; }
  virtual void LoadFromXmlNode(TXmlNode node) = 0;
  virtual void SaveToXmlNode(TXmlNode node) const = 0;
};

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/dictionary.h"

namespace sheetnest {

/// The tag that marks a sheet as locked.
inline constexpr std::string_view kNestLockTag = "Nest Lock";

using TNestTagList = std::vector<std::shared_ptr<TWyxNamedObject>>;

/// The tags that a document's sheets can carry. A new or loaded dictionary always holds the lock tag.
class TNestTags : public TWyxNamedDictionary {
 public:
  void AfterConstruction() override;

  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 private:
  void AddLockTag();
};

}  // namespace sheetnest

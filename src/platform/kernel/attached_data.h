#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/xml.h"

namespace sheetnest {

/// The name under which bevel data is attached.
inline constexpr std::string_view SBevelAttached = "BevelAttached";

/// Data that the kernel carries for another program, as a zip archive that it does not look into.
class ICADAttachedPart {
 public:
  virtual ~ICADAttachedPart() = default;
  /// False for bytes that are no archive.
  virtual bool LoadFromBytes(std::string_view bytes) = 0;
  [[nodiscard]] virtual std::string SaveToBytes() const = 0;
};

struct TCADAttachedPartGenerator {
  /// Null for a kind other than `SBevelAttached`.
  [[nodiscard]] static std::shared_ptr<ICADAttachedPart> CreateAttachedPart(std::string_view kind);
};

/// A document's attached data, by name and in the order added. It is saved with the document.
class TUnidentifiedDataManager {
 public:
  using TEntries = std::vector<std::pair<std::string, std::shared_ptr<ICADAttachedPart>>>;

  /// Null when there is none of that name.
  [[nodiscard]] std::shared_ptr<ICADAttachedPart> CheckOneData(std::string_view name) const;
  /// Replaces the data of that name.
  void AddOneData(const std::string& name, std::shared_ptr<ICADAttachedPart> data);
  [[nodiscard]] const TEntries& Entries() const { return FEntries; }

  void LoadFromXmlNode(TXmlNode node);
  void SaveToXmlNode(TXmlNode node) const;

 private:
  TEntries FEntries;
};

}  // namespace sheetnest

/*
 * Holds named zip archives for other programs and saves them in XML as hexadecimal text. Loading
 * decodes the text, checks that it is an archive and files it under its name; saving goes the
 * other way.
 */
#include "platform/kernel/attached_data.h"

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/base/zip_archive.h"

namespace sheetnest {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

class TArchivePart final : public ICADAttachedPart {
 public:
  bool LoadFromBytes(std::string_view bytes) override {
    try {
      // Read only to see whether it is an archive; the entries are dropped. The bytes are stored
      // after this check, so a failed load keeps the former ones.
      static_cast<void>(ReadZip(bytes));
    } catch (const EFileError&) {
      return false;
    }
    FBytes = bytes;
    return true;
  }
  [[nodiscard]] std::string SaveToBytes() const override { return FBytes; }

 private:
  std::string FBytes;
};

std::string ToHex(std::string_view bytes) {
  std::string text;
  // Unsigned, because a negative `char` would give a wrong index. The byte 175 gives 10 and 15,
  // hence "AF".
  for (const unsigned char byte : bytes) {
    text += kHexDigits[byte / kHexDigits.size()];
    text += kHexDigits[byte % kHexDigits.size()];
  }
  return text;
}

std::string FromHex(std::string_view text) {
  // Lower-case digits are refused as well. After this check both lookups below find their digit,
  // and "AF" gives 10 * 16 + 15 = 175.
  if (text.size() % 2 != 0 || text.find_first_not_of(kHexDigits) != std::string_view::npos) {
    throw EFileError("Attached data is damaged");
  }
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes += static_cast<char>(kHexDigits.find(text[i]) * kHexDigits.size() + kHexDigits.find(text[i + 1]));
  }
  return bytes;
}

}  // namespace

std::shared_ptr<ICADAttachedPart> TCADAttachedPartGenerator::CreateAttachedPart(std::string_view kind) {
  return kind == SBevelAttached ? std::make_shared<TArchivePart>() : nullptr;
}

std::shared_ptr<ICADAttachedPart> TUnidentifiedDataManager::CheckOneData(std::string_view name) const {
  for (const auto& [key, data] : FEntries) {
    if (key == name) return data;
  }
  return nullptr;
}

void TUnidentifiedDataManager::AddOneData(const std::string& name, std::shared_ptr<ICADAttachedPart> data) {
  // Null is refused here because saving dereferences every entry.
  if (!data) throw EListError("[Error] TUnidentifiedDataManager.AddOneData: there is no data");
  for (auto& [key, held] : FEntries) {
    if (key == name) {
      // Replaced in place, so the entry keeps its position in the saved order.
      held = std::move(data);
      return;
    }
  }
  FEntries.emplace_back(name, std::move(data));
}

void TUnidentifiedDataManager::LoadFromXmlNode(TXmlNode node) {
  FEntries.clear();
  for (const TXmlNode entry : node.Elements()) {
    const std::string name = entry.ReadString("Name");
    const std::string bytes = FromHex(Trim(entry.Text()));
    auto data = std::make_shared<TArchivePart>();
    // A part that was saved without bytes comes back empty; no bytes at all would not pass as an
    // archive.
    if (!bytes.empty() && !data->LoadFromBytes(bytes))
      throw EFileError("The attached data \"" + name + "\" is damaged");
    AddOneData(name, std::move(data));
  }
}

void TUnidentifiedDataManager::SaveToXmlNode(TXmlNode node) const {
  for (const auto& [name, data] : FEntries) {
    const TXmlNode entry = node.NodeNew("Data");
    entry.WriteString("Name", name);
    entry.AddCData(ToHex(data->SaveToBytes()));
  }
}

}  // namespace sheetnest

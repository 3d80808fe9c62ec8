/*
 * Keeps dialog settings as text in one map, guarded by one mutex, and stores them as XML on
 * request. Section handles hold no values of their own: typed reads and writes convert to and from
 * text and end in the shared map.
 */
#include "platform/host/settings.h"

#include "platform/base/errors.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/base/xml.h"

namespace sheetnest {

// Returns a copy made under the lock, so another thread may change the entry afterwards.
std::optional<std::string> TSettingsSection::Find(std::string_view key) const {
  const std::lock_guard lock(FStore->FMutex);
  const auto found = FStore->FValues.find({FName, std::string(key)});
  if (found == FStore->FValues.end()) return {};
  return found->second;
}

bool TSettingsSection::ValueExists(std::string_view key) const { return Find(key).has_value(); }

std::string TSettingsSection::ReadString(std::string_view key, std::string_view absent) const {
  return Find(key).value_or(std::string(absent));
}

int TSettingsSection::ReadInteger(std::string_view key, int absent) const {
  // An absent key reads as an empty text, which is no number, so it takes the same path to the
  // default as a malformed value.
  return TryStrToInt(ReadString(key)).value_or(absent);
}

double TSettingsSection::ReadFloat(std::string_view key, double absent) const {
  return TryStrToFloat(ReadString(key)).value_or(absent);
}

// Booleans are stored as "1" and "0"; any other nonzero integer reads as true, while a word such
// as "yes" gives the default.
bool TSettingsSection::ReadBool(std::string_view key, bool absent) const { return ReadInteger(key, absent) != 0; }

void TSettingsSection::WriteString(std::string_view key, std::string_view value) const {
  const std::lock_guard lock(FStore->FMutex);
  FStore->FValues[{FName, std::string(key)}] = value;
}

void TSettingsSection::WriteInteger(std::string_view key, int value) const { WriteString(key, std::to_string(value)); }

void TSettingsSection::WriteFloat(std::string_view key, double value) const { WriteString(key, FloatToStr(value)); }

void TSettingsSection::WriteBool(std::string_view key, bool value) const { WriteInteger(key, value); }

void TSettingsSection::Commit() const {
  // Held until the file is written, so the file shows one moment and two commits cannot overlap.
  // All sections are written, not only this one.
  const std::lock_guard lock(FStore->FMutex);
  if (FStore->FFileName.empty()) return;
  const TXmlDocument document("Settings");
  for (const auto& [name, value] : FStore->FValues) {
    const TXmlNode node = document.Root().NodeNew("Setting");
    node.WriteString("Section", name.first);
    node.WriteString("Key", name.second);
    node.WriteString("Value", value);
  }
  WriteFile(FStore->FFileName, document.ToString());
}

void TDialogSettings::SetFileName(const std::string& path) {
  // Filled apart from the live values and without the lock, so an error in reading or parsing
  // leaves both the values and the file name as they were. For a file that does not exist it stays
  // empty.
  TValues values;
  if (FileExists(path)) {
    const std::string text = ReadFile(path);
    try {
      const TXmlDocument document = TXmlDocument::Parse(text);
      if (document.Root().Name() != "Settings") throw EFileError("This is not a settings file.");
      for (const TXmlNode node : document.Root().Elements("Setting")) {
        values[{node.ReadString("Section"), node.ReadString("Key")}] = node.ReadString("Value");
      }
    } catch (const EFileError& error) {
      // Adds the path, which the parser's message lacks.
      throw EFileError::About(path, error.what());
    }
  }
  const std::lock_guard lock(FMutex);
  FValues = std::move(values);
  FFileName = path;
}

void TDialogSettings::Clear() {
  const std::lock_guard lock(FMutex);
  FValues.clear();
  FFileName.clear();
}

TDialogSettings& DialogSettings() {
  static TDialogSettings settings;
  return settings;
}

}  // namespace sheetnest

#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sheetnest {

class TDialogSettings;

/// A handle to one section of the settings. A reader answers its default for a value that is absent or of another
/// type. What is written is seen by all readers at once, and reaches the settings file with the next `Commit`.
class TSettingsSection {
 public:
  [[nodiscard]] bool ValueExists(std::string_view key) const;
  [[nodiscard]] std::string ReadString(std::string_view key, std::string_view absent = {}) const;
  [[nodiscard]] int ReadInteger(std::string_view key, int absent = 0) const;
  [[nodiscard]] double ReadFloat(std::string_view key, double absent = 0) const;
  [[nodiscard]] bool ReadBool(std::string_view key, bool absent = false) const;

  void WriteString(std::string_view key, std::string_view value) const;
  void WriteInteger(std::string_view key, int value) const;
  void WriteFloat(std::string_view key, double value) const;
  void WriteBool(std::string_view key, bool value) const;

  /// Throws `EFileError` when the host has named a file and it cannot be written.
  void Commit() const;

 private:
  friend class TDialogSettings;
  TSettingsSection(TDialogSettings& store, std::string_view name) : FStore(&store), FName(name) {}
  [[nodiscard]] std::optional<std::string> Find(std::string_view key) const;

  TDialogSettings* FStore;
  std::string FName;
};

/// What the user chose last in the host's dialogs. Kept in memory only, unless the host names a file. May be used
/// from any thread.
class TDialogSettings {
 public:
  [[nodiscard]] TSettingsSection GetDialogSettings(std::string_view section) { return {*this, section}; }

  /// Replaces all values by those of the file, which need not exist yet, and keeps them there from now on.
  /// A damaged file throws `EFileError` and changes nothing.
  void SetFileName(const std::string& path);
  /// Forgets all values and the file's name; the file stays.
  void Clear();

 private:
  friend class TSettingsSection;
  /// By section and key.
  using TValues = std::map<std::pair<std::string, std::string>, std::string>;

  std::mutex FMutex;
  TValues FValues;
  std::string FFileName;
};

[[nodiscard]] TDialogSettings& DialogSettings();

}  // namespace sheetnest

/*
 * Gives a test a directory of its own under the system's temporary one, for as long as the object
 * lives.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/guid.h"

namespace sheetnest {

/// A new empty folder that is removed with all that it holds.
class TTempFolder {
 public:
  // Throws if the directory cannot be created.
  TTempFolder() { std::filesystem::create_directory(FPath); }
  // Two copies would both remove the same folder.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  ~TTempFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw for a file that cannot be removed, which in a
    // destructor would end the program.
    std::filesystem::remove_all(FPath, ignored);
  }

  [[nodiscard]] std::string Path() const { return FPath.string(); }
  [[nodiscard]] std::string File(const std::string& name) const { return (FPath / name).string(); }
  /// Sorted.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename());
    // The iterator has no fixed order.
    std::ranges::sort(names);
    return names;
  }

 private:
  std::filesystem::path FPath =
      std::filesystem::temp_directory_path() / ("sheetnest-" + GUIDToString(CreateGUID()).substr(1, 36));
};

}  // namespace sheetnest

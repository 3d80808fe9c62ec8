#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheetnest {

struct TZipEntry {
  std::string Name;
  std::string Bytes;
};

/// Unpacks in memory. Throws `EFileError` for a damaged archive and for one with too many entries or too many bytes.
[[nodiscard]] std::vector<TZipEntry> ReadZip(std::string_view archive);
[[nodiscard]] std::string WriteZip(std::span<const TZipEntry> entries, int compression_level);

}  // namespace sheetnest

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheetnest {

struct TZipEntry {
  std::string Name;
  std::string Bytes;
};

struct TZipLimits {
  std::size_t MaxEntries = 50'000;
  std::size_t MaxBytes = std::size_t{512} << 20;  ///< Of all entries together, counted as they are inflated.
};

/// Unpacks in memory. Throws `EFileError` for a damaged archive and for one with too many entries or too many bytes.
[[nodiscard]] std::vector<TZipEntry> ReadZip(std::string_view archive, const TZipLimits& limits = {});
/// The same entries give the same bytes. Level 0 stores them as they are.
[[nodiscard]] std::string WriteZip(std::span<const TZipEntry> entries, int compression_level);

}  // namespace sheetnest

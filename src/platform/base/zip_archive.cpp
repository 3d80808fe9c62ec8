/*
 * Packs and unpacks zip archives held in memory through libzip, and turns the library's errors
 * into `EFileError`. Reading opens the bytes as a source and copies out entry after entry against
 * one shrinking allowance of bytes. Writing adds the entries to an archive over an empty buffer,
 * closes it, and reads the result back from that buffer. Sources are reference counted, so each
 * one handed to an archive is paired with a `zip_source_keep`.
 */
#include "platform/base/zip_archive.h"

#include <array>
#include <ctime>
#include <memory>
#include <utility>

#include <zip.h>

#include "platform/base/errors.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

using TSource = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using TArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

/// An archive without entries is its end record alone; the library writes nothing at all for one.
constexpr std::string_view kEmptyArchive("PK\5\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

[[noreturn]] void Fail(const std::string& reason) { throw EFileError("Zip archive: " + reason + "."); }

// The source only points at the bytes, so they must outlive it and whatever archive reads from it.
TSource MakeSource(std::string_view bytes) {
  TSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr), zip_source_free);
  if (!source) Fail("out of memory");
  return source;
}

TArchive Open(const TSource& source, int flags) {
  zip_error_t error;
  zip_error_init(&error);
  const TScopeExit release([&error] { zip_error_fini(&error); });
  TArchive archive(zip_open_from_source(source.get(), flags, &error), zip_discard);
  if (!archive) Fail(zip_error_strerror(&error));
  // The archive has taken over one reference.
  zip_source_keep(source.get());
  return archive;
}

/// Reads until `read` answers 0; false when it answers an error. Sizes in headers are never believed.
template <class Read>
bool ReadAll(std::string& bytes, std::size_t limit, Read read) {
  std::array<char, 1 << 16> buffer;
  // A negative count also keeps the loop going, so it must be caught before it is used as a size.
  // The subtraction cannot wrap, as `bytes` is not let past `limit`: with a limit of 100000, a
  // first read of 65536 leaves 34464, and a second of just that size still passes.
  while (const zip_int64_t count = read(buffer.data(), buffer.size())) {
    if (count < 0) return false;
    if (std::cmp_greater(count, limit - bytes.size())) Fail("the contents are too large");
    bytes.append(buffer.data(), count);
  }
  return true;
}

TZipEntry ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t limit) {
  const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!name || !file) Fail(zip_strerror(archive));
  TZipEntry entry{name, {}};
  if (!ReadAll(entry.Bytes, limit, [&](char* to, std::size_t size) { return zip_fread(file.get(), to, size); })) {
    Fail(zip_file_strerror(file.get()));
  }
  return entry;
}

/// Archives store local time, so this is the same stamp in every time zone.
std::time_t FixedEntryTime() {
  // Noon on 1 January 2000: years count from 1900 and months from 0. The -1 lets `mktime` find out
  // about daylight saving.
  std::tm moment{.tm_hour = 12, .tm_mday = 1, .tm_year = 100, .tm_isdst = -1};
  return std::mktime(&moment);
}

void AddEntry(zip_t* archive, const TZipEntry& entry, int level) {
  const TSource source = MakeSource(entry.Bytes);
  const zip_int64_t index = zip_file_add(archive, entry.Name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
  if (index < 0) Fail(zip_strerror(archive));
  // The archive now owns the first reference, and this adds the one that `source` drops. After a
  // failed add the first is still ours, and `source` frees it.
  zip_source_keep(source.get());
  if (zip_set_file_compression(archive, index, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level) < 0 ||
      zip_file_set_mtime(archive, index, FixedEntryTime(), 0) < 0) {
    Fail(zip_strerror(archive));
  }
}

}  // namespace

std::vector<TZipEntry> ReadZip(std::string_view archive, const TZipLimits& limits) {
  if (archive.empty()) Fail("the file is empty");
  const TArchive opened = Open(MakeSource(archive), ZIP_RDONLY);
  const zip_int64_t count = zip_get_num_entries(opened.get(), 0);
  if (std::cmp_greater(count, limits.MaxEntries)) Fail("there are too many entries");
  std::vector<TZipEntry> entries;
  std::size_t room = limits.MaxBytes;
  // `ReadEntry` throws rather than read more than `room`, so the subtraction cannot go below zero.
  for (zip_int64_t i = 0; i < count; ++i) room -= entries.emplace_back(ReadEntry(opened.get(), i, room)).Bytes.size();
  return entries;
}

std::string WriteZip(std::span<const TZipEntry> entries, int compression_level) {
  if (entries.empty()) return std::string(kEmptyArchive);
  const TSource target = MakeSource({});
  TArchive archive = Open(target, ZIP_TRUNCATE);
  for (const TZipEntry& entry : entries) AddEntry(archive.get(), entry, compression_level);
  // The library reads and compresses the entries only now, so their bytes must still be in place.
  // Success also frees the archive, hence the release below; after a failure `zip_discard` still
  // has to do it.
  if (zip_close(archive.get()) < 0) Fail(zip_strerror(archive.get()));
  std::ignore = archive.release();

  std::string bytes;
  const auto read = [&](char* to, std::size_t size) { return zip_source_read(target.get(), to, size); };
  if (zip_source_open(target.get()) < 0 || !ReadAll(bytes, bytes.max_size(), read)) {
    Fail(zip_error_strerror(zip_source_error(target.get())));
  }
  return bytes;
}

}  // namespace sheetnest

/*
 * Packs a few entries into a zip archive in memory and unpacks them again, then damages the
 * archive or tightens the limits and expects EFileError.
 */
#include "platform/base/zip_archive.h"

#include <gmock/gmock.h>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

// The contents add up to 200,000 + 3 + 0 = 200,003 bytes, on which the limits below rest; the
// explicit length 3 keeps the zero byte inside the second entry.
const std::vector<TZipEntry> kEntries = {
    {"parts.xml", std::string(200'000, 'x')}, {"坡口/1", {"a\0b", 3}}, {"empty", ""}};

MATCHER(SameEntry, "") {
  const auto& [a, b] = arg;
  return a.Name == b.Name && a.Bytes == b.Bytes;
}

TEST(Zip, ReadsBackWhatItWrote) {
  for (const int level : {0, 5})
    EXPECT_THAT(ReadZip(WriteZip(kEntries, level)), testing::Pointwise(SameEntry(), kEntries));
  EXPECT_LT(WriteZip(kEntries, 5).size(), 2000U);
  EXPECT_TRUE(ReadZip(WriteZip({}, 5)).empty());
  EXPECT_THROW(std::ignore = WriteZip(std::vector<TZipEntry>{{"a", "1"}, {"a", "2"}}, 5), EFileError);
}

TEST(Zip, RefusesTruncatedAndAlteredArchives) {
  const std::string good = WriteZip(kEntries, 5);
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_THROW(std::ignore = ReadZip(good.substr(0, size)), EFileError) << size;
  }
  std::string altered = WriteZip(kEntries, 0);
  // Offset 1000 lies among the x bytes of the first entry, so the sizes and the structure stay
  // intact and only the content differs.
  altered[1000] = 'y';
  EXPECT_THROW(std::ignore = ReadZip(altered), EFileError);
}

TEST(Zip, BoundsEntriesAndInflatedBytesWhateverTheHeadersClaim) {
  std::string archive = WriteZip(kEntries, 5);
  EXPECT_NO_THROW(std::ignore = ReadZip(archive, {.MaxEntries = 3, .MaxBytes = 200'003}));
  EXPECT_THROW(std::ignore = ReadZip(archive, {.MaxEntries = 2}), EFileError);
  EXPECT_THROW(std::ignore = ReadZip(archive, {.MaxBytes = 200'002}), EFileError);

  // The first entry's size, in its own header and in the directory.
  for (const std::size_t at : {std::size_t{22}, archive.find("PK\1\2") + 24}) archive.replace(at, 4, "\1\0\0\0", 4);
  // Both headers now claim one byte, yet the data still inflates to 200,000.
  EXPECT_THROW(std::ignore = ReadZip(archive, {.MaxBytes = 1000}), EFileError);
}

}  // namespace
}  // namespace sheetnest

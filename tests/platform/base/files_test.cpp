/*
 * Checks file access against a real temporary folder: saves that fail or are killed, links,
 * permissions, and paths that are not regular files. Errors are expected as EFileError and, in
 * most checks, must name the path. The tests rely on POSIX limits, signals and pipes.
 */
#include "platform/base/files.h"

#include <csignal>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/base/errors.h"
#include "platform/base/scope_guard.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// The system cuts the save off part of the way, and raises a signal that is handled as given.
void SaveBeyondSizeLimit(const std::string& path, void (*on_signal)(int)) {
  rlimit earlier{};
  getrlimit(RLIMIT_FSIZE, &earlier);
  // Only the soft limit is lowered; a lowered hard limit could not be raised again without
  // privileges.
  const rlimit small{4096, earlier.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const auto earlier_handler = std::signal(SIGXFSZ, on_signal);
  // WriteFile is expected to throw here, so the limit and the handler are put back by a guard
  // during unwinding.
  const TScopeExit restore([&] {
    setrlimit(RLIMIT_FSIZE, &earlier);
    std::signal(SIGXFSZ, earlier_handler);
  });
  WriteFile(path, std::string(100'000, 'x'));
}

TEST(FilesDeathTest, AFailedOrKilledSaveLeavesTheEarlierFileWhole) {
  const TTempFolder folder;
  const std::string path = folder.File("job.xml");
  WriteFile(path, "earlier");

  // With the signal ignored, the write beyond 4096 bytes returns an error instead of ending the
  // process.
  EXPECT_THAT([&] { SaveBeyondSizeLimit(path, SIG_IGN); }, ThrowsMessage<EFileError>(HasSubstr(path)));
  // A failed save must also leave no partial file behind.
  EXPECT_THAT(folder.Names(), testing::ElementsAre("job.xml"));
  // The kill happens in a child process, in the middle of the write and with no chance to clean
  // up, so afterwards just the earlier contents are checked.
  EXPECT_EXIT(SaveBeyondSizeLimit(path, [](int) { std::raise(SIGKILL); }), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFile(path), "earlier");
}

TEST(Files, ASaveKeepsLinksAndPermissions) {
  const TTempFolder folder;
  // The length is given because the text contains a zero byte, where a plain literal would end.
  const std::string bytes("a\0\r\nb", 5);
  WriteFile(folder.File("零件"), "earlier");
  fs::permissions(folder.File("零件"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("零件", folder.File("link"));

  // Saving through the link must change its target; replacing the link with a new file would leave
  // the target at "earlier".
  WriteFile(folder.File("link"), bytes);
  EXPECT_EQ(ReadFile(folder.File("零件")), bytes);
  EXPECT_EQ(fs::status(folder.File("零件")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(DeleteFile(folder.File("link")));
  EXPECT_FALSE(DeleteFile(folder.File("link")));
}

TEST(Files, WhatIsNoRegularFileIsRefusedByName) {
  const TTempFolder folder;
  // Opening a pipe that has no writer would normally block, so a missing refusal would show up as
  // a hang.
  mkfifo(folder.File("pipe").c_str(), 0600);
  for (const std::string& path : {folder.File("pipe"), folder.Path(), folder.File("no/such")}) {
    EXPECT_FALSE(FileExists(path));
    EXPECT_THAT([&] { std::ignore = ReadFile(path); }, ThrowsMessage<EFileError>(HasSubstr(path)));
    EXPECT_THAT([&] { WriteFile(path, "x"); }, ThrowsMessage<EFileError>(HasSubstr(path)));
  }
  // System calls stop at the zero byte and would write to a file named "a" instead.
  EXPECT_THROW(WriteFile(folder.File(std::string("a\0.xml", 6)), "x"), EFileError);

  WriteFile(folder.File("huge"), "");
  // Growing the file to 2 GiB by its size avoids writing that many bytes.
  fs::resize_file(folder.File("huge"), std::uintmax_t{2} << 30);
  EXPECT_THROW(std::ignore = ReadFile(folder.File("huge")), EFileError);
}

TEST(Files, AFolderThatCannotBeMadeNamesWhatStandsInTheWay) {
  const TTempFolder folder;
  const std::string file = folder.File("job.xml");
  WriteFile(file, "");
  const std::pair<std::string, std::string> cases[] = {
      {file + "/out/sheets", file + "/out/sheets: cannot create it: \"" + file + "\" is not a folder"},
      {file, file + ": cannot create it: it is not a folder"},
  };
  // The message must name the existing file that blocks the way, not just the folder asked for.
  for (const auto& [path, message] : cases) {
    EXPECT_THAT([&] { ForceDirectories(path); }, ThrowsMessage<EFileError>(testing::StrEq(message)));
  }
  ForceDirectories(folder.File("a/b"));
  EXPECT_THAT(folder.Names(), testing::ElementsAre("a", "job.xml"));
}

TEST(Files, PathsSplitAtEitherSeparator) {
  EXPECT_EQ(ExtractFileName("C:\\jobs/a.b.dxf"), "a.b.dxf");
  EXPECT_EQ(ExtractFilePath("C:\\jobs\\a.dxf"), "C:\\jobs\\");
  EXPECT_EQ(ExtractFileExt("v1.2/part"), "");
  EXPECT_EQ(ChangeFileExt("v1.2/a.b.dxf", ".png"), "v1.2/a.b.png");
  // An empty path stays empty, since a separator added to it would mean the root folder.
  EXPECT_EQ(IncludeTrailingPathDelimiter(ExtractFilePath("a.dxf")), "");
}

}  // namespace
}  // namespace sheetnest

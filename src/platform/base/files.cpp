#include "platform/base/files.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/base/guid.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;
/// Paths stored in jobs come from any system, so both kinds count.
constexpr std::string_view kSeparators = "/\\";

/// One thing done to one file, which words the errors.
struct TFileAction {
  std::string_view Verb;
  const std::string& Path;

  [[noreturn]] void Fail(const std::string& reason) const {
    throw EFileError::About(Path, "cannot " + std::string(Verb) + " it: " + reason);
  }
  /// Passes on the answer of a system call that succeeded.
  template <class Result>
  Result Check(Result result) const {
    if (result < 0) Fail(std::generic_category().message(errno));
    return result;
  }
  /// The system would stop reading the name at a null character, and so reach another file.
  [[nodiscard]] const char* SystemPath() const {
    if (Path.find('\0') != Path.npos) Fail("the name holds a null character");
    return Path.c_str();
  }
};

template <class Call>
ssize_t Uninterrupted(Call call) {
  ssize_t result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

/// What a write to the path replaces: a link stays, and the file that it leads to is replaced.
fs::path WriteTarget(const TFileAction& action) {
  std::error_code error;
  const fs::path resolved = fs::canonical(action.SystemPath(), error);
  return error ? fs::path(action.Path) : resolved;
}

void InheritPermissions(int file, const fs::path& target, const TFileAction& action) {
  struct stat earlier {};
  if (stat(target.c_str(), &earlier) != 0) return;
  if (!S_ISREG(earlier.st_mode)) action.Fail("it is not a regular file");
  // Some file systems keep no permissions; that is no reason to lose the save.
  fchmod(file, earlier.st_mode & kPermissionBits);
}

/// Makes a rename survive a power cut, where the file system can.
void FlushFolder(const fs::path& folder) {
  const int handle = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  fsync(handle);
  close(handle);
}

std::size_t NameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  return separator == path.npos ? 0 : separator + 1;
}

/// The nearest of the folder and the folders around it that is there, when it is no folder and so stands in the way.
std::optional<fs::path> BlockingFileOf(const fs::path& folder) {
  std::error_code error;
  for (fs::path path = folder; !path.empty(); path = path.has_relative_path() ? path.parent_path() : fs::path()) {
    if (!fs::exists(fs::symlink_status(path, error))) continue;
    if (fs::is_directory(path, error)) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return path.find('\0') == path.npos && fs::is_regular_file(path, error);
}

std::string ReadFile(const std::string& path) {
  const TFileAction action{"read", path};
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const int file = action.Check(open(action.SystemPath(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const TScopeExit closer([file] { close(file); });
  struct stat status {};
  action.Check(fstat(file, &status));
  if (!S_ISREG(status.st_mode)) action.Fail("it is not a regular file");
  const auto check_size = [&action](std::size_t size) {
    if (size > kMaxFileSize) action.Fail("it is too large");
  };
  check_size(status.st_size);

  std::string bytes;
  bytes.reserve(status.st_size);
  std::array<char, 1 << 16> buffer;
  while (const ssize_t count = action.Check(Uninterrupted([&] { return read(file, buffer.data(), buffer.size()); }))) {
    check_size(bytes.size() + count);
    bytes.append(buffer.data(), count);
  }
  return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const TFileAction action{"write", path};
  const fs::path target = WriteTarget(action);
  const fs::path draft = target.parent_path() / ("." + GUIDToString(CreateGUID()) + ".tmp");
  const int file = action.Check(open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
  const TScopeExit cleanup([&] {
    close(file);
    unlink(draft.c_str());
  });
  InheritPermissions(file, target, action);
  while (!bytes.empty()) {
    bytes.remove_prefix(action.Check(Uninterrupted([&] { return write(file, bytes.data(), bytes.size()); })));
  }
  action.Check(Uninterrupted([file] { return fsync(file); }));
  action.Check(rename(draft.c_str(), target.c_str()));
  FlushFolder(target.parent_path());
}

bool DeleteFile(const std::string& path) {
  const TFileAction action{"delete", path};
  const int result = unlink(action.SystemPath());
  if (result < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  action.Check(result);
  return true;
}

void RenameFile(const std::string& from, const std::string& to) {
  const std::string verb = "rename \"" + from + "\" to";
  const TFileAction action{verb, to};
  action.Check(rename(TFileAction{"rename", from}.SystemPath(), action.SystemPath()));
}

void ForceDirectories(const std::string& folder) {
  if (folder.empty()) return;
  const TFileAction action{"create", folder};
  std::error_code error;
  fs::create_directories(action.SystemPath(), error);
  if (!error) return;
  // The system does not say which of the names on the way is a file.
  if (const std::optional<fs::path> file = BlockingFileOf(folder)) {
    action.Fail(file->string() == folder ? "it is not a folder" : "\"" + file->string() + "\" is not a folder");
  }
  action.Fail(error.message());
}

std::chrono::system_clock::time_point GetFileTime(const std::string& path) {
  const TFileAction action{"read the time of", path};
  struct stat status {};
  action.Check(stat(action.SystemPath(), &status));
  return std::chrono::system_clock::from_time_t(status.st_mtime);
}

std::string GetProgramPath() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) throw EFileError("Cannot find the program's file: " + error.message());
  return program.string();
}

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ExtractFileExt(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == path.npos || dot < NameStart(path) ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  path.remove_suffix(ExtractFileExt(path).size());
  return std::string(path).append(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view folder) {
  // The empty text is the current folder; a separator would turn it into the root.
  return std::string(folder).append(folder.empty() || folder.ends_with('/') ? "" : "/");
}

}  // namespace sheetnest

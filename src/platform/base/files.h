#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sheetnest {

// Paths are UTF-8 texts. Every failure is an `EFileError` that names the file.

[[nodiscard]] bool FileExists(const std::string& path);
/// The bytes of a regular file; one too large to be a job's is refused.
[[nodiscard]] std::string ReadFile(const std::string& path);
/// Writes beside the target, flushes and renames, so the target is always either the old file or the new one.
void WriteFile(const std::string& path, std::string_view bytes);
/// False when there was no such file.
bool DeleteFile(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);
void ForceDirectories(const std::string& folder);
[[nodiscard]] std::chrono::system_clock::time_point GetFileTime(const std::string& path);
[[nodiscard]] std::string GetProgramPath();

[[nodiscard]] std::string ExtractFileName(std::string_view path);
/// Up to and with the last separator; empty when there is none.
[[nodiscard]] std::string ExtractFilePath(std::string_view path);
/// With its dot; empty when there is none.
[[nodiscard]] std::string ExtractFileExt(std::string_view path);
[[nodiscard]] std::string ChangeFileExt(std::string_view path, std::string_view extension);
[[nodiscard]] std::string IncludeTrailingPathDelimiter(std::string_view folder);

}  // namespace sheetnest

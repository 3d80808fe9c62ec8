#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace sheetnest {

/// The base of every error that the libraries raise. The text is meant for the user.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A bad index, a duplicate key or a key that is not there.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};

/// A file or a text that cannot be read or written, or that holds what no sound writer produces.
class EFileError : public Exception {
 public:
  using Exception::Exception;

  /// The one form of a message about a named file: "FILE: what is wrong". A reason that begins a sentence loses its
  /// capital; one that begins with a name such as "DXF" keeps it.
  [[nodiscard]] static EFileError About(const std::string& file, std::string_view reason) {
    std::string text = file + ": " + std::string(reason);
    const std::size_t first = file.size() + 2;
    const auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (text.size() > first + 1 && is_upper(text[first]) && !is_upper(text[first + 1])) text[first] += 'a' - 'A';
    return EFileError(text);
  }
};

class EGraphics : public Exception {
 public:
  using Exception::Exception;
};

class ENesting : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace sheetnest

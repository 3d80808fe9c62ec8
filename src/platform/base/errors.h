#pragma once

#include <stdexcept>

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

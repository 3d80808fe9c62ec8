#pragma once

#include <string>
#include <string_view>

namespace sheetnest {

// The texts that the package shows, logs and raises. Read one at the moment it is needed, since a change of locale
// replaces it in place, and fill its placeholders with `Format`.

#define NAMED(name) extern std::string name;
#define WORDED(name, text) NAMED(name)
#define KEYED(name, key, text) NAMED(name)
#define FIXED(name, text) NAMED(name)
#include "model/messages.def"
#undef NAMED
#undef WORDED
#undef KEYED
#undef FIXED

inline constexpr std::string_view kMessageSection = "NestStrings";

/// Has the messages follow the host's locale from now on. A further call does nothing.
void RegisterMessageLocale();

}  // namespace sheetnest

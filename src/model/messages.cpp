/*
 * Expands one list of messages twice: first into string variables holding their built-in texts,
 * then into a table that pairs a variable with its locale key. A locale load writes through that
 * table, so texts declared `FIXED`, which get no row, keep their built-in wording.
 */
#include "model/messages.h"

#include <mutex>

#include "platform/host/application.h"
#include "platform/host/locale_resource.h"

namespace sheetnest {

#define NAMED(name) WORDED(name, #name)
#define WORDED(name, text) std::string name = text;
#define KEYED(name, key, text) WORDED(name, text)
#define FIXED(name, text) WORDED(name, text)
#include "model/messages.def"
#undef NAMED
#undef WORDED
#undef KEYED
#undef FIXED

namespace {

struct TLocalisedMessage {
  std::string* Text;
  const char* Key;
};

constexpr TLocalisedMessage kLocalisedMessages[] = {
#define NAMED(name) {&(name), #name},
#define WORDED(name, text) NAMED(name)
#define KEYED(name, key, text) {&(name), key},
#define FIXED(name, text)
#include "model/messages.def"
};

void LoadLocale() {
  const auto locale = AppSys().Locale();
  // Without an enabled locale the texts keep what they last held.
  if (!locale || !locale->Enabled()) return;
  for (const auto& [text, key] : kLocalisedMessages) locale->ReadStr(kMessageSection, key, *text);
}

}  // namespace

void RegisterMessageLocale() {
  static std::once_flag once;
  std::call_once(once, [] { AppSys().RegisterLocaleProc(LoadLocale); });
}

}  // namespace sheetnest

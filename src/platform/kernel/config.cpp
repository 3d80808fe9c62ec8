/*
 * Answers settings by name and keeps the lasting view messages, both held in one configuration
 * object that is created on first use. A reader passes the value to get when a key has none.
 */
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

template <class T, class Values>
T ValueOr(const Values& values, std::string_view key, T absent) {
  const auto found = values.find(key);
  // A value of the other type counts as absent: after SetBool("a", true), GetDouble("a", 5)
  // answers 5.
  const T* value = found == values.end() ? nullptr : std::get_if<T>(&found->second);
  return value ? *value : absent;
}

}  // namespace

bool TXmlSubConfig::GetBool(std::string_view key, bool absent) const { return ValueOr(FValues, key, absent); }

double TXmlSubConfig::GetDouble(std::string_view key, double absent) const { return ValueOr(FValues, key, absent); }

void TXmlSubConfig::SetBool(const std::string& key, bool value) { FValues[key] = value; }

void TXmlSubConfig::SetDouble(const std::string& key, double value) { FValues[key] = value; }

int TCADViewMsgs::AddMsg(TMsg message) {
  FMessages.emplace(++FLastHandle, std::move(message));
  return FLastHandle;
}

void TCADViewMsgs::DeleteMsg(int handle) { FMessages.erase(handle); }

TCADConfig& CADConfig() {
  static TCADConfig config;
  return config;
}

}  // namespace sheetnest

/*
 * Holds the process-wide object through which the host and the package exchange services,
 * creators, procedures, parameters and handlers. Its methods pass through to a private state,
 * whose slots and registries lock just long enough to swap a value in or copy one out. Callbacks
 * are then run from the copy, on the caller's thread and with no lock held. The constructor
 * supplies a version and two creators, which later calls may replace.
 */
#include "platform/host/application.h"

#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/host/http_client.h"
#include "platform/host/multipart_form.h"
#include "platform/host/unit_config.h"

namespace sheetnest {
namespace {

// Both holders hand out copies and let a replaced value die outside the lock, so that a service, a handler or a
// destructor may call the application object again.

template <class T>
class TSlot {
 public:
  // After the swap the old value sits in the parameter, which is destroyed later than the local
  // lock.
  void Set(T value) {
    const std::lock_guard lock(FMutex);
    std::swap(FValue, value);
  }
  [[nodiscard]] T Get() const {
    const std::lock_guard lock(FMutex);
    return FValue;
  }

 private:
  mutable std::mutex FMutex;
  T FValue;
};

/// Names match in any letter case. An unknown one holds the empty value.
template <class T>
class TRegistry {
 public:
  void Set(std::string_view name, T value) {
    const std::lock_guard lock(FMutex);
    // Withdrawing a name stores an empty value and leaves the key in the map; `Get` answers the
    // same as for a name never set.
    std::swap(FValues[UpperCase(name)], value);
  }
  [[nodiscard]] T Get(std::string_view name) const {
    const std::lock_guard lock(FMutex);
    const auto found = FValues.find(UpperCase(name));
    return found == FValues.end() ? T() : found->second;
  }

 private:
  mutable std::mutex FMutex;
  std::map<std::string, T> FValues;
};

// A version text "1.4.2" would become {1, 4, 2}. A part that is not a number counts as 0, so the
// parts after it keep their places.
TAppVersion LibraryVersion() {
  TAppVersion version;
  for (const std::string& number : SplitLines(ReplaceAll(SHEETNEST_VERSION, ".", "\n"))) {
    version.Numbers.push_back(TryStrToInt(number).value_or(0));
  }
  return version;
}

}  // namespace

std::string TAppVersion::ToString(std::string_view separator) const {
  return fmt::to_string(fmt::join(Numbers, separator));
}

// Members are destroyed in reverse order, so the services go first, while the other registries
// still exist.
struct TAppSystem::TState {
  TUnitConfig Units;
  TSlot<TAppVersion> Version;
  TRegistry<TCreator> Creators;
  TRegistry<THostProc> Procs;
  TRegistry<TVariant> Params;
  TSlot<TMsgHandler> MsgHandler;
  TSlot<TMessageBoxHandler> MessageBoxHandler;
  TSlot<std::function<void()>> ProcessMessagesHandler;
  TSlot<std::shared_ptr<const TKvLocaleResource>> Locale;
  std::mutex LocaleProcsMutex;
  std::vector<std::function<void()>> LocaleProcs;
  TRegistry<std::shared_ptr<IInterface>> Services;
};

// Runs inside the first call of `AppSys`, so nothing here may call `AppSys` again: the static
// object is still being built.
TAppSystem::TAppSystem() : FState(std::make_unique<TState>()) {
  SetVersion(LibraryVersion());
  RegisterCreator(IHttpClient::kCreatorName, NewMsHttpClient);
  RegisterCreator(IMultiPartFormData::kCreatorName, NewMultiPartFormData);
}

// Defaulted here because `unique_ptr` needs the complete `TState` to delete it, and the header
// only declares it.
TAppSystem::~TAppSystem() = default;

void TAppSystem::RegisterService(std::string_view guid, std::shared_ptr<IInterface> service) {
  FState->Services.Set(guid, std::move(service));
}

std::shared_ptr<IInterface> TAppSystem::FindService(std::string_view guid) const { return FState->Services.Get(guid); }

void TAppSystem::RegisterCreator(std::string_view name, TCreator creator) {
  FState->Creators.Set(name, std::move(creator));
}

std::shared_ptr<IInterface> TAppSystem::CreateNamedObject(std::string_view name) const {
  const TCreator creator = FState->Creators.Get(name);
  return creator ? creator() : nullptr;
}

void TAppSystem::RegisterProc(std::string_view name, THostProc proc) { FState->Procs.Set(name, std::move(proc)); }

TVariant TAppSystem::CallProc(std::string_view name, const TVariant& argument) const {
  const THostProc proc = FState->Procs.Get(name);
  // A caller cannot tell a missing procedure from one that returned an empty variant.
  return proc ? proc(argument) : TVariant();
}

void TAppSystem::SetParam(std::string_view name, TVariant value) { FState->Params.Set(name, std::move(value)); }

TVariant TAppSystem::GetParam(std::string_view name) const { return FState->Params.Get(name); }

void TAppSystem::SetMsgHandler(TMsgHandler handler) { FState->MsgHandler.Set(std::move(handler)); }

void TAppSystem::ShowMsg(const std::string& text, int kind) const {
  if (const auto handler = FState->MsgHandler.Get()) handler(text, kind);
}

void TAppSystem::SetMessageBoxHandler(TMessageBoxHandler handler) { FState->MessageBoxHandler.Set(std::move(handler)); }

void TAppSystem::MessageBox(const std::string& text, const std::string& caption, int style) const {
  if (const auto handler = FState->MessageBoxHandler.Get()) handler(text, caption, style);
}

void TAppSystem::SetProcessMessagesHandler(std::function<void()> handler) {
  FState->ProcessMessagesHandler.Set(std::move(handler));
}

void TAppSystem::ProcessMessages() const {
  if (const auto handler = FState->ProcessMessagesHandler.Get()) handler();
}

void TAppSystem::RegisterLocaleProc(std::function<void()> proc) {
  {
    // The procedure is listed before the locale is checked. In the other order, a locale set by
    // another thread in between would be missed; in this order the procedure may at worst run
    // twice. Nothing removes an entry, so whatever it refers to must last as long as calls can
    // come.
    const std::lock_guard lock(FState->LocaleProcsMutex);
    FState->LocaleProcs.push_back(proc);
  }
  if (Locale()) proc();
}

void TAppSystem::SetLocale(std::shared_ptr<const TKvLocaleResource> locale) {
  // The locale is stored before the list is copied, so that procedures read the new one and
  // `RegisterLocaleProc` can rely on this order. They run for a null locale too.
  FState->Locale.Set(std::move(locale));
  std::unique_lock lock(FState->LocaleProcsMutex);
  // Working on a copy without the lock lets a procedure register another one, which does not join
  // this round.
  const auto procs = FState->LocaleProcs;
  lock.unlock();
  for (const auto& proc : procs) proc();
}

std::shared_ptr<const TKvLocaleResource> TAppSystem::Locale() const { return FState->Locale.Get(); }

// Unlike the slots, this hands out the one shared object and not a copy, so changes through the
// reference reach every caller.
TUnitConfig& TAppSystem::GetUnitConfig() { return FState->Units; }

TAppVersion TAppSystem::GetVersion() const { return FState->Version.Get(); }

void TAppSystem::SetVersion(TAppVersion version) { FState->Version.Set(std::move(version)); }

TAppSystem& AppSys() {
  // Built on first use, so it is ready even for code that runs during static initialisation; the
  // language makes concurrent first calls wait.
  static TAppSystem application;
  return application;
}

// The line is dropped when no such procedure is registered, and any result is ignored.
void CmdLogln(const std::string& line) { AppSys().CallProc("CmdLogln", line); }

}  // namespace sheetnest

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/guid.h"

namespace sheetnest {

class TKvLocaleResource;
class TUnitConfig;

/// The base of whatever is found through the application object. A service interface derives from it virtually and
/// names its identity: `static constexpr std::string_view kGuid = "{...}";`.
class IInterface {
 public:
  virtual ~IInterface() = default;
};

using TVariant = std::variant<std::monostate, bool, int, double, std::string, std::vector<std::string>>;

struct TAppVersion {
  std::vector<int> Numbers;

  [[nodiscard]] std::string ToString(std::string_view separator) const;
};

/// Where the host and the package find each other. Its registries may be used from any thread.
class TAppSystem {
 public:
  using TCreator = std::function<std::shared_ptr<IInterface>()>;
  using THostProc = std::function<TVariant(const TVariant& argument)>;
  using TMsgHandler = std::function<void(const std::string& text, int kind)>;
  using TMessageBoxHandler = std::function<void(const std::string& text, const std::string& caption, int style)>;

  TAppSystem();
  ~TAppSystem();

  /// Replaces the service of that identity; null withdraws it.
  void RegisterService(std::string_view guid, std::shared_ptr<IInterface> service);
  [[nodiscard]] std::shared_ptr<IInterface> FindService(std::string_view guid) const;
  template <class Interface>
  void RegisterService(std::type_identity_t<std::shared_ptr<Interface>> service) {
    RegisterService(Interface::kGuid, std::move(service));
  }
  /// The service, or null when nobody offers it.
  template <class Interface>
  [[nodiscard]] std::shared_ptr<Interface> Supports() const {
    return std::dynamic_pointer_cast<Interface>(FindService(Interface::kGuid));
  }

  /// An empty creator withdraws the name.
  void RegisterCreator(std::string_view name, TCreator creator);
  /// What the creator of that name makes; null without one.
  [[nodiscard]] std::shared_ptr<IInterface> CreateNamedObject(std::string_view name) const;

  void RegisterProc(std::string_view name, THostProc proc);
  /// Answers nothing (`std::monostate`) when the host has no such procedure.
  TVariant CallProc(std::string_view name, const TVariant& argument = {}) const;

  void SetParam(std::string_view name, TVariant value);
  [[nodiscard]] TVariant GetParam(std::string_view name) const;

  // Messages go nowhere until the host sets a handler.
  void SetMsgHandler(TMsgHandler handler);
  void ShowMsg(const std::string& text, int kind = 0) const;
  void SetMessageBoxHandler(TMessageBoxHandler handler);
  void MessageBox(const std::string& text, const std::string& caption, int style) const;
  void SetProcessMessagesHandler(std::function<void()> handler);
  /// Lets the host handle its pending events during a long wait.
  void ProcessMessages() const;

  /// The procedure runs whenever a locale is set, and at once when one is set already.
  void RegisterLocaleProc(std::function<void()> proc);
  void SetLocale(std::shared_ptr<const TKvLocaleResource> locale);
  [[nodiscard]] std::shared_ptr<const TKvLocaleResource> Locale() const;

  [[nodiscard]] TUnitConfig& GetUnitConfig();
  /// The host's version; the library's own until the host sets one.
  [[nodiscard]] TAppVersion GetVersion() const;
  void SetVersion(TAppVersion version);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

[[nodiscard]] TAppSystem& AppSys();

/// Writes a line to the host's command log, through its procedure "CmdLogln".
void CmdLogln(const std::string& line);

}  // namespace sheetnest

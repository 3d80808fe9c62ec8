#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace sheetnest {

/// Runs an action when the scope ends. The action may throw; when another exception is already leaving the scope,
/// that earlier one is the one the caller sees.
template <class Action>
class [[nodiscard]] TScopeExit {
 public:
  explicit TScopeExit(Action action) : FAction(std::move(action)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  ~TScopeExit() noexcept(false) {
    const bool unwinding = std::uncaught_exceptions() > FExceptions;
    try {
      FAction();
    } catch (...) {
      if (!unwinding) throw;
    }
  }

 private:
  Action FAction;
  int FExceptions = std::uncaught_exceptions();
};

/// Gives a variable another value until the scope ends.
template <class T>
class [[nodiscard]] TScopedValue {
 public:
  TScopedValue(T& variable, std::type_identity_t<T> value)
      : FVariable(variable), FSaved(std::exchange(variable, std::move(value))) {}
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;
  ~TScopedValue() { FVariable = std::move(FSaved); }

 private:
  T& FVariable;
  T FSaved;
};

/// Brackets a scope with the target's `BeginUpdate` and `EndUpdate`. A null target is allowed.
template <class T>
[[nodiscard]] auto UpdateScope(T* target) {
  if (target) target->BeginUpdate();
  return TScopeExit([target] {
    if (target) target->EndUpdate();
  });
}

}  // namespace sheetnest

#pragma once

#include <functional>
#include <string>

#include "platform/kernel/document.h"

namespace sheetnest {

/// What the package needs of a host's drawing window.
class TCADView {
 public:
  virtual ~TCADView() = default;

  [[nodiscard]] virtual TCADDocument* GetDocument() const = 0;
  /// An empty text closes the display.
  virtual void ShowProgress(const std::string& text, int total, int step) = 0;
  /// A line over the middle of the view, until it is drawn again.
  virtual void DrawText(const std::string& text, int font_size, TColor color, TColor background) = 0;

  /// What the view runs when its document changes.
  TWyxNotifyEvent OnNotify;
};

}  // namespace sheetnest

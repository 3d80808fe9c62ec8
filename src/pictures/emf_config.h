#pragma once

#include <string>
#include <string_view>

#include "containers/ordered_map.h"
#include "platform/base/json.h"
#include "platform/drawing/surface.h"

namespace sheetnest {

/// The drawing options of a metafile picture.
class TEmfFileConfig {
 public:
  bool Fill = false;  ///< Fill every shape in `LineColor`.
  int LineWidth = 1;
  TColor LineColor = clBlack;
  bool AutoText = true;  ///< No text is put in the middle of the parts.
  int TextSize = 12;     ///< The largest height that is tried for such a text.
  TColor TextColor = clBlack;
  bool InnerText = false;  ///< Draw the parts' own texts whatever "PDFWithoutPartText" says.
  int DrawPartHandle = 0;  ///< Above 0, the one shape to fill; the parts' own texts are then hidden.
  bool Rotated = false;    ///< The texts in the middle of the parts read upward.

  /// A key that is missing sets its option to 0 or false; texts that are stored already stay. Null changes nothing.
  /// Throws as `GetColor`, after the options before that colour have been set.
  void LoadFromJson(const TJson& json);
  /// One member for each field.
  [[nodiscard]] TJson ToJson() const;
  /// The text for the part with that UUID; empty when there is none.
  [[nodiscard]] std::string GetStr(const std::string& key) const;

  /// The colour of a text "RRGGBB"; black for a text of another length. Throws for six that are not all hexadecimal.
  [[nodiscard]] static TColor GetColor(std::string_view text);

 private:
  TOrderedMap<std::string, std::string> FTextDir;
};

}  // namespace sheetnest

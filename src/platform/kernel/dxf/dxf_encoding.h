#pragma once

#include <string>
#include <string_view>

namespace sheetnest::dxf {

/// How the texts of one file are stored.
class TEncoding {
 public:
  void SetVersion(std::string_view version);
  void SetCodePage(std::string_view name);
  /// As UTF-8, with the escapes for single characters resolved.
  [[nodiscard]] std::string Decode(std::string_view raw) const;

 private:
  static constexpr int kWestern = 1252;

  int FCodePage = kWestern;
  bool FUnicode = false;
};

/// One line of ASCII that `Decode` turns back into the text.
[[nodiscard]] std::string EncodeText(std::string_view text);

/// The decoded value of a TEXT without its switches, and with its symbols as characters.
[[nodiscard]] std::string PlainText(std::string_view text);
/// The decoded value of an MTEXT without its formatting; paragraphs end in line feeds.
[[nodiscard]] std::string PlainMText(std::string_view text);

}  // namespace sheetnest::dxf

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sheetnest {

class TCADDocument;
class TWyxNestPart;
class TWyxText;

/// Reads a part's name, amount, material and thickness from texts such as "QTY: 3" inside its outline. The labels are
/// those of `CADConfig().PartText`. Positions in a line count characters, from 1.
class TPartTextParser {
 public:
  static constexpr std::string_view kName = "Name";
  static constexpr std::string_view kAmount = "Amount";
  static constexpr std::string_view kMaterial = "Material";
  static constexpr std::string_view kThickness = "Thickness";
  using TValues = std::map<std::string, std::string, std::less<>>;

  /// Where a label stands in a line, with its separator.
  struct TLabelMatch {
    int Position = 0;  ///< 0 when the line does not hold it.
    int Length = 0;
  };

  /// Applies the texts of the document's model that lie inside the part.
  static void ParseTextAsPartAttr(TWyxNestPart& part, const TCADDocument& document, bool with_material);
  /// The same for a caller that has narrowed down the texts which may lie inside; they are read in the given order.
  static void ParseTextAsPartAttr(TWyxNestPart& part, const std::vector<TWyxText*>& texts, bool with_material);
  /// Whether the text's anchor lies inside the part's outer contour.
  [[nodiscard]] static bool IsTextInPart(const TWyxText& text, const TWyxNestPart& part);
  /// The same question, made ready for many texts.
  [[nodiscard]] static std::function<bool(const TWyxText&)> TextInPartTest(const TWyxNestPart& part);

  /// Each key is read from the first line that holds its label.
  [[nodiscard]] static TValues ParseText(const std::vector<std::string>& lines, bool with_material);
  [[nodiscard]] static TLabelMatch Match(std::string_view line, std::string_view label);
  [[nodiscard]] static bool EndWithSep(std::string_view label);
  /// The last position of the value that begins at `from`: it ends before the next label.
  [[nodiscard]] static int GetNextIdentifierIdx(std::string_view line, int from,
                                                const std::vector<TLabelMatch>& matches);

  // Both positions belong to the value. A number that cannot be read, or is too long to hold, is 0.
  [[nodiscard]] static std::string ParseString(std::string_view line, int from, int to);
  [[nodiscard]] static int ParseCardinal(std::string_view line, int from, int to);
  [[nodiscard]] static double ParseFloat(std::string_view line, int from, int to);
};

}  // namespace sheetnest

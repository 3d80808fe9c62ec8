/*
 * Finds labels in lines of text, cuts out the value behind each and sets it on a part. Only texts
 * whose anchor lies inside the closed outer contour are split into lines. `ParseText` then
 * collects at most one value for each key, as a string, and the caller turns these into name,
 * amount and base info. The positions passed from `Match` to the value readers count characters,
 * not bytes, so UTF-8 is decoded before anything is counted or cut.
 */
#include "definition/part_text_parser.h"

#include <algorithm>

#include "definition/quoted_split.h"
#include "model/document/info_records.h"
#include "model/parts/nest_part.h"
#include "platform/algorithms/indexed_loop.h"
#include "platform/base/text.h"
#include "platform/host/number_format.h"
#include "platform/host/unit_config.h"
#include "platform/kernel/config.h"
#include "platform/kernel/document.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

constexpr std::string_view kWideColon = "：";
constexpr std::string_view kWideComma = "，";
constexpr std::string_view kDigits = "0123456789";
/// What the host's "AddTexture" answers when it does not take the material.
constexpr int kTextureRefused = 1;

struct TKey {
  std::string_view Name;
  std::string Label;
};

// A key without a label must go: `Match` would search for the bare separators and take whatever
// follows the first colon of a line.
std::vector<TKey> KeysInUse(bool with_material) {
  const TPartTextConfig& config = CADConfig().PartText;
  std::vector<TKey> keys{{TPartTextParser::kName, config.NameLabel}, {TPartTextParser::kAmount, config.AmountLabel}};
  if (with_material) {
    keys.push_back({TPartTextParser::kMaterial, config.MaterialLabel});
    keys.push_back({TPartTextParser::kThickness, config.ThicknessLabel});
  }
  std::erase_if(keys, [](const TKey& key) { return key.Label.empty(); });
  return keys;
}

int CharacterCount(std::string_view text) { return static_cast<int>(DecodeUtf8(text).size()); }

/// Empty when there is nothing to keep.
std::string ReadValue(std::string_view key, std::string_view line, int from, int to) {
  // An amount is at least 1, so "QTY: none" gives "1". Only name and material can come out empty
  // and be dropped by the caller.
  if (key == TPartTextParser::kAmount)
    return std::to_string(std::max(TPartTextParser::ParseCardinal(line, from, to), 1));
  if (key == TPartTextParser::kThickness) return FloatToStr(TPartTextParser::ParseFloat(line, from, to));
  return TPartTextParser::ParseString(line, from, to);
}

// With a comma as the separator, "1,200" becomes "1200", and the wide comma is removed as well.
// With another separator, commas stay for `ParseFloat` to judge.
std::string WithoutGrouping(const std::string& number) {
  const std::string& separator = NumberFormat().ThousandSeparator;
  if (separator.empty()) return number;
  return ReplaceAll(separator == "," ? ReplaceAll(number, kWideComma, "") : number, separator, "");
}

std::string_view LeadingDigits(std::string_view text) { return text.substr(0, text.find_first_not_of(kDigits)); }

/// The host's spelling of the material; empty when the host neither knows nor takes it.
std::string ResolveMaterial(const std::string& material) {
  const TVariant known = AppSys().CallProc("LoadTextures");
  if (const auto* names = std::get_if<std::vector<std::string>>(&known)) {
    const auto found = std::ranges::find_if(*names, [&](const std::string& name) { return SameText(name, material); });
    if (found != names->end()) return *found;
  }
  // Only the one refusing answer drops the material; after any other it is kept as the text spells
  // it.
  return AppSys().CallProc("AddTexture", material) == TVariant(kTextureRefused) ? std::string() : material;
}

// Runs even when no text gave a material or thickness, and then adds an empty material and a
// thickness of 0. The text's thickness is in the local unit, the stored one is metric.
void AttachBaseInfo(TWyxNestPart& part, const TPartTextParser::TValues& values) {
  const auto material = values.find(TPartTextParser::kMaterial);
  const auto thickness = values.find(TPartTextParser::kThickness);
  const double local_thickness = thickness == values.end() ? 0 : TryStrToFloat(thickness->second).value_or(0);
  const TCADDocument* document = part.GetDocument();
  part.GetOrAttachInfo<TNestBaseInfo>().AddBaseInfo(material == values.end() ? "" : ResolveMaterial(material->second),
                                                    document ? document->GetActiveTechParam().GasValue : "",
                                                    AppSys().GetUnitConfig().LocalToMetric(local_thickness));
}

}  // namespace

void TPartTextParser::ParseTextAsPartAttr(TWyxNestPart& part, const TCADDocument& document, bool with_material) {
  ParseTextAsPartAttr(part, document.GetActiveModel().GetShapes().Live<TWyxText>(), with_material);
}

void TPartTextParser::ParseTextAsPartAttr(TWyxNestPart& part, const std::vector<TWyxText*>& texts, bool with_material) {
  std::vector<std::string> lines;
  const auto is_in_part = TextInPartTest(part);
  for (const TWyxText* text : texts) {
    if (!is_in_part(*text)) continue;
    // Wide colons become plain ones here, and `Match` does the same at the end of a label, so
    // either spelling in a text meets either one in the settings.
    std::ranges::move(SplitOutsideQuotes(ReplaceAll(text->GetValidText(), kWideColon, ":"), "\r\n"),
                      std::back_inserter(lines));
  }
  const TValues values = ParseText(lines, with_material);
  // A name or amount that no text gives leaves the part's own untouched.
  if (const auto name = values.find(kName); name != values.end()) part.SetName(name->second);
  if (const auto amount = values.find(kAmount); amount != values.end())
    part.SetAmount(TryStrToInt(amount->second).value_or(1));
  if (with_material) AttachBaseInfo(part, values);
}

bool TPartTextParser::IsTextInPart(const TWyxText& text, const TWyxNestPart& part) {
  return TextInPartTest(part)(text);
}

std::function<bool(const TWyxText&)> TPartTextParser::TextInPartTest(const TWyxNestPart& part) {
  const TWyxCurve* outline = part.GetOuterContour();
  const TLABPolyline no_loop;
  // An open or missing outline is replaced by an empty loop. The loop is built once, when the test
  // is made, so asking about many texts does not build it again.
  return [loop = TIndexedLoop(outline && outline->GetIsClosed() ? outline->GetPath() : no_loop)](const TWyxText& text) {
    return loop.RelationWithPoint(text.GetPathStart()) == TPointRelation::Inside;
  };
}

TPartTextParser::TValues TPartTextParser::ParseText(const std::vector<std::string>& lines, bool with_material) {
  TValues values;
  std::vector<TKey> keys = KeysInUse(with_material);
  for (const std::string& line : lines) {
    // All labels are matched before any value is read, because a value ends where the next label
    // begins. In "NAME: A QTY: 3", with the labels NAME and QTY, these stand at 1 and 9 with
    // lengths 5 and 4. The name is read from 6 to 8 and trimmed to "A", the amount from 13 to 14.
    std::vector<TLabelMatch> matches;
    for (const TKey& key : keys) matches.push_back(Match(line, key.Label));
    // Backwards, so that erasing a key does not shift those still to be visited, and `matches[i]`
    // keeps belonging to `keys[i]`.
    for (auto i = std::ssize(keys) - 1; i >= 0; --i) {
      if (matches[i].Position == 0) continue;
      const int from = matches[i].Position + matches[i].Length;
      if (from <= CharacterCount(line)) {
        std::string value = ReadValue(keys[i].Name, line, from, GetNextIdentifierIdx(line, from, matches));
        if (!value.empty()) values.emplace(keys[i].Name, std::move(value));
      }
      // The key is done even if nothing follows its label; later lines are not searched for it.
      keys.erase(keys.begin() + i);
    }
  }
  return values;
}

TPartTextParser::TLabelMatch TPartTextParser::Match(std::string_view line, std::string_view label) {
  // A label without a separator is tried with each in turn, the colon first and the space last.
  // The length returned then includes the separator, so the value begins right after it.
  if (!EndWithSep(label)) {
    TLabelMatch match;
    for (const char separator : {':', '=', ' '}) {
      if (match.Position == 0) match = Match(line, std::string(label) + separator);
    }
    return match;
  }
  std::string wanted = UpperCase(label);
  if (wanted.ends_with(kWideColon)) wanted.replace(wanted.size() - kWideColon.size(), kWideColon.size(), ":");
  // The offset found in the upper-case copy is used to cut the original line, so both must have
  // the same number of bytes before the label. The wide colon and the plain one each count as one
  // character, which keeps the length right after the exchange above.
  const std::size_t found = UpperCase(line).find(wanted);
  return {found == std::string::npos ? 0 : CharacterCount(line.substr(0, found)) + 1, CharacterCount(label)};
}

bool TPartTextParser::EndWithSep(std::string_view label) {
  return label.ends_with(':') || label.ends_with(kWideColon) || label.ends_with('=') || label.ends_with(' ');
}

int TPartTextParser::GetNextIdentifierIdx(std::string_view line, int from, const std::vector<TLabelMatch>& matches) {
  int last = CharacterCount(line);
  for (const TLabelMatch& match : matches) {
    // Labels before `from`, and those not found, which stand at 0, do not limit the value. A label
    // right at `from` gives `from - 1`, which `ParseString` reads as empty.
    if (match.Position >= from) last = std::min(last, match.Position - 1);
  }
  return last;
}

std::string TPartTextParser::ParseString(std::string_view line, int from, int to) {
  const std::u32string characters = DecodeUtf8(line);
  from = std::max(from, 1);
  // `substr` would throw for a start beyond the end, and a start below 1 would wrap around. A `to`
  // past the end needs no check, as `substr` stops there.
  if (from > to || from > std::ssize(characters)) return {};
  return Trim(EncodeUtf8(characters.substr(from - 1, to - from + 1)));
}

int TPartTextParser::ParseCardinal(std::string_view line, int from, int to) {
  // Digits count only from the start: "12 pcs" gives 12, "-5" gives 0.
  return TryStrToInt(LeadingDigits(WithoutGrouping(ParseString(line, from, to)))).value_or(0);
}

double TPartTextParser::ParseFloat(std::string_view line, int from, int to) {
  const std::string& point = NumberFormat().DecimalSeparator;
  std::string number = WithoutGrouping(ParseString(line, from, to));
  if (point == ",") number = ReplaceAll(number, kWideComma, ",");
  const std::string_view whole = LeadingDigits(number);
  const std::string_view rest = std::string_view(number).substr(whole.size());
  const std::string_view fraction = rest.starts_with(point) ? LeadingDigits(rest.substr(point.size())) : "";
  // The number is put together anew with a plain point and padded with zeros, so a missing side
  // still reads. With a decimal comma, "2,5 mm" becomes "02.50" and gives 2.5; text without
  // leading digits becomes "0.0".
  return TryStrToFloat(std::string("0").append(whole).append(".").append(fraction).append("0")).value_or(0);
}

}  // namespace sheetnest

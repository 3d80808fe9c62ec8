/*
 * Splits the text of an ASCII DXF file into groups of a code and a value, and those into records.
 * SplitGroups refuses the binary formats and pairs the lines; SplitRecords cuts the groups at each
 * type. The values are not copied: records view the groups and groups view the bytes, so both must
 * outlive the records. Numbers are converted when a getter asks for them, which means a bad value
 * throws at its first use and not while splitting.
 */
#include "platform/kernel/dxf/dxf_record.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/base/errors.h"
#include "platform/base/text.h"

namespace sheetnest::dxf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What follows this code repeats the codes of its record with other meanings.
constexpr int kEmbeddedObject = 101;

void RefuseBinaryFormats(std::string_view bytes) {
  constexpr std::size_t kSignatureLength = 22;
  if (bytes.substr(0, kSignatureLength).find("Binary DXF") != std::string_view::npos) {
    throw EFileError("Binary DXF is not supported; save the drawing as ASCII DXF");
  }
  // A DWG file starts with its version, where a text file starts with a group code.
  if (bytes.starts_with("AC1") || bytes.starts_with("AC2")) {
    throw EFileError("DWG is not supported; save the drawing as ASCII DXF");
  }
}

class TLineReader {
 public:
  explicit TLineReader(std::string_view bytes)
      : FRest(bytes), FBreak(bytes.find('\n') == std::string_view::npos ? '\r' : '\n') {}

  [[nodiscard]] bool AtEnd() const { return FRest.empty(); }
  [[nodiscard]] int Number() const { return FNumber; }
  std::string_view Next() {
    std::string_view line = FRest.substr(0, FRest.find(FBreak));
    // The last line may lack its break, and one more than its size would then reach past the end.
    FRest.remove_prefix(std::min(line.size() + 1, FRest.size()));
    while (line.ends_with('\r')) line.remove_suffix(1);
    ++FNumber;
    return line;
  }

 private:
  std::string_view FRest;
  char FBreak;
  int FNumber = 0;
};

}  // namespace

double TGroup::Float() const {
  if (const auto value = TryStrToFloat(Value)) return *value;
  // Some programs write the decimal separator of their locale.
  if (const auto value = TryStrToFloat(ReplaceAll(Value, ",", "."))) return *value;
  throw EFileError(fmt::format("The drawing is damaged: line {} holds no number", Line));
}

int TGroup::Integer() const {
  using TLimits = std::numeric_limits<int>;
  // Clamped because casting a double beyond the range of int is undefined: "1e12" gives
  // 2147483647. Fractions are cut off.
  return static_cast<int>(std::clamp<double>(Float(), TLimits::min(), TLimits::max()));
}

const TGroup* TRecord::Find(int code) const {
  const auto found = std::ranges::find(Groups, code, &TGroup::Code);
  return found == Groups.end() ? nullptr : &*found;
}

double TRecord::Float(int code, double absent) const {
  const TGroup* group = Find(code);
  return group ? group->Float() : absent;
}

int TRecord::Integer(int code, int absent) const {
  const TGroup* group = Find(code);
  // A blank value counts as absent, whereas Float hands it on to be converted.
  return group && !Trim(group->Value).empty() ? group->Integer() : absent;
}

std::string_view TRecord::Raw(int code) const {
  const TGroup* group = Find(code);
  return group ? group->Value : std::string_view();
}

std::string TRecord::Key(int code) const { return UpperCase(Trim(Raw(code))); }

std::vector<double> TRecord::Floats(int code) const {
  std::vector<double> values;
  for (const TGroup& group : Groups) {
    if (group.Code == code) values.push_back(group.Float());
  }
  return values;
}

std::vector<TPoint2D> TRecord::Points(int code) const {
  std::vector<TPoint2D> points;
  for (const TGroup& group : Groups) {
    if (group.Code == code) points.push_back({group.Float(), 0});
    // A Y belongs to the latest X, and one ahead of the first X is ignored. For code 10, the
    // groups 10=1, 20=2, 10=3 give (1, 2) and (3, 0).
    if (group.Code == code + kToY && !points.empty()) points.back().Y = group.Float();
  }
  return points;
}

TPoint2D CheckedPoint(TPoint2D point) {
  // Put as what is accepted, so that NaN, for which comparisons are false, ends in the exception.
  if (std::abs(point.X) <= kMaxCoordinate && std::abs(point.Y) <= kMaxCoordinate) return point;
  throw EFileError("The drawing is damaged: a coordinate is out of range");
}

std::vector<TGroup> SplitGroups(std::string_view bytes) {
  RefuseBinaryFormats(bytes);
  // The mark would otherwise stick to the first group code and make it unreadable.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::vector<TGroup> groups;
  for (TLineReader lines(bytes); !lines.AtEnd();) {
    const std::string code_line = Trim(lines.Next());
    // Blank lines are skipped where a code is due. A blank value is taken by the second Next and
    // kept.
    if (code_line.empty()) continue;
    const auto code = TryStrToInt(code_line);
    // With no group read so far, the file is taken for something else entirely; later on, for a
    // damaged drawing.
    if (!code && groups.empty()) throw EFileError("Not a DXF drawing");
    if (!code) throw EFileError(fmt::format("The drawing is damaged: line {} holds no group code", lines.Number()));
    const std::string_view value = lines.Next();
    groups.push_back({*code, lines.Number(), value});
    // Whatever follows the end mark is not parsed, so it cannot make the file fail.
    if (*code == kType && SameText(Trim(value), "EOF")) break;
  }
  return groups;
}

std::vector<TRecord> SplitRecords(std::span<const TGroup> groups) {
  std::vector<TRecord> records;
  // Groups ahead of the first type belong to no record and are dropped.
  auto type = std::ranges::find(groups, kType, &TGroup::Code);
  while (type != groups.end()) {
    const auto next = std::ranges::find(type + 1, groups.end(), kType, &TGroup::Code);
    // The record ends early at an embedded object, but the search goes on from `next`. Codes 0, 1,
    // 101, 10, 0 give a first record that holds just the 1.
    const auto own_end = std::ranges::find(type + 1, next, kEmbeddedObject, &TGroup::Code);
    records.push_back({UpperCase(Trim(type->Value)), {type + 1, own_end}});
    type = next;
  }
  return records;
}

}  // namespace sheetnest::dxf

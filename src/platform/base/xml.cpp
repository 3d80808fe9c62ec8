#include "platform/base/xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "platform/base/errors.h"
#include "platform/base/text.h"

// The tree holds attribute values and plain text as they stand in the file, still escaped. The parser's own strings
// end at a null character, so only this way does every text read back exactly.

namespace sheetnest {
namespace {

/// Loaders recurse over the elements, so the depth must not be the file's choice.
constexpr int kMaxXmlDepth = 256;
constexpr std::size_t kMaxReferenceLength = 16;
constexpr std::size_t kMaxQuotedLength = 40;
constexpr std::pair<char, std::string_view> kEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

bool IsControl(char c) { return static_cast<unsigned char>(c) < ' '; }

/// A character-data section carries tabs and line feeds, but no other control character.
bool NeedsReference(char c) { return IsControl(c) && c != '\t' && c != '\n'; }

std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    const auto* entity = std::ranges::find(kEntities, c, &std::pair<char, std::string_view>::first);
    if (entity != std::end(kEntities)) {
      escaped += entity->second;
    } else if (IsControl(c)) {
      escaped += fmt::format("&#{};", static_cast<int>(c));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

/// What a reference, from its '&' to its ';', stands for. Entities that a file declares itself are never expanded.
std::optional<std::string> Resolve(std::string_view reference) {
  for (const auto& [c, entity] : kEntities) {
    if (reference == entity) return std::string(1, c);
  }
  if (!reference.starts_with("&#")) return {};
  const bool hexadecimal = reference.starts_with("&#x");
  std::uint32_t code = 0;
  const auto [end, error] =
      std::from_chars(reference.data() + (hexadecimal ? 3 : 2), &reference.back(), code, hexadecimal ? 16 : 10);
  if (error != std::errc() || end != &reference.back()) return {};
  return EncodeUtf8(std::u32string(1, code));
}

std::string Unescape(std::string_view text) {
  std::string plain;
  for (auto at = text.find('&'); at != text.npos; at = text.find('&')) {
    plain += text.substr(0, at);
    text.remove_prefix(at);
    const std::size_t end = text.substr(0, kMaxReferenceLength).find(';');
    const auto resolved = end == text.npos ? std::nullopt : Resolve(text.substr(0, end + 1));
    plain += resolved.value_or("&");
    text.remove_prefix(resolved ? end + 1 : 1);
  }
  return plain.append(text);
}

pugi::xml_node Wrap(void* element) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(element)); }

pugi::xml_node Writable(void* element) {
  if (!element) throw EFileError("Cannot write to an XML element that is not there.");
  return Wrap(element);
}

pugi::xml_attribute FindAttribute(void* element, std::string_view name) {
  pugi::xml_attribute attribute = Wrap(element).first_attribute();
  while (attribute && name != attribute.name()) attribute = attribute.next_attribute();
  return attribute;
}

[[noreturn]] void RefuseValue(void* element, std::string_view name, std::string_view value, std::string_view wanted) {
  const std::string quoted = EncodeUtf8(DecodeUtf8(value.substr(0, kMaxQuotedLength)));
  throw EFileError(
      fmt::format("The attribute {} of <{}> is \"{}\", which is not {}.", name, Wrap(element).name(), quoted, wanted));
}

template <class T, class Parse>
T ReadValue(void* element, std::string_view name, T absent, std::string_view wanted, Parse parse) {
  const pugi::xml_attribute attribute = FindAttribute(element, name);
  if (!attribute) return absent;
  const std::optional<T> value = parse(Unescape(attribute.value()));
  if (!value) RefuseValue(element, name, attribute.value(), wanted);
  return *value;
}

std::optional<bool> TryStrToBool(std::string_view text) {
  const std::string word = Trim(text);
  if (SameText(word, "True")) return true;
  if (SameText(word, "False")) return false;
  if (const auto number = TryStrToInt(word)) return *number != 0;
  return {};
}

/// Refuses a tree that is too deep, and escapes the double quotes of values that stood between single ones.
class TTreeCheck : public pugi::xml_tree_walker {
 public:
  static void Run(pugi::xml_node document) {
    TTreeCheck check;
    if (!document.traverse(check)) throw EFileError("The XML elements are nested too deeply.");
  }

 private:
  bool for_each(pugi::xml_node& node) override {
    for (pugi::xml_attribute attribute : node.attributes()) {
      const std::string_view value = attribute.value();
      if (value.find('"') != value.npos) attribute.set_value(ReplaceAll(value, "\"", "&quot;").c_str());
    }
    return depth() <= kMaxXmlDepth;
  }
};

struct TStringWriter : pugi::xml_writer {
  std::string Text;

  void write(const void* data, std::size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string_view TXmlNode::Name() const { return Wrap(FElement).name(); }

TXmlNode TXmlNode::NodeNew(std::string_view name) const {
  return TXmlNode(Writable(FElement).append_child(std::string(name).c_str()).internal_object());
}

TXmlNode TXmlNode::FindNode(std::string_view name) const {
  for (const pugi::xml_node child : Wrap(FElement)) {
    if (child.type() == pugi::node_element && name == child.name()) return TXmlNode(child.internal_object());
  }
  return {};
}

std::vector<TXmlNode> TXmlNode::Elements() const {
  std::vector<TXmlNode> elements;
  for (const pugi::xml_node child : Wrap(FElement)) {
    if (child.type() == pugi::node_element) elements.push_back(TXmlNode(child.internal_object()));
  }
  return elements;
}

std::vector<TXmlNode> TXmlNode::Elements(std::string_view name) const {
  std::vector<TXmlNode> elements = Elements();
  std::erase_if(elements, [name](TXmlNode element) { return !SameText(element.Name(), name); });
  return elements;
}

std::vector<std::pair<std::string_view, std::string>> TXmlNode::Attributes() const {
  std::vector<std::pair<std::string_view, std::string>> attributes;
  for (const pugi::xml_attribute attribute : Wrap(FElement).attributes()) {
    attributes.emplace_back(attribute.name(), Unescape(attribute.value()));
  }
  return attributes;
}

bool TXmlNode::HasAttribute(std::string_view name) const { return !FindAttribute(FElement, name).empty(); }

std::string TXmlNode::ReadString(std::string_view name, std::string_view absent) const {
  const pugi::xml_attribute attribute = FindAttribute(FElement, name);
  return attribute ? Unescape(attribute.value()) : std::string(absent);
}

int TXmlNode::ReadInteger(std::string_view name, int absent) const {
  return ReadValue(FElement, name, absent, "an integer", TryStrToInt);
}

double TXmlNode::ReadFloat(std::string_view name, double absent) const {
  return ReadValue(FElement, name, absent, "a finite number", TryStrToFloat);
}

bool TXmlNode::ReadBool(std::string_view name, bool absent) const {
  return ReadValue(FElement, name, absent, "True or False", TryStrToBool);
}

void TXmlNode::WriteString(std::string_view name, std::string_view value) const {
  pugi::xml_attribute attribute = FindAttribute(FElement, name);
  if (!attribute) attribute = Writable(FElement).append_attribute(std::string(name).c_str());
  attribute.set_value(Escape(value).c_str());
}

void TXmlNode::WriteInteger(std::string_view name, int value) const { WriteString(name, std::to_string(value)); }

void TXmlNode::WriteFloat(std::string_view name, double value) const {
  const std::string text = FloatToStr(value);
  if (!std::isfinite(value)) RefuseValue(FElement, name, text, "a finite number");
  WriteString(name, text);
}

void TXmlNode::WriteBool(std::string_view name, bool value) const { WriteString(name, value ? "True" : "False"); }

std::string TXmlNode::Text() const {
  std::string text;
  for (const pugi::xml_node child : Wrap(FElement)) {
    if (child.type() == pugi::node_cdata) text += child.value();
    if (child.type() == pugi::node_pcdata) text += Unescape(child.value());
  }
  return text;
}

void TXmlNode::AddCData(std::string_view text) const {
  pugi::xml_node element = Writable(FElement);
  if (std::ranges::any_of(text, NeedsReference)) {
    // Blanks are written as references too: a reader drops them where they stand alone.
    element.append_child(pugi::node_pcdata).set_value(ReplaceAll(Escape(text), " ", "&#32;").c_str());
  } else {
    element.append_child(pugi::node_cdata).set_value(std::string(text).c_str());
  }
}

struct TXmlDocument::TTree {
  pugi::xml_document Document;
};

TXmlDocument::TXmlDocument(std::string_view root_name) : FTree(std::make_unique<TTree>()) {
  FTree->Document.append_child(std::string(root_name).c_str());
}

TXmlDocument::TXmlDocument(TXmlDocument&&) noexcept = default;
TXmlDocument& TXmlDocument::operator=(TXmlDocument&&) noexcept = default;
TXmlDocument::~TXmlDocument() = default;

TXmlDocument TXmlDocument::Parse(std::string_view text) {
  TXmlDocument parsed("");
  pugi::xml_document& document = parsed.FTree->Document;
  const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_escapes);
  if (!result) throw EFileError(fmt::format("Malformed XML at byte {}: {}.", result.offset, result.description()));
  if (document.first_child() != document.last_child()) throw EFileError("Malformed XML: more than one root.");
  TTreeCheck::Run(document);
  return parsed;
}

TXmlNode TXmlDocument::Root() const { return TXmlNode(FTree->Document.document_element().internal_object()); }

std::string TXmlDocument::ToString() const {
  // What could not be read again is not written.
  TTreeCheck::Run(FTree->Document);
  TStringWriter writer;
  writer.Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  FTree->Document.save(writer, "  ", pugi::format_indent | pugi::format_no_escapes | pugi::format_no_declaration,
                       pugi::encoding_utf8);
  return std::move(writer.Text);
}

}  // namespace sheetnest

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sheetnest {

/// A handle to an element of a `TXmlDocument`, cheap to copy. A null handle reads as an empty element.
/// Values are attributes. A reader answers its default when the attribute is absent, and throws `EFileError` when it
/// is there but is no value of that type; NaN and infinity are no values.
class TXmlNode {
 public:
  TXmlNode() = default;
  explicit operator bool() const { return FElement != nullptr; }

  [[nodiscard]] std::string_view Name() const;
  /// Appends a child element.
  TXmlNode NodeNew(std::string_view name) const;
  /// The first child element of that name, or a null handle.
  [[nodiscard]] TXmlNode FindNode(std::string_view name) const;
  [[nodiscard]] std::vector<TXmlNode> Elements() const;
  /// The child elements of that name, in any letter case.
  [[nodiscard]] std::vector<TXmlNode> Elements(std::string_view name) const;

  /// Names and values, in order.
  [[nodiscard]] std::vector<std::pair<std::string_view, std::string>> Attributes() const;
  [[nodiscard]] bool HasAttribute(std::string_view name) const;
  [[nodiscard]] std::string ReadString(std::string_view name, std::string_view absent = {}) const;
  [[nodiscard]] int ReadInteger(std::string_view name, int absent = 0) const;
  [[nodiscard]] double ReadFloat(std::string_view name, double absent = 0) const;
  [[nodiscard]] bool ReadBool(std::string_view name, bool absent = false) const;

  /// Writing an attribute again replaces its value. `WriteFloat` refuses what `ReadFloat` would.
  void WriteString(std::string_view name, std::string_view value) const;
  void WriteInteger(std::string_view name, int value) const;
  void WriteFloat(std::string_view name, double value) const;
  void WriteBool(std::string_view name, bool value) const;

  /// The element's own text and character-data sections, joined.
  [[nodiscard]] std::string Text() const;
  void AddCData(std::string_view text) const;

 private:
  friend class TXmlDocument;
  explicit TXmlNode(void* element) : FElement(element) {}

  void* FElement = nullptr;
};

class TXmlDocument {
 public:
  explicit TXmlDocument(std::string_view root_name);
  /// Throws `EFileError` for a malformed text and for one nested too deeply to walk.
  [[nodiscard]] static TXmlDocument Parse(std::string_view text);
  TXmlDocument(TXmlDocument&&) noexcept;
  TXmlDocument& operator=(TXmlDocument&&) noexcept;
  ~TXmlDocument();

  [[nodiscard]] TXmlNode Root() const;
  /// Indented UTF-8 with a declaration.
  [[nodiscard]] std::string ToString() const;

 private:
  struct TTree;
  std::unique_ptr<TTree> FTree;
};

// A class lists its stored attributes once, in a template that both directions run:
//
//   template <class Self, class Filer> static void File(Self& self, const Filer& file) {
//     file("PartGap", self.FGap, 2.0);  // name, field, value when absent
//   }
//
// Fields are bool, int, double, std::string or an enumeration, which is stored as its ordinal.

struct TXmlWriter {
  TXmlNode Node;

  template <class T, class Absent = T>
  void operator()(std::string_view name, const T& field, const Absent& /*absent*/ = {}) const {
    if constexpr (std::is_same_v<T, bool>) {
      Node.WriteBool(name, field);
    } else if constexpr (std::is_same_v<T, double>) {
      Node.WriteFloat(name, field);
    } else if constexpr (std::is_same_v<T, std::string>) {
      Node.WriteString(name, field);
    } else {
      Node.WriteInteger(name, static_cast<int>(field));
    }
  }
};

struct TXmlReader {
  TXmlNode Node;

  template <class T, class Absent = T>
  void operator()(std::string_view name, T& field, const Absent& absent = {}) const {
    if constexpr (std::is_same_v<T, bool>) {
      field = Node.ReadBool(name, absent);
    } else if constexpr (std::is_same_v<T, double>) {
      field = Node.ReadFloat(name, absent);
    } else if constexpr (std::is_same_v<T, std::string>) {
      field = Node.ReadString(name, absent);
    } else {
      field = static_cast<T>(Node.ReadInteger(name, static_cast<int>(absent)));
    }
  }
};

}  // namespace sheetnest

#include "mutator.h"

#include <array>
#include <cstdlib>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "job_exercise.h"
#include "platform/base/zip_archive.h"

namespace sheetnest::fuzz {
namespace {

/// Around the tolerances, the turns and the limits of the types.
constexpr auto kEdgeNumbers = std::to_array<std::string_view>({"0",
                                                               "1",
                                                               "-1",
                                                               "2",
                                                               "3",
                                                               "4",
                                                               "15",
                                                               "16",
                                                               "0.5",
                                                               "90",
                                                               "180",
                                                               "360",
                                                               "255",
                                                               "1000",
                                                               "65536",
                                                               "999999",
                                                               "9999999",
                                                               "99999999",
                                                               "999999999",
                                                               "2147483647",
                                                               "-2147483648",
                                                               "1e12",
                                                               "1e18",
                                                               "1e155",
                                                               "1e308",
                                                               "-1e308",
                                                               "0.1",
                                                               "0.001",
                                                               "1e-6",
                                                               "1e-9",
                                                               "1e-15",
                                                               "1e-160",
                                                               "1e-320",
                                                               "3.141592653589793",
                                                               "6.283185307179586",
                                                               "-1.5707963267948966"});

class TMutator {
 public:
  explicit TMutator(unsigned seed) : FRandom(seed) {}

  std::string Dxf(std::string_view input, std::string_view donor) {
    std::vector<TRecord> records = RecordsOf(input);
    const std::vector<TRecord> gifts = RecordsOf(donor);
    if (records.empty() || gifts.empty()) return std::string(input);
    const auto record = records.begin() + Below(records.size());
    const TRecord gift = Pick(gifts);
    auto& [code, value] = Pick(*record);
    switch (Below(8)) {
      case 0:
        records.erase(record);
        break;
      case 1:
        records.insert(record, TRecord(*record));
        break;
      case 2:
        records.insert(record, gift);
        break;
      case 3:
        record->insert(record->begin() + 1 + Below(record->size()), Pick(gift));
        break;
      case 4:
        value = Pick(gift).second;
        break;
      default:
        value = Number(value);
    }
    std::string text;
    for (const TRecord& groups : records) {
      for (const auto& group : groups) text += group.first + "\n" + group.second + "\n";
    }
    return text;
  }

  std::optional<std::string> Xml(std::string_view input, std::string_view donor) {
    pugi::xml_document document, gifts;
    if (!document.load_buffer(input.data(), input.size()) || !gifts.load_buffer(donor.data(), donor.size())) return {};
    const pugi::xpath_node_set attributes = document.select_nodes("//@*");
    const pugi::xpath_node_set elements = document.select_nodes("/*//*");
    const pugi::xpath_node_set gift_elements = gifts.select_nodes("/*//*");
    if (attributes.empty() || elements.empty() || gift_elements.empty()) return {};
    if (Below(3) == 0) {
      MutateElement(Pick(elements).node(), Pick(elements).node(), Pick(gift_elements).node());
    } else {
      MutateAttribute(attributes);
    }
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    return text.str();
  }

  std::optional<std::string> Package(std::string_view input, std::string_view donor) {
    std::optional<std::string> package;
    Attempt([&] {
      std::vector<TZipEntry> entries = ReadZip(input);
      const std::vector<TZipEntry> gifts = ReadZip(donor);
      if (entries.empty() || gifts.empty()) return;
      TZipEntry& entry = Pick(entries);
      if (const auto xml = Xml(entry.Bytes, gifts.front().Bytes)) {
        entry.Bytes = *xml;
      } else if (std::string& bytes = Below(4) == 0 ? entry.Name : entry.Bytes; !bytes.empty()) {
        Pick(bytes) = static_cast<char>(FRandom());
      }
      package = WriteZip(entries, static_cast<int>(Below(2)));
    });
    return package;
  }

  /// Changes one of the numbers in the text.
  std::string Number(std::string text) {
    constexpr std::string_view kNumberCharacters = "0123456789.-e";
    std::size_t digit = text.find_first_of("0123456789", Below(text.size() + 1));
    if (digit == std::string::npos) digit = text.find_first_of("0123456789");
    if (digit == std::string::npos) return text;
    const std::size_t begin = text.find_last_not_of(kNumberCharacters, digit) + 1;
    const std::size_t end = text.find_first_not_of(kNumberCharacters, digit);
    return text.replace(begin, end - begin, Vary(std::strtod(&text[begin], nullptr)));
  }

 private:
  using TRecord = std::vector<std::pair<std::string, std::string>>;

  static std::vector<TRecord> RecordsOf(std::string_view dxf) {
    std::vector<TRecord> records;
    std::istringstream lines{std::string(dxf)};
    for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
      if (code == "0" || records.empty()) records.emplace_back();
      records.back().emplace_back(code, value);
    }
    return records;
  }

  std::size_t Below(std::size_t count) { return FRandom() % count; }

  template <class List>
  auto Pick(List& list) -> decltype(list[0]) {
    return list[Below(list.size())];
  }

  std::string Vary(double number) {
    if (Below(2) == 0) return std::string(Pick(kEdgeNumbers));
    const std::array near{-number,       number + 1,    number - 1,    number + 10, number + 0.05,
                          number + 1e-3, number - 1e-7, number * 1000, number * 2,  number / 2};
    return fmt::format("{}", Pick(near));
  }

  void MutateAttribute(const pugi::xpath_node_set& attributes) {
    const pugi::xpath_node& chosen = Pick(attributes);
    pugi::xml_attribute attribute = chosen.attribute();
    const auto is_handle = [](pugi::xml_attribute any) { return std::string_view(any.name()).ends_with("Handle"); };
    std::vector<pugi::xml_attribute> alike;
    for (const pugi::xpath_node& other : attributes) {
      const bool same_name = std::string_view(other.attribute().name()) == attribute.name();
      if (same_name || (is_handle(attribute) && is_handle(other.attribute()))) alike.push_back(other.attribute());
    }
    const std::string value = attribute.value();
    const std::size_t choice = Below(8);
    if (choice == 0) {
      chosen.parent().remove_attribute(attribute);
    } else if (value == "True" || value == "False") {
      attribute.set_value(value == "True" ? "False" : "True");
    } else if (choice < (is_handle(attribute) ? 6 : 2)) {
      attribute.set_value(std::string(Pick(alike).value()).c_str());
    } else {
      attribute.set_value(Number(value).c_str());
    }
  }

  void MutateElement(pugi::xml_node element, pugi::xml_node other, pugi::xml_node gift) {
    // Among the children of a namesake of its own parent, an element is likely to be read.
    pugi::xml_node home = element.root().find_node(
        [&](pugi::xml_node node) { return std::string_view(node.name()) == gift.parent().name(); });
    switch (Below(8)) {
      case 0:
        element.parent().remove_child(element);
        break;
      case 1:
        element.parent().insert_copy_after(element, element);
        break;
      case 2:
        element.parent().prepend_move(element);
        break;
      case 3:
        element.parent().insert_move_after(other, element);
        break;
      case 4:
        element.set_name(gift.name());
        break;
      case 5:
        element.parent().insert_copy_after(gift, element);
        break;
      default:
        (home ? home : element).append_copy(gift);
    }
  }

  std::mt19937 FRandom;
};

}  // namespace

std::optional<std::string> MutateStructure(TSyntax syntax, std::string_view input, std::string_view donor,
                                           unsigned seed) {
  TMutator mutator(seed);
  switch (syntax) {
    case TSyntax::Dxf:
      return mutator.Dxf(input, donor);
    case TSyntax::Xml:
      return mutator.Xml(input, donor);
    case TSyntax::Package:
      return mutator.Package(input, donor);
    case TSyntax::Json:
      return mutator.Number(std::string(input));
    case TSyntax::Binary:
      break;
  }
  return std::nullopt;
}

}  // namespace sheetnest::fuzz

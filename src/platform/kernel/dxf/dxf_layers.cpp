/*
 * Decides from layer, line type and visibility how an entity is to be treated: its port, whether
 * it shows, and whether it is a mere guide. The constructor notes which of the defined line types
 * have gaps. LookOf then takes the look of the layer, or that of the surrounding insert for layer
 * 0, and refines a copy of it with the entity's own groups. LookOfLayer works a layer out at its
 * first use and keeps the result in FLooks. The table refers to the drawing, which must outlive
 * it.
 */
#include "platform/kernel/dxf/dxf_layers.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/base/text.h"

namespace sheetnest::dxf {
namespace {

constexpr int kFrozenBit = 1;
constexpr int kDashLength = 49;

// A layer holds guides when its name has one of the first words and nothing but those and the second: "BEND_UP" and
// "Center lines 2" do, "center plate" does not.
constexpr auto kGuideWords = std::to_array<std::string_view>(
    {"AXES",    "AXIS",       "BEND",       "BENDING",     "BENDLINE",     "BIEGELINIE",   "BIEGELINIEN",
     "CENTER",  "CENTERLINE", "CENTERMARK", "CENTRE",      "CENTRELINE",   "CONSTRUCTION", "FOLD",
     "FOLDING", "FOLDLINE",   "HIDDEN",     "MITTELLINIE", "MITTELLINIEN", "TANGENT",      "折弯",
     "折弯线",  "中心线",     "中心线层",   "虚线",        "虚线层"});
constexpr auto kCompanionWords =
    std::to_array<std::string_view>({"ANSI", "ARC", "DOWN", "EDGE", "EXTENT", "GEOMETRY", "ISO", "IV", "LAYER", "LINE",
                                     "MARK", "NARROW", "NOTE", "UP", "ZONE"});
// The layers of a drawing's frame and title block, without their separators. "Frame" or "border" alone may be a part's.
constexpr auto kSheetLayoutNames = std::to_array<std::string_view>(
    {"BORDERANSI", "BORDERISO", "DRAWINGBORDER", "DRAWINGFRAME", "SCHRIFTFELD", "SHEETBORDER", "TITLE", "TITLEANSI",
     "TITLEBLOCK", "TITLEISO", "ZEICHNUNGSRAHMEN", "图框", "标题栏"});
// For line types that the file uses without defining them.
constexpr auto kDashedNames = std::to_array<std::string_view>({"CENTER", "DASH", "DIVIDE", "DOT", "HIDDEN", "PHANTOM"});

bool IsAmong(std::string_view word, std::span<const std::string_view> words) {
  // "FOLDS" is found as "FOLD". The full word is compared as well, because "AXIS" ends in an S of
  // its own.
  const std::string_view singular = word.ends_with('S') ? word.substr(0, word.size() - 1) : word;
  return std::ranges::any_of(words, [&](std::string_view known) { return known == word || known == singular; });
}

bool NamesGuides(std::string name) {
  // Lower case letters count as separators, so the name must arrive in capitals. Bytes from 0x80
  // up are parts of UTF-8 characters and stay, or the Chinese words could not match.
  const auto is_separator = [](unsigned char letter) { return letter < 0x80 && (letter < 'A' || letter > 'Z'); };
  std::ranges::replace_if(name, is_separator, ' ');
  // Compared with the gaps closed: "TITLE_BLOCK-1" becomes "TITLEBLOCK".
  if (IsAmong(ReplaceAll(name, " ", ""), kSheetLayoutNames)) return true;
  std::istringstream words(name);
  bool has_guide_word = false;
  for (std::string word; words >> word;) {
    if (IsAmong(word, kGuideWords)) {
      has_guide_word = true;
    } else if (!IsAmong(word, kCompanionWords)) {
      return false;
    }
  }
  // Companions alone, as in "LAYER 1", make no guide layer, and neither does a name without words.
  return has_guide_word;
}

}  // namespace

TLayerTable::TLayerTable(const TDrawing& drawing) : FDrawing(drawing) {
  for (const auto& [name, type] : drawing.LineTypes) {
    // A negative length is a gap. A type without lengths is a continuous line.
    FDashedTypes[name] = std::ranges::any_of(type->Floats(kDashLength), [](double length) { return length < 0; });
  }
}

TLook TLayerTable::LookOf(const TRecord& entity, const TLook* insert) {
  std::string layer = entity.Key(kLayer);
  if (layer.empty()) layer = "0";
  // Copied, so that the changes below do not reach the cached look of the layer or that of the
  // insert.
  TLook look = insert && layer == "0" ? *insert : LookOfLayer(layer);
  const std::string line_type = entity.Key(kLineType);
  if (line_type.empty() || line_type == "BYLAYER") {
    look.Dashed = look.DashedLayer;
  } else {
    // BYBLOCK takes the line type already resolved for the insert; in the model, where there is
    // none, the line is solid.
    look.Dashed = line_type == "BYBLOCK" ? insert && insert->Dashed : IsDashed(line_type);
  }
  // An invisible insert is thereby dropped with its whole block, as on a frozen layer.
  look.Frozen = look.Frozen || entity.Integer(kInvisible) != 0;
  return look;
}

TLook TLayerTable::LookOfLayer(const std::string& key) {
  // References into a std::map stay valid when more layers are added.
  const auto [entry, is_new] = FLooks.try_emplace(key);
  TLook& look = entry->second;
  if (!is_new) return look;
  // Outside cut files, "plate" is a natural name for the layer of the part itself.
  const bool is_stock = key == kPlateLayer && FDrawing.Layers.contains(std::string(kCutLayer));
  if (key == kNoCutLayer || is_stock) look.Port = kNoCutPort;
  if (key == kMarkLayer) look.Port = kMarkingPort;
  // Set even if the layer table shows this layer, since CAD programs keep their dimension points
  // there and do not plot them.
  look.Hidden = key == "DEFPOINTS";
  const auto found = FDrawing.Layers.find(key);
  // The name is decoded first, because the guide words are UTF-8 and the file may use a code page
  // or escapes. A layer that the table lacks is judged by its key and keeps the other defaults.
  look.GuideLayer = NamesGuides(
      UpperCase(FDrawing.Encoding.Decode(found == FDrawing.Layers.end() ? key : found->second->Raw(kName))));
  if (found != FDrawing.Layers.end()) {
    const TRecord& layer = *found->second;
    // A negative colour number means that the layer is switched off.
    look.Hidden = look.Hidden || layer.Integer(kColor) < 0;
    look.Frozen = (layer.Integer(kFlags) & kFrozenBit) != 0;
    look.DashedLayer = IsDashed(layer.Key(kLineType));
  }
  return look;
}

bool TLayerTable::IsDashed(const std::string& line_type) const {
  // The definition in the file outranks the name. Without one, "HIDDEN2" and "DASHDOT" count as
  // dashed because they contain a known name.
  if (const auto found = FDashedTypes.find(line_type); found != FDashedTypes.end()) return found->second;
  return std::ranges::any_of(kDashedNames,
                             [&](std::string_view name) { return line_type.find(name) != std::string::npos; });
}

}  // namespace sheetnest::dxf

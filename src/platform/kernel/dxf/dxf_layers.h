#pragma once

#include <compare>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/dxf/dxf_drawing.h"
#include "platform/kernel/technology.h"

namespace sheetnest::dxf {

// The layers of a cut file.
inline constexpr std::string_view kCutLayer = "CUT";
inline constexpr std::string_view kMarkLayer = "MARK";
inline constexpr std::string_view kNoCutLayer = "NOCUT";
inline constexpr std::string_view kPlateLayer = "PLATE";

/// What an entity's layer and line type say about it.
struct TLook {
  int Port = kFirstCutPort;
  bool Hidden = false;       ///< An insert passes this on to what lies on layer 0 of its block.
  bool Frozen = false;       ///< An insert takes its whole block along.
  bool GuideLayer = false;   ///< The layer is named for bend, centre or construction lines, or a title block.
  bool DashedLayer = false;  ///< The layer's own line type has gaps.
  bool Dashed = false;

  auto operator<=>(const TLook&) const = default;
  [[nodiscard]] bool IsGuide() const { return GuideLayer || Dashed; }
};

class TLayerTable {
 public:
  explicit TLayerTable(const TDrawing& drawing);

  /// `insert` is the look of the insert in whose block the entity lies; null in the model.
  [[nodiscard]] TLook LookOf(const TRecord& entity, const TLook* insert);

 private:
  [[nodiscard]] TLook LookOfLayer(const std::string& key);
  [[nodiscard]] bool IsDashed(const std::string& line_type) const;

  const TDrawing& FDrawing;
  std::map<std::string, bool> FDashedTypes;
  std::map<std::string, TLook> FLooks;
};

}  // namespace sheetnest::dxf

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/xml.h"

namespace sheetnest {

// Channel ports. Ports 1 to 14 cut, each with its own machine settings.
inline constexpr int kNoCutPort = 0;
inline constexpr int kFirstCutPort = 1;
inline constexpr int kLastCutPort = 14;
inline constexpr int kMarkingPort = 15;
inline constexpr int kCutoffPort = 16;

/// Whether shapes on this port leave the material whole.
[[nodiscard]] constexpr bool IsUncutPort(int port) { return port == kNoCutPort || port == kMarkingPort; }

// Compensation styles.
inline constexpr int kCompensateNone = 0;
inline constexpr int kCompensateByFill = 1;  ///< Outwards for a filled curve, inwards for a hole.
inline constexpr int kCompensateInwards = 2;
inline constexpr int kCompensateOutwards = 3;

// Lead kinds.
inline constexpr int kNoLead = 0;
inline constexpr int kLineLead = 1;
inline constexpr int kArcLead = 2;

/// The stroke through the scrap by which a cut reaches its contour, or leaves it. A default one is no lead.
struct TWyxLeadParam {
  int Kind = kNoLead;
  double Length = 0;  ///< The length of a line, the radius of an arc.
  double Angle = 0;   ///< Between a line and the contour; the sweep of an arc.
  bool Enabled = true;

  [[nodiscard]] bool IsActive() const { return Kind != kNoLead && Enabled; }
  bool operator==(const TWyxLeadParam&) const = default;
};

/// A stretch of a curve that is left uncut. Its parameters belong to the curve that lists it.
struct TWyxMicroConnect {
  /// Marks a stop of the beam at one place, rather than a bridge.
  static constexpr int kStopBit = 1;

  double StartParam = 0;
  double EndParam = 0;  ///< Worked out by the curve, from the length.
  double Length = 0;
  int Kind = 0;
  std::uint32_t Flags = 0;
  TWyxLeadParam LeadIn;   ///< How the cut begins again behind the joint.
  std::string ExtraData;  ///< JSON text of the host's; may be empty.

  [[nodiscard]] bool GetFlagBit(int bit) const { return (Flags >> bit & 1U) != 0; }
  bool operator==(const TWyxMicroConnect&) const = default;
};

/// In the order of their start parameters.
using TWyxMiconList = std::vector<TWyxMicroConnect>;

}  // namespace sheetnest

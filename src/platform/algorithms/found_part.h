#pragma once

#include <cstdint>
#include <vector>

#include "containers/ordered_map.h"
#include "platform/geometry/polyline.h"

namespace sheetnest {

/// What is known of a found part: a set of the bits below.
using TPartStatus = std::uint16_t;

inline constexpr TPartStatus kStatusRegular = 0x1;
inline constexpr TPartStatus kStatusNoArea = 0x2;  ///< Its curves enclose nothing.
inline constexpr TPartStatus kStatusOpenOutline = 0x4;
inline constexpr TPartStatus kStatusOpenInner = 0x8;
inline constexpr TPartStatus kStatusOutlineCrossed = 0x10;
inline constexpr TPartStatus kStatusBranch = 0x20;  ///< A curve runs onto, along or across a contour.
inline constexpr TPartStatus kStatusGap = 0x40;     ///< A contour is almost closed.
inline constexpr TPartStatus kStatusDeepNesting = 0x80;
inline constexpr TPartStatus kStatusTangledOutline = 0x100;
inline constexpr TPartStatus kStatusInnerCrossed = 0x200;
inline constexpr TPartStatus kStatusApproximateOutline = 0x400;

enum class TPolygonType {
  Plain = 0,  ///< A contour, or a shape that lies in the part without conflict.
  Open = 1,
  Tangled = 2,  ///< It crosses itself or an inner polygon.
  Branch = 3,
  Gapped = 4,
  CrossesOutline = 5,
  Overlapping = 6,  ///< Several contours that cross, cover each other or run along one stretch.
};

/// Where the fault of an open polygon is to be shown.
enum class TOutPolygonType { Pieces = 0, Ends = 1 };

/// Polylines by the index of the shape that they come from.
using TSourcePolylines = TOrderedMap<int, TVPolyline2DList>;

struct TPartPolygon {
  TVPolyline2D Polyline;
  TPolygonType PolygonType = TPolygonType::Plain;
  /// The stretches of its sources that form it; for a contour, in the order in which it runs through them.
  TSourcePolylines ShapePieces;
  TOutPolygonType OutPolygonType = TOutPolygonType::Pieces;
  std::vector<TPoint2D> GapPoints;
  bool IsOuter = false;    ///< It belongs to the part's outer boundary.
  bool IsDoubled = false;  ///< It only repeats what another polygon of the part draws.
};

/// An outer boundary with everything that belongs to it.
struct TPartExtend {
  std::vector<TPartPolygon> Polygons;
  TVPolyline2D OutlinePoints;
  TPartStatus Status = 0;

  [[nodiscard]] std::vector<const TPartPolygon*> OuterPolygons() const {
    std::vector<const TPartPolygon*> outer;
    for (const TPartPolygon& polygon : Polygons) {
      if (polygon.IsOuter) outer.push_back(&polygon);
    }
    return outer;
  }
  /// Adds a bit that no regular part has.
  void AddFault(TPartStatus fault) { Status = (Status | fault) & ~kStatusRegular; }
};

using TPartExtends = std::vector<TPartExtend>;

}  // namespace sheetnest

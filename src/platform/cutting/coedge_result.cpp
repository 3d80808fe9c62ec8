/*
 * Gives the shared stretch on side A as one segment type, whichever kind the result holds; a
 * circle becomes an arc.
 */
#include "platform/cutting/coedge_result.h"

namespace sheetnest {

TLABSegline TCoedgeResult::SegmentA() const {
  if (const auto* lines = std::get_if<TCoedgeLineResult>(&Stretch)) return lines->LineA;
  if (const auto* arcs = std::get_if<TCoedgeArcResult>(&Stretch)) return arcs->ArcA;
  return std::get<TCoedgeCircleResult>(Stretch).Circle.ToArc();
}

}  // namespace sheetnest

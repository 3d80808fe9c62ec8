/*
 * Keeps the two gaps of a remnant line in an info object attached to that line, by the ends as
 * drawn, and swaps them on the way in and out while the line runs reversed.
 */
#include "cutups/remnant_gaps.h"

#include <utility>

namespace sheetnest {

void TWyxRemnantInfo::LoadFromXmlNode(TXmlNode node) {
  FRemnantGap = node.ReadFloat("RemnantGap");
  // An element with RemnantGap 5 and no RemnantEndGap loads as 5 and 5.
  FRemnantEndGap = node.ReadFloat("RemnantEndGap", FRemnantGap);
}

void TWyxRemnantInfo::SaveToXmlNode(TXmlNode node) const {
  node.WriteFloat("RemnantGap", FRemnantGap);
  node.WriteFloat("RemnantEndGap", FRemnantEndGap);
}

void TWyxRemnantHelper::AddGap(double start_gap, double end_gap) {
  // On a reversed line AddGap(3, 0) becomes (0, 3), so the 3 lands in FRemnantEndGap, where
  // GetStartGap looks for it.
  if (FLine.IsReversed()) std::swap(start_gap, end_gap);
  AddGap(start_gap, start_gap != 0, false);
  AddGap(end_gap, false, end_gap != 0);
}

void TWyxRemnantHelper::AddGap(double value, bool is_start_need, bool is_end_need) {
  auto& info = FLine.GetOrAttachInfo<TWyxRemnantInfo>();
  if (is_start_need) info.FRemnantGap = value;
  if (is_end_need) info.FRemnantEndGap = value;
}

double TWyxRemnantHelper::GetStartGap() const {
  if (!HasGaps()) return 0;
  return FLine.IsReversed() ? GetRemnantInfo()->FRemnantEndGap : GetRemnantInfo()->FRemnantGap;
}

double TWyxRemnantHelper::GetEndGap() const {
  if (!HasGaps()) return 0;
  return FLine.IsReversed() ? GetRemnantInfo()->FRemnantGap : GetRemnantInfo()->FRemnantEndGap;
}

TPoint2D TWyxRemnantHelper::GetRemanantStartPt() const {
  // The first segment is turned round so that extending its end leads backwards out of the line's
  // start.
  return HasGaps() ? GetExtendPt(FLine.GetPath().front().Line().Reversed(), GetStartGap()) : FLine.GetPathStart();
}

TPoint2D TWyxRemnantHelper::GetRemanantEndPt() const {
  return HasGaps() ? GetExtendPt(FLine.GetPath().back().Line(), GetEndGap()) : FLine.GetPathEnd();
}

TPoint2D TWyxRemnantHelper::GetExtendPt(const TLine2D& line, double distance) {
  return line.Extended(0, distance).EndPoint;
}

}  // namespace sheetnest

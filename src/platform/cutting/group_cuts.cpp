/*
 * Splits the shapes of a group into cuts that stay whole and contours that share an edge. The
 * constructor first collects the cuts and contours of all items, then marks the contours that a
 * shared stretch runs along, and only then takes the marked ones out of each item's whole shapes.
 * The marking compares contours of different items, so it cannot begin before all are collected.
 * Contours point at curves they do not own.
 */
#include "platform/cutting/group_cuts.h"

#include "containers/rtree.h"
#include "platform/kernel/cut_roles.h"
#include "platform/kernel/insert.h"

namespace sheetnest {
namespace {

TWyxShapeList ShapesCutFor(TWyxShape& shape) {
  TWyxShapes cut;
  // A placement's own export would add its labels and cut-ups, which its group adds again.
  if (const auto* insert = As<TWyxInsert>(shape); insert && insert->IsLive() && !insert->IsFlyScan()) {
    insert->GetShapes().ExportPathTo(cut);
  } else if (insert && insert->IsLive()) {
    // A live fly-scan insert is kept as one shape; not being a curve, it yields no contours and so
    // is never shared.
    cut.Hold(Share(shape));
  } else {
    shape.ExportPathTo(cut);
  }
  return cut.Items();
}

void MarkSharedContours(std::vector<TContour>& contours, const std::vector<TLABSegline>& stretches) {
  TRTree<int> index;
  for (int i = 0; i < std::ssize(contours); ++i) index.Insert(i, contours[i].Cut->GetBoundBox());
  for (const TLABSegline& stretch : stretches) {
    // The middle is tested because at an end of the stretch a neighbour that merely touches its
    // corner would count as a holder too.
    const TPoint2D middle = stretch.EvalPoint(0.5);
    std::vector<int> holders = index.Search(TRect2D::AtPoint(middle), kSameCutTolerance);
    std::erase_if(holders, [&](int i) { return !contours[i].Cut->IsOn(middle, kSameCutTolerance); });
    if (holders.size() < 2) continue;
    for (const int i : holders) contours[i].IsShared = true;
  }
}

/// An outline of several curves closes only with all of them.
void ShareOutlinePieces(const TGroupItem& item, std::vector<TContour>& contours) {
  const auto is_piece = [&](int i) { return IsFilledOutline(*contours[i].Drawn) && !contours[i].Drawn->GetIsClosed(); };
  // One shared piece makes all open outline pieces of the item shared: of four lines that form a
  // rectangle, one on a shared edge takes the other three along. Holes and closed outlines keep
  // their own mark.
  if (std::ranges::none_of(item.Contours, [&](int i) { return is_piece(i) && contours[i].IsShared; })) return;
  for (const int i : item.Contours) contours[i].IsShared = contours[i].IsShared || is_piece(i);
}

void TakeOutSharedContours(TGroupItem& item, const std::vector<TContour>& contours) {
  TWyxShapeList whole;
  auto next = item.Contours.begin();
  for (const auto& shape : item.WholeShapes) {
    // The item's contours were numbered in the order of its whole shapes, so one iterator moving
    // along with the loop matches them; reordering either list beforehand would break this.
    const TContour* contour =
        next != item.Contours.end() && contours[*next].Drawn == shape.get() ? &contours[*next++] : nullptr;
    if (contour && contour->IsShared) {
      item.IsShared = true;
      // The contour's side cuts take its place, as the contour itself is now left to the clusters.
      std::ranges::copy(SideCutsOf(*contour->Drawn), std::back_inserter(whole));
    } else {
      whole.push_back(shape);
    }
  }
  // The schedule counts on outlines coming last in a sharing item. The partition is stable, so the
  // order within both halves is kept.
  if (item.IsShared) std::ranges::stable_partition(whole, [](const auto& shape) { return !IsFilledOutline(*shape); });
  item.WholeShapes = std::move(whole);
}

}  // namespace

bool IsContour(const TWyxCurve& curve) { return CutsThrough(curve) && !curve.IsTrivial(kSameCutTolerance); }

TWyxShapeList SideCutsOf(const TWyxCurve& curve) {
  TWyxShapeList cuts;
  for (const TLABPolyline& path : curve.GetCutUpLines()) {
    if (!path.empty()) cuts.emplace_back(TWyxCurve::FromPath(path))->AssignStyle(curve);
  }
  std::ranges::copy(curve.CompensationPockets(), std::back_inserter(cuts));
  return cuts;
}

TGroupCuts::TGroupCuts(const TWyxShapeList& shapes, const std::vector<TLABSegline>& shared_stretches) {
  for (const auto& shape : shapes) {
    TGroupItem item{.Source = shape, .IsPart = As<TWyxInsert>(shape) != nullptr, .WholeShapes = ShapesCutFor(*shape)};
    for (const auto& cut : item.WholeShapes) {
      const TWyxCurve* curve = As<TWyxCurve>(cut);
      if (!item.IsPart || !curve || !IsContour(*curve)) continue;
      item.Contours.push_back(static_cast<int>(Contours.size()));
      // The item is not in the list yet, so the present size is the index it will get.
      Contours.push_back({curve, &curve->GetCompensationPathIfExist(), static_cast<int>(Items.size())});
    }
    Items.push_back(std::move(item));
  }
  MarkSharedContours(Contours, shared_stretches);
  for (TGroupItem& item : Items) {
    ShareOutlinePieces(item, Contours);
    TakeOutSharedContours(item, Contours);
  }
}

}  // namespace sheetnest

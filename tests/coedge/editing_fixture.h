#pragma once

#include <gmock/gmock.h>

#include "coedge/coedge_search.h"
#include "coedge/node_generator.h"
#include "model/sheet_fixture.h"
#include "platform/engine/random.h"
#include "support/geos_oracle.h"

namespace sheetnest {

/// A 1000 by 500 sheet and a 100 by 50 part, with the package's own path generator. A test may change the
/// configuration.
class TEditingFixture : public testing::Test {
 protected:
  using TPlaced = std::shared_ptr<TWyxNestedPart>;

  TPlaced Place(double x, double y) { return sheet.PlacePart(rect, 0, {x, y}); }

  /// What a host does when parts are dropped on the sheet.
  TCoedgeNodeGenerator Join(const TNestedPartList& moved) {
    TCoedgeNodeGenerator generator;
    TShapeNestedPartDict placements;
    TWyxShapeList others = sheet.GetShapes().Items();
    for (const auto& part : moved) {
      placements.Add(part.get(), part);
      std::erase(others, part);
    }
    const TCoedgeIndex index(others);
    for (const auto& part : moved) {
      for (const TCoedgeResult& edge : index.FindCoedges(part)) {
        generator.Add(edge);
        sheet.GetCoedgeRelation().AddRelation(part.get(), As<TWyxNestedPart>(edge.ShapeB));
      }
    }
    generator.GenerateNode(placements, sheet.GetTopNode());
    return generator;
  }

  /// The parts of each step of the cutting order that is exported.
  [[nodiscard]] std::vector<TNestedPartList> CutOrder() const {
    std::vector<TNestedPartList> order;
    for (const auto& node : sheet.GetTopNode().SubNodes()) {
      if (!node->CanExport(0)) continue;
      const auto* group_node = As<TGsPartGroupNode>(node);
      order.push_back(group_node ? TNestedPartList(group_node->GetGroup())
                                 : TNestedPartList{Share(As<TWyxNestedPart>(node->GetRefShape()))});
    }
    return order;
  }

  [[nodiscard]] double CutLength() {
    double length = 0;
    for (const TLABPolyline& stroke : sheet.CalcCutPaths()) length += stroke.CurveLength();
    return length;
  }

  /// Expects the sheet's cuts to run along all contours of its parts and nowhere else, and answers both.
  std::pair<TGeosShape, TGeosShape> ExpectCutsFollowContours() {
    constexpr double kSampling = 0.002;
    const auto lines_of = [](const TLABPolylineList& paths) {
      TVPolyline2DList lines;
      for (const TLABPolyline& path : paths) lines.push_back(path.Sample(kSampling));
      return TGeosShape::Lines(lines);
    };
    TGeoGeometry drawn;
    for (const TWyxNestedPart* part : sheet.GetNestedParts()) part->Draw(drawn, true);
    const TGeosShape contours = lines_of(drawn.Paths);
    const TGeosShape cuts = lines_of(sheet.CalcCutPaths());
    EXPECT_LE(contours.IsEmpty() ? cuts.Length() : cuts.HausdorffDistance(contours), 2 * kSampling);
    return {cuts, contours};
  }

  /// For parts with straight sides.
  void ExpectEverythingCutOnce() {
    const auto [cuts, contours] = ExpectCutsFollowContours();
    EXPECT_NEAR(cuts.Length(), contours.UnionLength(), 0.001);
    EXPECT_NEAR(cuts.Length(), cuts.UnionLength(), 0.001);
  }

  static TWyxCurve& OutlineOf(const TPlaced& part) { return *part->GetShapes().Live<TWyxCurve>().back(); }
  static TGsPartGroupNode& NodeOf(const TPlaced& part) { return Cast<TGsPartGroupNode>(part->GetNode()); }

  TScopedValue<TCADConfig> config{CADConfig(), CADConfig()};
  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  TWyxNestOriginPart& rect = AddRectPart(*document, 100, 50, 1000);
  TWyxNestResult& sheet = AddSheet(*document);
};

/// A 100 by 50 part with half a circle of radius 20 that stands out of its right side, and one cut out of its left.
inline TWyxNestOriginPart& AddLinkPart(TCADNestDocument& document) {
  const TLABPolyline outline{TLine2D{{0, 0}, {100, 0}},
                             TLine2D{{100, 0}, {100, 5}},
                             TLABSegline::FromBulge({100, 5}, {100, 45}, 1),
                             TLine2D{{100, 45}, {100, 50}},
                             TLine2D{{100, 50}, {0, 50}},
                             TLine2D{{0, 50}, {0, 45}},
                             TLABSegline::FromBulge({0, 45}, {0, 5}, -1),
                             TLine2D{{0, 5}, {0, 0}}};
  return AddPart(document, {TWyxCurve::FromPath(outline)}, 100, "Link");
}

/// Parts of those kinds, each turned by quarters and perhaps mirrored, at random places of a 25 mm grid where they
/// overlap none of the others, though they may touch; then all turned by `turn`. Answers the parts, and their outlines
/// before that turn, as GEOS sees them.
inline std::pair<TWyxShapeList, std::vector<TGeosShape>> ScatterParts(TRandom& random,
                                                                      const std::vector<TWyxNestOriginPart*>& kinds,
                                                                      int tries, int places, double turn) {
  TWyxShapeList parts;
  std::vector<TGeosShape> outlines;
  for (int i = 0; i < tries; ++i) {
    TWyxNestPart* part = random.Pick(kinds);
    if (random.Below(2)) part = part->DoMirror();
    const auto placed = part->Instance(random.Below(4) * kPi / 2, {});
    placed->TranslateBy(TPoint2D{25.0 * random.Below(places), 25.0 * random.Below(places)} -
                        placed->GetBoundBox().MinPoint());
    TVPolyline2D corners = placed->GetOutline().Sample(1);
    for (TPoint2D& corner : corners) corner = {std::round(corner.X), std::round(corner.Y)};
    const TGeosShape outline = TGeosShape::Polygon(corners);
    if (std::ranges::any_of(outlines, [&](const auto& other) { return other.OverlapArea(outline) > 0; })) continue;
    outlines.push_back(outline);
    placed->RotateBy(turn);
    parts.push_back(placed);
  }
  return {parts, outlines};
}

}  // namespace sheetnest

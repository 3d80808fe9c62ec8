/*
 * Builds shapes, parts, plates and jobs for the engine tests and judges the results apart from the
 * engine. TJob collects the input; Run() and RunUntil() both hand the answer to Judged(), which
 * checks each sheet with ExpectSoundSheet() and then counts sheets and parts. Placed parts are
 * rebuilt from their original contours and compared through GEOS. A broken rule is reported as a
 * failed expectation, and the result is returned either way.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/collision/true_shape.h"
#include "platform/engine/nest_strategy.h"
#include "platform/engine/random.h"
#include "support/geos_oracle.h"

namespace sheetnest::engine_test {

/// How far the tests let a gap or a margin fall short.
inline constexpr double kSlack = 0.005;

inline TLABPolyline Loop(TVPolyline2D points) {
  points.Close();
  return TLABPolyline::FromPoints(points);
}
inline TLABPolyline Rect(double width, double height, TPoint2D corner = {}) {
  return Loop(TVPolyline2D::FromRect(TRect2D{0, 0, width, height}.Translated(corner)));
}
inline TLABPolyline Circle(double radius, TPoint2D center = {}) { return {TCircle2D{center, radius}.ToArc()}; }
inline TLABPolyline Angle(double leg, double width) {
  return Loop({{0, 0}, {leg, 0}, {leg, width}, {width, width}, {width, leg}, {0, leg}});
}
/// A half ring, open upwards.
inline TLABPolyline Cup(double outer, double inner) {
  // A bulge of 1 is a half circle run anticlockwise, here through the lowest point. The inner arc
  // returns with -1, so the loop runs around the ring's wall.
  return {TLABSegline::FromBulge({-outer, 0}, {outer, 0}, 1), TLine2D{{outer, 0}, {inner, 0}},
          TLABSegline::FromBulge({inner, 0}, {-inner, 0}, -1), TLine2D{{-inner, 0}, {-outer, 0}}};
}
inline TLABPolyline Star(TRandom& random, int corners, double radius) {
  TVPolyline2D points;
  for (int i = 0; i < corners; ++i) {
    // Even angles with one random radius each keep the loop from crossing itself.
    points.push_back(TPoint2D::FromPolar(radius * random.Between(0.4, 1), kTwoPi * i / corners));
  }
  return Loop(points);
}

inline TVHPolygon Sampled(const TLABHPolygon& contours, const TMatrix2D& placement = {}) {
  TVHPolygon polygon;
  // Finer than kSlack, so that the chords which replace arcs don't use up the tolerance.
  for (const TLABPolyline& loop : contours) polygon.push_back(loop.Sample(0.001));
  polygon.Transform(placement);
  return polygon;
}

inline std::shared_ptr<TNestPartGon> Part(TLABHPolygon contours, TNsPartParam param) {
  return std::make_shared<TNestPartGon>(TLABHPolygonList{std::move(contours)}, param);
}

inline TNsPlateParam Margin(double margin) { return {{.GapDist = margin}}; }

struct TTestSheet : IENestPlate {
  explicit TTestSheet(TVHPolygon shape) : Shape(std::move(shape)) {}
  std::int64_t GetId() const override { return Id; }
  int StateCount() const override { return 0; }
  const TVHPolygon* GetShape() const override { return &Shape; }
  bool GetDiffGapDist() const override { return Margins.DiffGapDist; }
  double GetGapDist() const override { return Margins.GapDist; }
  TSideGaps GetLRBTGapDist() const override {
    return {Margins.LGapDist, Margins.RGapDist, Margins.BGapDist, Margins.TGapDist};
  }

  std::int64_t Id = GetLogUID();
  TVHPolygon Shape;
  TPlateGapRec Margins;
};

// A plate of its own when built from a polygon, or one that stands for an existing sheet when
// built from a TTestSheet.
struct TTestSpace : TNestSpaceGon {
  TTestSpace(TVHPolygon plate, int amount, const TNsPlateParam& param) : TNestSpaceGon(nullptr, param), Amount(amount) {
    FPolygons = {std::move(plate)};
  }
  TTestSpace(std::shared_ptr<TTestSheet> sheet, int amount, const TNsPlateParam& param)
      : TNestSpaceGon(std::move(sheet), param), Amount(amount) {}
  int GetAmount() const override { return Amount; }
  // A region replaces the outline as it is, and may reach beyond the sheet.
  TVHPolygon GetOutline() override { return Region.empty() ? TNestSpaceGon::GetOutline() : Region; }

  int Amount;
  TVHPolygon Region;
};

inline std::shared_ptr<TTestSpace> Plate(double width, double height, int amount = kUnlimitedAmount,
                                         const TNsPlateParam& param = Margin(0)) {
  return std::make_shared<TTestSpace>(Sampled({Rect(width, height)}), amount, param);
}

inline TVHPolygon PolygonOf(const TNestedPartResult& part) {
  return Sampled(part.GetPart()->GetOriShape().front(), PlacementMatrix(part.GetRotation(), part.GetTranslation()));
}

inline TRect2D NewPartsBox(const TNestedPlateResult& sheet) {
  TRect2D box;
  for (const auto& part : sheet.PartResults) {
    // Old parts are left out, so the box tells what the run itself has laid.
    if (part->IsNew()) box.Extend(PolygonOf(*part).GetBound());
  }
  return box;
}

inline void ExpectSoundSheet(const TNestedPlateResult& sheet) {
  const TNsPlateParam& margins = sheet.Space->GetPlateParam();
  // A margin of 5 shrinks the outline by 4.995. With separate side margins just the outline is
  // checked here, widened by the slack.
  const TGeosShape usable =
      TGeosShape::Polygon(sheet.Space->GetOutline()).Buffer(kSlack - (margins.DiffGapDist ? 0 : margins.GapDist));
  std::vector<TGeosShape> shapes;
  std::vector<TRect2D> boxes;
  for (const auto& part : sheet.PartResults) {
    const TVHPolygon polygon = PolygonOf(*part);
    const TGeosShape shape = TGeosShape::Polygon(polygon);
    // Parts that lay on the sheet beforehand are exempt, since the run doesn't choose their
    // places.
    EXPECT_TRUE(!part->IsNew() || usable.Covers(shape)) << "part " << shapes.size() << " leaves the plate";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const auto& other = sheet.PartResults[i];
      const int group = sheet.GroupSet.QueryGroup(part);
      // Members of one group may touch: either both are in the same group of GroupSet, or both
      // carry the same group id of -2 or below.
      const bool together = (group >= 0 && group == sheet.GroupSet.QueryGroup(other)) ||
                            (part->GroupId() < -1 && part->GroupId() == other->GroupId());
      const double gap =
          together ? 0 : std::max(part->GetPart()->GetPartParam().GapDist, other->GetPart()->GetPartParam().GapDist);
      // Boxes farther apart than the gap spare the costly exact test.
      if (!boxes[i].IntersectWith(polygon.GetBound(), gap)) continue;
      if (gap > 0) {
        EXPECT_GE(shape.Distance(shapes[i]), gap - kSlack) << "parts " << i << " and " << shapes.size();
      } else {
        // Touching parts have a distance of 0, just as overlapping ones do, so without a gap the
        // shared area decides.
        EXPECT_LT(shape.OverlapArea(shapes[i]), kSlack) << "parts " << i << " and " << shapes.size();
      }
    }
    shapes.push_back(shape);
    boxes.push_back(polygon.GetBound());
  }
}

/// A run that stops at its first layout unless it is told otherwise. Whatever it answers has been judged by GEOS.
struct TJob {
  TNestSpaceList Spaces;
  TNestPartList Parts;
  TNsParam Param{.TimeLimit = 0, .ThreadCount = 2};
  TNestedPartParamList Nested;

  TNestResult Run() const { return Judged(*AutoNesterExe()->DoJob(nullptr, Spaces, Parts, Nested, Param)); }

  /// Searches until a result is good enough, however slow the machine.
  TNestResult RunUntil(const std::function<bool(const TNestResult&)>& is_good) const {
    TNsParam patient = Param;
    // The limit is a last resort; the callback stops the search as soon as a result is good
    // enough.
    patient.TimeLimit = 300;
    const auto strategy = AutoNesterExe();
    strategy->OnNewResult = [&](const std::shared_ptr<TNestResult>& result) {
      if (is_good(*result)) strategy->Stop();
    };
    const TNestResult result = Judged(*strategy->DoJob(nullptr, Spaces, Parts, Nested, patient));
    // Fails if the search ended before it got there.
    EXPECT_TRUE(is_good(result));
    return result;
  }

  TNestResult Judged(const TNestResult& result) const {
    std::map<const INestPart*, int> counts;
    std::map<INestSpace*, int> sheets;
    for (const auto& sheet : result.Sheets) {
      ExpectSoundSheet(*sheet);
      sheets[sheet->Space.get()] += sheet->Amount;
      // Ten new parts on a sheet used twice count as 20; old parts count as none.
      for (const auto& part : sheet->PartResults) counts[part->GetPart().get()] += part->IsNew() ? sheet->Amount : 0;
    }
    for (const auto& [space, count] : sheets) EXPECT_LE(count, space->GetAmount());
    int unplaced = 0;
    for (const TUnplacedPart& left : result.Unplaced) {
      counts[left.Part.get()] += left.Amount;
      unplaced += left.Amount;
    }
    for (const auto& part : Parts) {
      // A twin laid in place of its part counts towards that part's amount. Without a twin the key
      // is null and its count 0.
      EXPECT_EQ(counts[part.get()] + counts[part->GetMirrorPart().get()], part->GetPartAmount());
    }
    EXPECT_EQ(result.Info.PartsPlaced + unplaced, NestPartCount(Parts));
    return result;
  }
};

}  // namespace sheetnest::engine_test

// Contours as drawings bring them: in pieces that end anywhere, corners among those places, each piece drawn either
// way, and ends that overshoot or fall short by less than the part getter joins.

#include "definition/combined_curve.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "definition/part_definer.h"
#include "model/parts/nest_part.h"
#include "platform/kernel/document.h"
#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

/// Overshoots and gaps stay below this, which is less than the getter joins.
constexpr double kSlack = 0.15;
/// A piece about a corner may run on as far as this past its neighbours, which it then crosses.
constexpr double kLongestRunOn = 1;
/// How much of its area a part may lose where its outline B is sampled.
constexpr double kSampledAreaShare = 0.005;
constexpr double kShortestPiece = 2;
constexpr double kSampling = 0.01;

struct TDrawing {
  TWyxShapeList Shapes;
  TVPolyline2DList Contours;
  double Area = 0;         ///< What the parts should cover: outlines less holes.
  double Length = 0;       ///< Of the contours.
  TVPolyline2DList Stubs;  ///< The overshoots, which may be cut as they were drawn.
  double StubLength = 0;
};

class TPieceDrawer {
 public:
  explicit TPieceDrawer(unsigned seed) : FRandom(seed) {}

  /// An outline with a hole, a part in that hole, and another hole where there is room for one.
  TDrawing Draw() {
    for (;;) {
      const TLABPolyline outline = FRandom.BentStar({}, 60, 5 + Count(4));
      const TGeosShape inside = TGeosShape::Polygon(outline.Sample(kSampling)).Buffer(-2);
      const std::optional<TLABPolyline> hole = Within(inside, 22, 6);
      if (!hole) continue;
      const TGeosShape around_hole = TGeosShape::Polygon(hole->Sample(kSampling));
      const std::optional<TLABPolyline> island = Within(around_hole.Buffer(-2), 7, 2);
      if (!island) continue;
      TDrawing drawing;
      Add(outline, 1, drawing);
      Add(*hole, -1, drawing);
      Add(*island, 1, drawing);
      const TGeosShape room = inside.Difference(around_hole.Buffer(2));
      for (int attempt = 0; attempt < 20; ++attempt) {
        const TLABPolyline other = FRandom.BentStar(FRandom.PointWithin(50), 6, 4 + Count(3));
        if (room.Covers(TGeosShape::Polygon(other.Sample(kSampling)))) {
          Add(other, -1, drawing);
          break;
        }
      }
      return drawing;
    }
  }

 private:
  int Count(int below) { return std::min(static_cast<int>(FRandom.Between(0, below)), below - 1); }

  /// A star about the origin that fits into the region, no smaller than `least`.
  std::optional<TLABPolyline> Within(const TGeosShape& region, double radius, double least) {
    for (; radius >= least; radius *= 0.9) {
      TLABPolyline star = FRandom.BentStar({}, radius, 4 + Count(4));
      if (region.Covers(TGeosShape::Polygon(star.Sample(kSampling)))) return star;
    }
    return std::nullopt;
  }

  /// A hole's area counts against its part.
  void Add(const TLABPolyline& contour, double sign, TDrawing& drawing) {
    drawing.Contours.push_back(contour.Sample(kSampling));
    drawing.Area += sign * std::abs(contour.Area());
    drawing.Length += contour.CurveLength();
    const std::vector<TEnd> ends = Ends(contour);
    std::vector<TLABPolyline> pieces;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      pieces.push_back(contour.SubPath(ends[i].Param, ends[(i + 1) % ends.size()].Param));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const double chance = ends[i].Exact ? 0.5 : FRandom.Between(0, 1);
      if (chance < 0.3) FallShort(pieces[i]);
      if (chance > 0.7) RunOn(pieces[(i + pieces.size() - 1) % pieces.size()], kSlack, drawing);
      // Cut back to where its neighbours end, the piece has a corner at its middle.
      if (ends[i].OpensCorner) RunOnBothWays(pieces[i], drawing);
    }
    for (const TLABPolyline& piece : pieces) {
      auto shape = New<TWyxLwPolyline>(piece);
      if (FRandom.Between(0, 1) < 0.5) shape->ReverseDir();
      drawing.Shapes.push_back(std::move(shape));
    }
  }

  struct TEnd {
    double Param;
    bool Exact = false;
    bool OpensCorner = false;  ///< The first of a pair about a corner.
  };

  /// Two to five places on the contour, none near another: corners, places anywhere, and pairs of places as far
  /// before a corner between two lines as after it, at which the neighbours end exactly.
  std::vector<TEnd> Ends(const TLABPolyline& contour) {
    const int corners = static_cast<int>(contour.size());
    const double apart = std::min(kShortestPiece, contour.CurveLength() / 8);
    std::vector<TEnd> ends;
    for (const int count = 2 + Count(4); std::ssize(ends) < count;) {
      const double chance = FRandom.Between(0, 1);
      double place = chance < 0.3 ? Count(corners) : std::min(FRandom.Between(0, corners), corners - 1e-3);
      std::vector<TEnd> more{{place}};
      double reach = 0;
      const int corner = Count(corners);
      const TLABSegline& before = contour[(corner + corners - 1) % corners];
      const TLABSegline& after = contour[corner];
      const double room = std::min(before.CurveLength(), after.CurveLength());
      if (chance > 0.6 && before.IsLine() && after.IsLine() && room > apart) {
        place = corner;
        reach = FRandom.Between(apart / 2, room);
        more = {{contour.ParamOfLength(corner, -reach), true, true}, {contour.ParamOfLength(corner, reach), true}};
      }
      const bool crowded = std::ranges::any_of(
          ends, [&](const TEnd& other) { return Along(contour, place, other.Param) < reach + apart; });
      if (!crowded) ends.insert(ends.end(), more.begin(), more.end());
    }
    std::ranges::sort(ends, {}, &TEnd::Param);
    return ends;
  }

  /// How far apart two places lie, the shorter way round.
  static double Along(const TLABPolyline& contour, double one, double other) {
    const double along = std::abs(contour.LengthAtParam(one) - contour.LengthAtParam(other));
    return std::min(along, contour.CurveLength() - along);
  }

  /// Runs on as far straight past both ends, over the neighbours' ends.
  void RunOnBothWays(TLABPolyline& piece, TDrawing& drawing) {
    piece.Reverse();
    const double overshoot = RunOn(piece, kLongestRunOn, drawing);
    piece.Reverse();
    RunOn(piece, overshoot, drawing);
  }

  void FallShort(TLABPolyline& piece) {
    piece = piece.SubPath(piece.ParamOfLength(0, FRandom.Between(0.01, kSlack)), piece.EndParam());
  }

  /// Runs straight on past its end, up to that far; answers how far.
  double RunOn(TLABPolyline& piece, double longest, TDrawing& drawing) {
    const double overshoot = FRandom.Between(longest / 10, longest);
    const TPoint2D end = piece.EndPoint();
    const TPoint2D past = end + piece.LeftDeriv(piece.EndParam()) * overshoot;
    piece.push_back(TLABSegline::FromBulge(end, past, 0));
    drawing.Stubs.push_back({end, past});
    drawing.StubLength += overshoot;
    return overshoot;
  }

  TRandomOutlines FRandom;
};

/// The cut curves of the parts, and what the parts cover.
struct TCuts {
  TVPolyline2DList Lines;
  double Length = 0;
  double Area = 0;
};

TCuts CutsOf(const TPartDefineResults& results) {
  TCuts cuts;
  for (const TDefinePartResult& result : results) {
    cuts.Area += result.FPart->GetPartArea();
    for (const TWyxCurve* curve : result.FPart->GetShapes().Live<TWyxCurve>()) {
      if (IsUncutPort(curve->GetChannelPort())) continue;
      cuts.Lines.push_back(curve->GetSamplePoints(kSampling));
      cuts.Length += curve->GetCurveLength();
    }
  }
  return cuts;
}

TEST(DrawnInPieces, EveryContourIsCutOnceOrThePartIsRefusedWithAPlace) {
  constexpr unsigned kSeeds = 100;
  int refused = 0;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    const TDrawing drawing = TPieceDrawer(seed).Draw();
    const auto document = New<TCADDocument>();
    for (const auto& shape : drawing.Shapes) document->GetActiveModel().GetShapes().Add(shape);
    TPartDefiner definer;
    definer.GenerateNestParts(document->GetActiveModel(), *document, false);
    const TPartDefineResults& results = definer.GetDefineResult();

    const auto is_refused = [](const TDefinePartResult& result) { return (result.FStatus & kIllegalStatus) != 0; };
    if (std::ranges::any_of(results, is_refused)) {
      ++refused;
      for (const TDefinePartResult& result : results) EXPECT_TRUE(!is_refused(result) || !result.FErrorRecs.IsEmpty());
      continue;
    }
    ASSERT_EQ(results.size(), 2U);
    const TCuts cuts = CutsOf(results);
    const TGeosShape drawn = TGeosShape::Lines(drawing.Contours);
    const TGeosShape cut = TGeosShape::Lines(cuts.Lines);
    EXPECT_TRUE(cut.Covers(drawn, kSlack)) << "a stretch of the drawing is not cut";
    TVPolyline2DList drawn_with_stubs = drawing.Contours;
    drawn_with_stubs.insert(drawn_with_stubs.end(), drawing.Stubs.begin(), drawing.Stubs.end());
    EXPECT_TRUE(TGeosShape::Lines(drawn_with_stubs).Covers(cut, kSlack)) << "a cut runs where nothing was drawn";
    EXPECT_LT(cuts.Length, drawing.Length + drawing.StubLength + kCoincidence) << "a stretch is cut twice";
    EXPECT_NEAR(cuts.Area, drawing.Area, drawing.Area * kSampledAreaShare);
  }
  RecordProperty("refused", refused);
  EXPECT_LT(refused, static_cast<int>(kSeeds) / 10);
}

}  // namespace
}  // namespace sheetnest

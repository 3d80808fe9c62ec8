/*
 * Checks that hole symbols, a contour with a cross inside, are recognised in a drawing and grouped
 * by kind and drill text. Helpers build symbols about the origin; the fixture turns them, moves
 * them into a long part and runs the identification with chosen rule ids. The tests cover clean
 * and badly closed contours, nested parts, the choice of the nearest text, and shapes that just
 * fail to be symbols. Comparisons ignore the order in which groups are reported.
 */
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "cutups/hole_collection.h"
#include "model/document/nest_document.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"
#include "support/random_outlines.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

std::shared_ptr<TWyxCurve> Line(TPoint2D start, TPoint2D end) { return New<TWyxLine>(start, end); }

/// Symbols about the origin, whose contours lie on a circle of radius 10.
TWyxShapeList Crossed(TWyxShapeList contours, TPoint2D second_arm = {0, 4}, TPoint2D shift = {}) {
  // The shift moves the first arm alone, and second_arm gives one end of the other, which runs
  // through the origin. With the defaults the arms are 8 long and cross at right angles in the
  // middle.
  contours.push_back(Line(TPoint2D{-4, 0} + shift, TPoint2D{4, 0} + shift));
  contours.push_back(New<TWyxLwPolyline>(TVPolyline2D{-second_arm, second_arm}));
  return contours;
}

std::shared_ptr<TWyxCurve> Regular(int corners) {
  TVPolyline2D loop;
  // The product with kTwoPi comes first, so the division is not an integer one, which would give 0
  // for each corner.
  for (int i = 0; i < corners; ++i) loop.push_back(TPoint2D::FromPolar(10, i * kTwoPi / corners));
  return MakeLoop(loop);
}

/// A regular polygon drawn open, its last side stopping `gap` short of the first corner.
std::shared_ptr<TWyxCurve> NearlyClosed(int corners, double gap) {
  TVPolyline2D corners_in_order;
  for (int i = 0; i < corners; ++i) corners_in_order.push_back(TPoint2D::FromPolar(10, i * kTwoPi / corners));
  const TPoint2D first = corners_in_order.front();
  // For four corners and a gap of 0.05 the last side runs from (0, -10) towards (10, 0) and ends
  // near (9.965, -0.035).
  corners_in_order.push_back(first + (corners_in_order.back() - first).Normal() * gap);
  return New<TWyxLwPolyline>(corners_in_order);
}

/// The sides of a square about the origin as loose lines.
TWyxShapeList LooseSquare() {
  TWyxShapeList sides;
  // Nothing but the matching ends connects the sides. The last one ends at a full turn, which may
  // differ from the start at angle 0 by rounding.
  for (int i = 0; i < 4; ++i)
    sides.push_back(Line(TPoint2D::FromPolar(10, i * kPi / 2), TPoint2D::FromPolar(10, (i + 1) * kPi / 2)));
  return sides;
}

class HoleSymbols : public testing::Test {
 protected:
  // The outline is added first, so it is Drawing()[0], and it must be long enough for the symbols
  // placed 70 apart.
  HoleSymbols() { Drawing().Add(MakeRect({0, 0, 1000, 100})); }

  TWyxShapes& Drawing() { return FJob->GetActiveModel().GetShapes(); }

  /// Each symbol is turned by another angle.
  void Draw(const TWyxShapeList& symbol, const std::string& text = {}) {
    // The centres lie at x = 50, 120, 190 and so on; the text starts just outside a contour of
    // radius 10.
    const TPoint2D center{FCount * 70.0 + 50, 50};
    for (const auto& shape : symbol)
      Drawing().Add(shape->TransformBy(TMatrix2D().Rotate(0.7 * FCount).Translate(center)));
    if (!text.empty()) Drawing().Add(New<TWyxText>(text, center + TPoint2D{11, 11}, 3));
    ++FCount;
  }

  std::vector<THoleReplaceInfo> Identify(const std::vector<int>& rule_ids) {
    std::vector<TIdentifyHoleRule> rules;
    std::ranges::transform(rule_ids, std::back_inserter(rules), TIdentifyHoleRule::Create);
    TCircularHoles holes(*FJob, Drawing().Items());
    holes.SetIdentfyRules(rules);
    holes.IdentifyHoles();
    return holes.GetShowShapesInfo().HolesList;
  }

  std::shared_ptr<TCADNestDocument> FJob = New<TCADNestDocument>();
  int FCount = 0;
};

TEST_F(HoleSymbols, AreFoundTurnedAndMovedAndGroupedByTheirDrillTexts) {
  Draw(Crossed({MakeCircle({}, 10)}), "钻M8");
  // This text differs from the one before in case alone, and both symbols must end in one group of
  // two.
  Draw(Crossed({MakeCircle({}, 10)}), "钻m8");
  Draw(Crossed({MakeCircle({}, 10)}), "12.5");
  Draw(Crossed({MakeCircle({}, 10), MakeCircle({}, 6)}));
  // The inner circle is 7 instead of 6, which is enough for a group of its own under the same
  // rule.
  Draw(Crossed({MakeCircle({}, 10), MakeCircle({}, 7)}));
  Draw(Crossed({Regular(3)}, {0, 4}, {1, 0}), "钻A");
  Draw(Crossed({Regular(4)}));
  Draw({MakeCircle({}, 10), Line({-10, 0}, {10, 0}), Line({0, -10}, {0, 10})});

  using TRow = std::tuple<int, int, std::string, double>;
  std::vector<TRow> rows;
  for (const THoleReplaceInfo& group : Identify({0, 1, 2, 3})) {
    // The drill sign takes three bytes in UTF-8, so substr(0, 3) keeps exactly that character and
    // drops the rest of the text.
    rows.emplace_back(group.GetLabelID(), group.GetCount(), group.KeyWords.substr(0, 3), group.Diameter);
    EXPECT_EQ(group.GetOridiameter(), 20);
    // The reported shapes must be those of the drawing itself, not copies.
    for (const auto& shape : group.GetList()[0]->GetAllShape()) EXPECT_EQ(shape->GetHomeList(), &Drawing());
  }
  EXPECT_THAT(rows, testing::UnorderedElementsAre(TRow{0, 2, "钻", 20}, TRow{0, 1, "", 20}, TRow{1, 1, "", 20},
                                                  TRow{1, 1, "", 20}, TRow{2, 1, "钻", 17.5}, TRow{3, 1, "", 13.5},
                                                  TRow{0, 1, "", 20}));
  // The square alone matches here; id 9 adds no group.
  EXPECT_EQ(Identify({3, 9}).size(), 1);
}

TEST_F(HoleSymbols, AreFoundOnMendedContoursAndNameTheShapesAsDrawn) {
  Draw(Crossed({NearlyClosed(3, 0.001)}));
  Draw(Crossed({NearlyClosed(4, 0.05)}));
  Draw(Crossed(LooseSquare()));

  std::vector<std::pair<int, int>> kinds;
  // Comparing addresses shows that the loose sides and open outlines are reported, not a mended
  // contour made from them. The 12 shapes are 3 for the triangle, 3 for the open square and 6 for
  // the loose one.
  std::set<const TWyxShape*> named;
  for (const THoleReplaceInfo& group : Identify({2, 3})) {
    kinds.emplace_back(group.GetLabelID(), group.GetCount());
    for (const auto& hole : group.GetList()) {
      for (const auto& shape : hole->GetAllShape()) EXPECT_TRUE(named.insert(shape.get()).second);
    }
  }
  EXPECT_THAT(kinds, testing::UnorderedElementsAre(std::pair{2, 1}, std::pair{3, 2}));
  // Everything but the part's outline makes a symbol; erasing those shapes leaves nothing of them to cut.
  std::set<const TWyxShape*> drawn;
  for (const auto& shape : Drawing().Items()) drawn.insert(shape.get());
  drawn.erase(&Drawing()[0]);
  EXPECT_EQ(named, drawn);
}

TEST_F(HoleSymbols, AreFoundInAPartThatLiesInAHoleOfAnother) {
  // The first two symbols stand in a part that lies in a hole of the frame; the third in the frame itself.
  Drawing().Add(MakeRect({15, 15, 155, 85}));
  Drawing().Add(MakeRect({25, 25, 145, 75}));
  Draw(Crossed({MakeCircle({}, 10)}));
  Draw(Crossed({MakeCircle({}, 10), MakeCircle({}, 6)}));
  Draw(Crossed({MakeCircle({}, 10), MakeCircle({}, 6)}));

  std::vector<std::pair<int, int>> kinds;
  for (const THoleReplaceInfo& group : Identify({0, 1})) kinds.emplace_back(group.GetLabelID(), group.GetCount());
  // The second and third symbols count as one group although they stand in different parts.
  EXPECT_THAT(kinds, testing::UnorderedElementsAre(std::pair{0, 1}, std::pair{1, 2}));
}

TEST_F(HoleSymbols, ADrillTextGoesToTheSymbolNearestToIt) {
  // Symbols so close together that a text may be near enough to two of them; about half of them have a text.
  constexpr double kApart = 36;
  constexpr int kSymbols = 12;
  const auto distance = [](const TWyxText& text, TPoint2D center) {
    const TRect2D box = text.GetBoundBox();
    // This is the distance to the nearest corner of the text box. A box from (35, 54) to (45, 57)
    // lies hypot(5, 4), about 6.4, from the centre (30, 50).
    return std::hypot(std::min(std::abs(box.XMin - center.X), std::abs(box.XMax - center.X)),
                      std::min(std::abs(box.YMin - center.Y), std::abs(box.YMax - center.Y)));
  };
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    // Drawing() looks up FJob at each call, so the shapes added below go into the new document.
    FJob = New<TCADNestDocument>();
    Drawing().Add(MakeRect({0, 0, 1000, 100}));
    TRandomOutlines random(seed);
    std::vector<TPoint2D> centers;
    for (int i = 0; i < kSymbols; ++i) centers.push_back({30 + kApart * i, 50});
    std::map<std::pair<int, int>, std::string> wanted;
    for (int i = 0; i < kSymbols; ++i) {
      for (const auto& shape : Crossed({MakeCircle({}, 10)})) {
        Drawing().Add(shape->TransformBy(TMatrix2D().Translate(centers[i])));
      }
      // The entry is created even when the symbol gets no text, so a text wrongly given to that
      // symbol makes the maps differ.
      std::string& text = wanted[{static_cast<int>(centers[i].X), 50}];
      if (random.Between(0, 1) < 0.5) continue;
      // Near enough to be taken, and clearly nearer to its own symbol than to any other.
      for (;;) {
        // The number makes each text unique, so two swapped texts would be noticed.
        const auto label =
            New<TWyxText>("钻" + std::to_string(i),
                          centers[i] + TPoint2D::FromPolar(random.Between(8, 19), random.Between(0, kTwoPi)), 3);
        const double own = distance(*label, centers[i]);
        const bool clear = std::ranges::all_of(
            centers, [&](TPoint2D other) { return other == centers[i] || distance(*label, other) > own + 1; });
        // A rejected label is drawn again at random. Centres 36 apart allow a text within 19 of
        // both, so the margin of 1 in clear decides whose it is.
        if (own > 19 || !clear) continue;
        Drawing().Add(label);
        text = label->GetText();
        break;
      }
    }
    std::map<std::pair<int, int>, std::string> found;
    for (const THoleReplaceInfo& group : Identify({0})) {
      for (const auto& hole : group.GetList()) {
        const TPoint2D center = hole->GetCenterPoint();
        // Found centres are computed from turned or moved shapes and may be off by rounding;
        // lround brings them back to the keys of wanted.
        found[{static_cast<int>(std::lround(center.X)), static_cast<int>(std::lround(center.Y))}] = hole->GetTextStr();
      }
    }
    EXPECT_EQ(found, wanted);
  }
}

TEST_F(HoleSymbols, NearMissesAreNone) {
  Draw({MakeCircle({}, 10)});
  // The arm leans by 0.1 over 4, about 1.4 degrees. The next two cases move one arm or the inner
  // circle by 0.1.
  Draw(Crossed({MakeCircle({}, 10)}, {0.1, 4}));
  Draw(Crossed({MakeCircle({}, 10)}, {0, 4}, {0.1, 0}));
  Draw(Crossed({MakeCircle({}, 10), MakeCircle({0.1, 0}, 6)}));
  // This contour has right angles but sides of 14 and 14.2; the next has four equal sides but no
  // right angles. A square needs both.
  Draw(Crossed({MakeRect({-7, -7.1, 7, 7.1})}));
  Draw(Crossed({MakeLoop({{-9, 0}, {0, -10}, {9, 0}, {0, 10}})}));
  Draw(Crossed({Regular(5)}));
  EXPECT_EQ(Identify({0, 1, 2, 3}).size(), 0);
}

}  // namespace

}  // namespace sheetnest

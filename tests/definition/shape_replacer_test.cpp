/*
 * Checks which shapes a replacer exchanges for a mark, where the new shapes are put, and how
 * blocks are treated. A replaced shape is erased but stays in its list, so the tests compare total
 * and active counts.
 */
#include "definition/shape_replacer.h"

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

TEST(ShapeReplacer, MatchesBySizeAndClass) {
  const auto line = [] { return New<TWyxLine>(Org2D, TPoint2D{4, 0}); };
  // Size is the extent in both directions: radius 2.5000001 passes the limit of 5 within
  // tolerance, 2.51 does not. The flat line has height 0 and so fails a minimum of 1. With 1 as
  // second value the square is passed over, with 0 it is taken.
  const struct {
    std::shared_ptr<TWyxShape> Shape;
    TShapeReplaceParam Param;
    bool Replaced;
  } cases[] = {
      {MakeCircle({}, 2.5000001), {0, 1, 0, 5}, true},
      {MakeCircle({}, 2.51), {0, 1, 0, 5}, false},
      {MakeRect({0, 0, 3, 3}), {0, 1, 0, 5}, false},
      {MakeRect({0, 0, 3, 3}), {0, 0, 3, 5}, true},
      {line(), {0, 0, 0, 5}, true},
      {line(), {0, 0, 1, 5}, false},
      {New<TWyxPoint>(), {0, 0, 0, 5}, false},
  };
  for (const auto& c : cases) {
    TWyxShapes shapes;
    shapes.Add(c.Shape);
    TCADShapeReplacetor(c.Param).DoShapesReplace(shapes);
    EXPECT_EQ(c.Shape->IsErased(), c.Replaced) << &c - cases;
    ASSERT_EQ(shapes.GetCountActive(), 1);
    EXPECT_EQ(shapes.Live()[0]->GetChannelPort(), c.Replaced ? kNoCutPort : kFirstCutPort);
  }
}

TEST(ShapeReplacer, ReplacementsStandWhereTheCurveStood) {
  TWyxShapes shapes;
  shapes.Add(MakeRect({1, 1, 3, 5}));
  shapes.Add(MakeRect({0, 0, 50, 50}));
  TCADCrossReplacetor(5).DoShapesReplace(shapes);
  // The erased rectangle, its two cross lines, then the large square, which is over the limit of
  // 5.
  ASSERT_EQ(shapes.GetCount(), 4);
  EXPECT_EQ(Cast<TWyxLine>(shapes[1]).GetLine(), (TLine2D{{1, 3}, {3, 3}}));
  EXPECT_EQ(Cast<TWyxLine>(shapes[2]).GetLine(), (TLine2D{{2, 1}, {2, 5}}));
}

TEST(ShapeReplacer, EachBlockIsTreatedOnceAndFlyScansNever) {
  const TScopedValue keep_duplicates(CADConfig().Import.RemoveDuplicates.Enabled, false);
  for (const bool fly_scan : {false, true}) {
    const auto block = New<TWyxBlock>();
    block->SetFlagBit(kFlyScanBit, fly_scan);
    block->GetShapes().Add(MakeCircle({}, 1));
    block->GetShapes().Add(MakeCircle({9, 0}, 1));
    block->GetShapes()[1].Erase();
    TWyxShapes shapes;
    for (const double x : {0, 20, 40}) shapes.Add(block->NewInsert({x, 0}, 0));
    const auto& last = Cast<TWyxInsert>(shapes[2]);
    // The insert shows only the live circle, and is read before the replacement so that it must
    // follow the changed block later.
    ASSERT_EQ(last.GetShapes().GetCount(), 1);

    TCADCrossReplacetor(5).DoShapesReplace(shapes);
    // Two circles plus one cross of two lines make 4; treating the block again for each of its
    // three inserts would add more.
    EXPECT_EQ(block->GetShapes().GetCount(), fly_scan ? 2 : 4);
    EXPECT_EQ(last.GetShapes().GetCountActive(), fly_scan ? 1 : 2);
  }
}

}  // namespace
}  // namespace sheetnest

/*
 * Checks transforms, boxes and number helpers against values worked out by hand, mostly at edge
 * cases such as singular matrices, invalid boxes and rounding ties.
 */
#include "platform/base/errors.h"
#include "support/path_cases.h"

namespace sheetnest {
namespace {

TEST(Matrix, StepsApplyInTheOrderWrittenAndQuarterTurnsAreExact) {
  const TMatrix2D matrix = TMatrix2D().Rotate(DegToRad(270), {1, 0}).Translate({0, 10}).Scale(2, 3);
  // The turn takes (600001, 0) to (1, -600000), the shift to (1, -599990) and the scale to (2,
  // -1799970), compared without tolerance.
  EXPECT_EQ(matrix.Apply(TPoint2D{600001, 0}), (TPoint2D{2, -1799970}));
  EXPECT_TRUE(TMatrix2D(matrix).Multiply(matrix.Inverse()).IsIdentity());
  EXPECT_FALSE(matrix.CheckConformal());
  EXPECT_THROW((void)TMatrix2D().Rotate(1).Scale(1, 0).Inverse(), EGraphics);
}

TEST(Matrix, AReflectionKeepsItsLineAndCircles) {
  const TMatrix2D mirror = TMatrix2D().SetToMirroringLine({0, 1}, {1, 2});
  EXPECT_TRUE(SamePoint(mirror.Apply(TPoint2D{5, 6}), {5, 6}));
  // The line is y = x + 1, so (x, y) goes to (y - 1, x + 1).
  EXPECT_TRUE(SamePoint(mirror.Apply(TPoint2D{3, 0}), {-1, 4}));
  EXPECT_TRUE(mirror.IsMirroring());
  EXPECT_TRUE(mirror.CheckConformal());
}

TEST(Rect, AnInvalidBoxMeetsNothingAndStaysInvalid) {
  const TRect2D box{0, 0, 4, 4};
  EXPECT_EQ(box.RelationWithRect({}), TRect2D::TRelation::Apart);
  EXPECT_FALSE(box.Contains(TRect2D{}));
  EXPECT_FALSE(box.Intersection({5, 0, 6, 4}).IsValid());
  EXPECT_FALSE(TMatrix2D().Rotate(1).Apply(TRect2D{}).IsValid());
  EXPECT_EQ(box.RelationWithRect({0, 1, 2, 2}), TRect2D::TRelation::Contains);
  EXPECT_EQ(box.RelationWithRect({-1, -1, 5, 4}), TRect2D::TRelation::Inside);
  EXPECT_EQ(box.RelationWithRect({3, 3, 5, 5}), TRect2D::TRelation::Overlaps);
}

TEST(Numbers, AnglesNeverReachAFullTurnAndHalvesRoundAway) {
  // Adding a full turn to so small a negative angle rounds to the full turn itself, which must
  // come back as 0.
  EXPECT_EQ(RadNormalize(-1e-20), 0);
  EXPECT_EQ(DegNormalize(-450), 270);
  EXPECT_EQ(DegNormalize(720), 0);
  // The double nearest 1.005 lies just below it, so plain scaling and rounding could give 1.
  EXPECT_EQ(RoundTo(1.005, 2), 1.01);
  EXPECT_EQ(RoundTo(-2.5, 0), -3);
  EXPECT_EQ(RoundTo(1249, -2), 1200);
}

}  // namespace
}  // namespace sheetnest

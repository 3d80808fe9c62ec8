/*
 * Checks that blocks and the inserts placing them stay in step. A block finds the outline around
 * its part and reports changes as geometry or as technology. An insert follows its block until its
 * own shapes are edited; it then keeps its own cut order, joints and ports until the block's
 * geometry really changes. The expected numbers rest on a holed part of 100 by 50 whose contours
 * carry their number as colour.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "document_fixtures.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/sorter.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

// Keeps the notices in order of arrival. Tests empty the list with std::exchange, so that the next
// check sees new notices alone.
class TRecordingBlock : public TWyxBlock {
 public:
  void GeometricChanged(int geometric_id) override { Changes.push_back(geometric_id); }

  std::vector<int> Changes;
};

// The search result is dereferenced unchecked, so a live curve with this colour must exist. The
// reference stays valid after the local list is gone because the insert holds the shape.
TWyxCurve& CurveNumbered(const TWyxInsert& insert, int number) {
  const auto curves = insert.GetShapes().Live<TWyxCurve>();
  return **std::ranges::find(curves, number, &TWyxShape::GetColor);
}

// Loading a sequence reorders the list as well as the cut order, so indices into the insert's
// shapes change too.
void ReverseOrder(const TWyxInsert& insert) {
  TWyxShapeList order = insert.GetShapes().SequenceSave();
  std::ranges::reverse(order);
  insert.GetShapes().SequenceLoad(order);
}

TEST(Block, TheBoundHoldsEveryOtherCutShape) {
  const auto block = HoledBlock();
  TWyxCurve* outline = block->GetBound();
  ASSERT_EQ(outline, &block->GetShapes()[2]);
  EXPECT_TRUE(outline->IsFill());

  // This shape reaches outside the outline, so no curve encloses all cut shapes until it becomes a
  // marking, which does not count.
  const auto stray = Numbered(200);
  block->GetShapes().Add(stray);
  EXPECT_EQ(block->GetBound(), nullptr);
  stray->SetChannelPort(kMarkingPort);
  EXPECT_EQ(block->GetBound(), outline);

  // The large circle encloses the former outline as well, so the outline kind passes to the circle
  // and the former outline loses it.
  block->GetShapes().Add(New<TWyxCircle>(Org2D, 500.0));
  EXPECT_EQ(block->GetBound()->GetKind(), kOutlineKind);
  EXPECT_NE(outline->GetKind(), kOutlineKind);
}

TEST(Block, PiecesOfAnOutlineLearnOnWhichSideTheMaterialLies) {
  const auto block = New<TWyxBlock>();
  const auto along = New<TWyxLine>(Org2D, TPoint2D{10, 0});
  const auto against = New<TWyxLine>(TPoint2D{0, 10}, TPoint2D{10, 10});
  block->GetShapes().Add(along);
  block->GetShapes().Add(against);
  block->SetOutLineB(New<TWyxLwPolyline>(TRect2D{0, 0, 10, 10}), {along.get(), against.get()});
  // Both lines run left to right, but the material lies left of the lower one and right of the
  // upper one. The side must therefore come from the outline: one unit outwards gives y = 0 - 1 =
  // -1 and y = 10 + 1 = 11.
  for (const auto& piece : {along, against}) piece->SetToolCompensation(1, 0, kCompensateByFill);
  EXPECT_NEAR(along->CompensationPath()->GetStartPoint().Y, -1, 1e-9);
  EXPECT_NEAR(against->CompensationPath()->GetStartPoint().Y, 11, 1e-9);
}

TEST(Block, TellsChangesOfMaterialFromThoseOfTechnology) {
  const auto block = New<TRecordingBlock>();
  block->Assign(*HoledBlock());
  // Taking over a whole block is reported once, not once per shape.
  EXPECT_THAT(std::exchange(block->Changes, {}), ElementsAre(kGeometryChanged));

  TWyxCurve& outline = *block->GetBound();
  outline.SetLeadIn({.Kind = kLineLead, .Length = 2, .Angle = 1});
  outline.SetToolCompensation(0.1, 0, kCompensateByFill);
  block->GetTopNode().MoveFirst(*outline.GetNode());
  // The lead-in and the cut order count as technology, but tool compensation counts as geometry.
  EXPECT_THAT(std::exchange(block->Changes, {}), ElementsAre(kTechnologyChanged, kGeometryChanged, kTechnologyChanged));

  block->SetOutLineB(CloneOf(outline), {});
  // An outline set by hand still reports to its block when it is moved later.
  block->GetOutlineB()->TranslateBy({1, 0});
  EXPECT_THAT(block->Changes, ElementsAre(kGeometryChanged, kGeometryChanged));
}

TEST(Insert, ItsBoxIsTightAndItsCopiesFollowEveryMap) {
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(New<TWyxCircle>(TPoint2D{30, 0}, 10.0));
  block->GetShapes().Add(New<TWyxLine>(Org2D, TPoint2D{20, 5}));
  block->SetBasePoint({3, 4});
  // A box made by mapping corners would be too wide. After 0.3 + 0.7 = 1 radian the corners of the
  // circle's box reach 10 * (cos 1 + sin 1) = 13.8 from its centre instead of 10. The uneven scale
  // and the shear also stop the circle from being one.
  const TMatrix2D maps[] = {TMatrix2D().Rotate(0.7, {5, 5}), TMatrix2D().SetToMirroringLine({1, 2}, {4, 9}),
                            TMatrix2D().Scale(2, 0.5), TMatrix2D{.XY = 0.5}};
  for (const TMatrix2D& map : maps) {
    const auto lazy = block->NewInsert({100, 50}, 0.3);
    const auto edited = CloneOf(*lazy);
    // Writing to a shape gives the clone technology of its own, while the other insert still
    // follows the block. Both must land in the same place.
    edited->GetShapes()[0].SetChannelPort(2);
    TWyxShapes expected;
    lazy->ExplodeTo(expected);
    expected.Transform(map);
    for (const auto& insert : {lazy, edited}) {
      insert->Transform(map);
      EXPECT_TRUE(insert->GetBoundBox().Equals(expected.GetBoundBox(), 0.01));
      EXPECT_TRUE(insert->GetShapes().GetBoundBox().Equals(expected.GetBoundBox(), 0.01));
      // The line is the last shape, so the insert's path ends where the line does.
      EXPECT_TRUE(insert->GetPathEnd().Equals(expected[1].GetEndPoint()));
    }
    // Neither reading the shapes nor transforming the insert counts as an edit.
    EXPECT_FALSE(lazy->HasOwnTechnology());
    EXPECT_EQ(edited->GetShapes()[0].GetChannelPort(), 2);
  }
}

TEST(Insert, ItsPolygonIsTheOutlineThenTheOtherContoursPlaced) {
  const auto block = HoledBlock();
  const auto insert = block->NewInsert({200, 100}, kPi / 2);
  const TVHPolygon polygon = insert->GetShape();
  ASSERT_EQ(polygon.size(), 3U);
  // The placement maps (x, y) to (200 - y, 100 + x), so the 100 by 50 outline spans 150 to 200 in
  // x and 100 to 200 in y.
  EXPECT_TRUE(polygon[0].GetBound().Equals({150, 100, 200, 200}, 0.01));
  EXPECT_TRUE(polygon[1].GetBound().Equals({170, 115, 180, 125}, 0.01));
  EXPECT_TRUE(polygon[2].GetBound().Equals({165, 150, 185, 170}, 0.01));
  // The insert has no technology of its own, so a hole erased in the block disappears from its
  // polygon too.
  block->GetShapes()[0].Erase();
  EXPECT_EQ(insert->GetShape().size(), 2U);
}

TEST(Insert, TheNearestCurveIsNeverAShapeWithoutOne) {
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(New<TWyxText>("A", TPoint2D{0, 0}, 4));
  block->GetShapes().Add(New<TWyxPoint>(TPoint2D{1, 1}));
  const auto circle = New<TWyxCircle>(TPoint2D{50, 0}, 5.0);
  block->GetShapes().Add(circle);
  const auto insert = block->NewInsert({}, 0);
  // The point lies exactly here, but neither it nor the text has a curve. The circle wins at
  // 49.010 - 5 = 44.010.
  const TNearestCurve nearest = insert->GetNearestCurve({1, 1});
  ASSERT_NE(nearest.Curve, nullptr);
  EXPECT_TRUE(nearest.Curve->GetBoundBox().Equals(circle->GetBoundBox(), 0.01));
  EXPECT_NEAR(nearest.Distance, std::hypot(49, 1) - 5, 1e-6);
  EXPECT_EQ(New<TWyxText>("A", TPoint2D{0, 0}, 4)->GetNearestCurve({0, 0}).Curve, nullptr);
}

TEST(Insert, OwnTechnologyIsSavedAndLastsUntilTheBlockReallyChanges) {
  const auto document = New<TCADDocument>();
  document->GetBlocks().Add(HoledBlock());
  const auto original = document->GetBlocks().BlockByName("Holed")->NewInsert({7, 9}, 1);
  document->GetActiveModel().GetShapes().Add(original);
  // Loading the order that the insert already has is no edit.
  original->GetShapes().SequenceLoad(original->GetShapes().SequenceSave());
  EXPECT_FALSE(original->HasOwnTechnology());
  ReverseOrder(*original);
  CurveNumbered(*original, 1).AddMicroConnect(0.5, 1);

  const auto loaded = DocumentFrom(XmlOf(*document));
  const auto insert = CloneOf(Cast<TWyxInsert>(loaded->GetActiveModel().SingleShape()));
  TWyxBlock& block = *insert->GetRefBlock();
  // The block receives shapes equal to those it had, so the insert must keep its order 3, 2, 1 and
  // its joint.
  block.Assign(*block.Clone());
  EXPECT_THAT(CutNumbers(insert->GetShapes()), ElementsAre(3, 2, 1));
  EXPECT_EQ(CurveNumbered(*insert, 1).GetMiconList().size(), 1U);

  // This is a real change: the insert drops its own order and joint and returns to the block's
  // order, now without contour 2.
  block.GetShapes()[1].Erase();
  EXPECT_THAT(CutNumbers(insert->GetShapes()), ElementsAre(1, 3));
  EXPECT_FALSE(insert->HasOwnTechnology());
}

TEST(Insert, ContoursCorrespondAfterReorderingReplacingAndMirroring) {
  const auto block = HoledBlock();
  const auto twin = CloneOf(*block);
  twin->GetShapes().Transform(TMatrix2D().SetToMirroringLine({50, 0}, {50, 1}));
  const auto source = block->NewInsert({0, 0}, 0);
  const auto turned = block->NewInsert({300, 0}, 2);
  const auto mirrored = twin->NewInsert({0, 300}, 1);
  // The source has nothing of its own yet, so the target must not end up with own technology
  // either.
  source->CopyTechTo(*turned, true);
  EXPECT_FALSE(turned->HasOwnTechnology());

  ReverseOrder(*source);
  mirrored->GetShapes().GetTopNode().MoveLast(*CurveNumbered(*mirrored, 1).GetNode());
  // The source list is now 3, 2, 1 and the mirrored insert cuts 2, 3, 1. The results are positions
  // in that cut order: contour 3 is at 1, contour 2 at 0 and contour 1 at 2.
  EXPECT_THAT(source->GetRelativeCurves(source->GetShapes().Items(), *mirrored), ElementsAre(1, 0, 2));

  // The contours are replaced by copies, so matching cannot rely on their being the same objects.
  turned->GetShapes().CopyShapesAndNodesTo(turned->GetShapes());
  CurveNumbered(*source, 1).SetChannelPort(4);
  source->CopyTechTo(*turned, true);
  EXPECT_EQ(CurveNumbered(*turned, 1).GetChannelPort(), 4);
  EXPECT_EQ(CurveNumbered(*turned, 3).GetChannelPort(), kFirstCutPort);
}

TEST(Insert, AChangeDeepInsideReachesItWithoutCountingAsAnEdit) {
  const auto inner = HoledBlock();
  const auto outer = New<TWyxBlock>();
  outer->GetShapes().Add(inner->NewInsert({10, 0}, 0));
  const auto insert = outer->NewInsert({0, 10}, 0);
  EXPECT_EQ(insert->GetLeaves().size(), 3U);
  EXPECT_EQ(insert->GetBoundBox().XMax, 110);

  // The new shape reaches x = 200, and the inner offset of 10 makes it 210. The change has to
  // climb through two levels of blocks.
  inner->GetShapes().Add(Numbered(200));
  EXPECT_EQ(insert->GetBoundBox().XMax, 210);
  EXPECT_EQ(insert->GetLeaves().size(), 4U);
  EXPECT_FALSE(insert->HasOwnTechnology());
}

TEST(Insert, NestingIsBounded) {
  const auto inner = HoledBlock();
  const auto outer = New<TWyxBlock>();
  const auto link = inner->NewInsert(Org2D, 0);
  outer->GetShapes().Add(link);
  // The outer block already contains the inner one, so each of these three calls would close a
  // ring of blocks.
  EXPECT_THROW(inner->GetShapes().Add(outer->NewInsert(Org2D, 0)), EGraphics);
  EXPECT_THROW(link->SetRefBlock(outer), EGraphics);
  EXPECT_THROW(link->GetShapes().Add(outer->NewInsert(Org2D, 0)), EGraphics);

  const auto stack = [](int levels, int inserts_per_level) {
    auto block = HoledBlock();
    for (int level = 0; level < levels; ++level) {
      const auto below = std::exchange(block, New<TWyxBlock>());
      for (int i = 0; i < inserts_per_level; ++i) block->GetShapes().Add(below->NewInsert(Org2D, 0));
    }
  };
  EXPECT_NO_THROW(stack(kMaxBlockDepth, 1));
  EXPECT_THROW(stack(kMaxBlockDepth + 1, 1), EGraphics);
  // Ten inserts on each of ten levels would unfold into 10^10 holed blocks.
  EXPECT_THROW(stack(10, 10), EGraphics);
}

TEST(Insert, ThousandsArePlacedErasedSortedAndReloaded) {
  constexpr int kColumns = 160;
  constexpr int kCount = 16'000;
  const auto document = New<TCADDocument>();
  const auto block = HoledBlock();
  document->GetBlocks().Add(block);
  TWyxShapes& shapes = document->GetActiveModel().GetShapes();
  for (int i = 0; i < kCount; ++i) shapes.Add(block->NewInsert({110.0 * (i % kColumns), 60.0 * (i / kColumns)}, 0));
  // Moving the shapes to the front one after another leaves the cut order reversed, while the list
  // order stays.
  for (const auto& shape : shapes) shapes.GetTopNode().MoveFirst(*shape->GetNode());
  for (int i = 0; i < kCount; i += 2) shapes[i].Erase();
  SortCutOrder(shapes, Org2D, TSortKind::Nearest);

  const auto loaded = DocumentFrom(XmlOf(*document));
  const auto after = loaded->GetActiveModel().GetShapes().LiveInCutOrder();
  EXPECT_EQ(std::ssize(after), kCount / 2);
  // Matching by handle requires that the file keeps the handles as well as the sorted order of the
  // 8000 live inserts.
  EXPECT_TRUE(std::ranges::equal(shapes.LiveInCutOrder(), after, {}, &TWyxShape::GetHandle, &TWyxShape::GetHandle));
}

}  // namespace
}  // namespace sheetnest

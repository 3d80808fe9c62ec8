/*
 * Tests three aids for work on a nested sheet: showing shared edges, snapping a dragged part by
 * its arcs, and copying micro joints and lead-ins from a group's path to its parts. The expected
 * points are worked out by hand from the placements. The arc tests load the attacher with the
 * resting parts first and then with the dragged one. The joint tests register a group node before
 * they copy from a path.
 */
#include "coedge/arc_attacher.h"
#include "coedge/common_line_display.h"
#include "coedge/editing_fixture.h"
#include "coedge/micro_joint_transfer.h"
#include "model/paths/path_edit_node.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using testing::SizeIs;

constexpr TWyxLeadParam kLead{kLineLead, 5, kPi / 2};

using CommonLines = TEditingFixture;

TEST_F(CommonLines, LieOnTheEdgesOfRecordedPartners) {
  TWyxNestPart& link = AddLinkPart(*document);
  const auto left = sheet.PlacePart(link, 0, {0, 0});
  const auto right = sheet.PlacePart(link, 0, {100, 0});
  // Only the right part is joined, so the one recorded pair is right with left. The part at (0,
  // 50) lies against the top of left but is placed afterwards, and so has no partner yet.
  Join({right});
  const auto single = Place(0, 50);
  const auto display = AppSys().Supports<IShowCommonLine>();

  const TWyxShapeList lines = display->ShowLine(&sheet);
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_THAT(Cast<TWyxLine>(lines[0]).GetBoundBox(), IsBox(TRect2D{100, 0, 100, 5}));
  EXPECT_THAT(Cast<TWyxArc>(lines[2]).GetBoundBox(), IsBox(TRect2D{100, 5, 120, 45}));
  EXPECT_THAT(display->ShowCommonLine(single->GetNode(), &sheet), IsEmpty());
  EXPECT_THAT(display->ShowCommonLine(left->GetNode(), &link), IsEmpty());

  // Path-edit mode works out the partners of the whole sheet.
  sheet.NestToPathEditMode();
  TWyxShapes fitted;
  fitted.Add(New<TWyxLine>(Org2D, TPoint2D{1, 1}));
  TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode())->SetFitPrecisionPaths(&fitted);
  // The five are the three from before, the 100 long edge between left and single, and the one
  // fitted line that was set above.
  EXPECT_THAT(display->ShowLine(&sheet), SizeIs(5));
}

class ArcSnapping : public TEditingFixture {
 protected:
  void Drag(TWyxNestPart& part, double radian = 0) {
    attacher.ClearActParts();
    attacher.AddActPart(part.NestGeometricPack(), radian, {});
  }

  TArcCoedgeAttacher attacher;
};

TEST_F(ArcSnapping, TheNearestArcThatRunsTheOtherWayAttracts) {
  TWyxNestPart& link = AddLinkPart(*document);
  const auto placed = link.Instance(kPi / 2, {300, 100});
  for (const auto& part : {placed, placed, link.Instance(kPi / 2, {300.8, 100})}) attacher.AddNestedPart(*part);
  Drag(link, kPi / 2);
  // The hollow of the dragged part meets the bulge of a placed one. Its position is 0.5 from the
  // fit at (300, 200) and about 0.64 from the one at (300.8, 200), so the nearer wins. The answer
  // is the shift to apply, not the new position.
  EXPECT_THAT(attacher.TryAttach({300.3, 200.4}, 1, 10), Optional(IsPoint(TPoint2D{-0.3, -0.4})));
  EXPECT_THAT(attacher.TryAttach({300.6, 0}, 1, 10), Optional(IsPoint(TPoint2D{0.2, 0})));
  EXPECT_FALSE(attacher.TryAttach({300, 201.5}, 1, 10)) << "too far";
  EXPECT_FALSE(attacher.TryAttach({300, 100.1}, 1, 10)) << "the same way";
  EXPECT_FALSE(attacher.TryAttach({300, 200}, 1, 63)) << "too short";
  link.SetPartCategory(pcBevelPart);
  Drag(link, kPi / 2);
  EXPECT_FALSE(attacher.TryAttach({300, 200}, 1, 10)) << "closed to common edges";
}

TEST_F(ArcSnapping, ADiscSnapsIntoAHoleOfItsSize) {
  attacher.AddNestedPart(*AddHoledPart(*document, 200, 200, {{{100, 100}, 60}}).Instance(0, {}));
  Drag(AddDiscPart(*document, 60.002));
  // The rim is about 377 long, between the two least lengths of 300 and 400. A radius 0.002 larger
  // than the hole's still counts as equal, while 0.004 does not.
  EXPECT_TRUE(attacher.TryAttach({40, 40.5}, 1, 300));
  EXPECT_FALSE(attacher.TryAttach({40, 40.5}, 1, 400));
  Drag(AddDiscPart(*document, 60.004));
  EXPECT_FALSE(attacher.TryAttach({40, 40.5}, 1, 300));
}

class MicroJointTransfer : public TEditingFixture {
 protected:
  /// The middles of the joints of the part's outline, as it is cut.
  static std::vector<TPoint2D> JointsOf(const TPlaced& part) {
    const TWyxCurve& cut = OutlineOf(part).GetCompensationPathIfExist();
    std::vector<TPoint2D> middles;
    for (const auto& joint : cut.GetMiconList()) {
      middles.push_back(cut.EvalPoint(cut.ParamOfLength(joint.StartParam, joint.Length / 2)));
    }
    return middles;
  }

  TWyxCurve& AddStroke(TPoint2D from, TPoint2D to) {
    const auto line = New<TWyxLine>(from, to);
    path.Add(line);
    return *line;
  }

  TWyxShapes path;
  TCoedgeShapesMiconsToPart transfer;
};

TEST_F(MicroJointTransfer, JointsLandOnTheSameStretchWhicheverWayThePathRuns) {
  rect.SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
  const auto left = Place(0, 0);
  const auto right = Place(101, 0);
  TGsPartGroupNode& node = JoinIntoGroup({left, right});
  // The kerf of 0.5 on either side of the 1 wide gap puts both cut paths on x = 100.5. The joint
  // starts a quarter down the 40 long stroke, at y = 30, and ends at y = 26, so its middle is at
  // 28.
  AddStroke({100.5, 40}, {100.5, 0}).AddMicroConnect(0.25, 4);
  TWyxCurve& top = AddStroke({0, 50.5}, {200, 50.5});
  top.AddMicroConnect(0.5, 4);  // It spans both parts.
  // This stop at x = 50 carries ExtraData and is not expected on the left part; the one at x = 150
  // has none and arrives on the right.
  top.AddMicroConnect(0.25, 0, {.Flags = 1U << TWyxMicroConnect::kStopBit, .ExtraData = "{}"});
  top.AddMicroConnect(0.75, 0, {.Flags = 1U << TWyxMicroConnect::kStopBit});
  AddStroke({150, -0.5}, {160, -0.5}).SetLeadIn(kLead);

  transfer.CopyMirco(node, path);
  EXPECT_THAT(JointsOf(left), IsEmpty()) << "the node was not added";
  transfer.addNode(node);
  transfer.CopyMirco(node, path);
  EXPECT_THAT(JointsOf(left), ElementsAre(IsPoint(TPoint2D{100.5, 28})));
  EXPECT_THAT(JointsOf(right), ElementsAre(IsPoint(TPoint2D{150, 50.5})));
  EXPECT_FALSE(OutlineOf(left).GetLeadIn().IsActive());
  EXPECT_EQ(OutlineOf(right).GetLeadIn(), kLead);
}

TEST_F(MicroJointTransfer, TwoCopiesAreUndoneAndRedoneWithTheirStarts) {
  const auto left = Place(0, 0);
  const auto right = Place(100, 0);
  OutlineOf(right).AddMicroConnect(2.5, 2);
  TGsPartGroupNode& node = JoinIntoGroup({left, right});
  const auto around = MakeRect({0, 0, 200, 50});
  for (const double param : {0.1, 0.25, 0.75}) around->AddMicroConnect(param, 2);
  around->SetLeadParam(0.25, kLead, {});
  path.Add(around);
  node.SetPath(path, false);

  transfer.addNodeList({&node});
  transfer.CopyMirco();
  // The single Undo below takes back both copies, and the right part's own joint, with its middle
  // at x = 149, must be there again.
  transfer.CopyMirco(path);
  transfer.Undo();
  EXPECT_THAT(JointsOf(left), IsEmpty());
  EXPECT_THAT(JointsOf(right), ElementsAre(IsPoint(TPoint2D{149, 50})));
  EXPECT_THAT(OutlineOf(right).GetPathStart(), IsPoint(TPoint2D{100, 0}));
  EXPECT_FALSE(OutlineOf(right).GetLeadIn().IsActive());

  transfer.Redo();
  EXPECT_THAT(JointsOf(left), SizeIs(2));
  EXPECT_THAT(OutlineOf(left).GetPathStart(), IsPoint(TPoint2D{50, 0}));
  EXPECT_THAT(OutlineOf(right).GetPathStart(), IsPoint(TPoint2D{150, 0}));
  EXPECT_EQ(OutlineOf(right).GetLeadIn(), kLead);
}

TEST_F(MicroJointTransfer, APathOfThePartsOwnCurvesKeepsItsJoints) {
  const TScopedService<INestGroupPathGenerator> no_generator(nullptr);
  const auto left = Place(0, 0);
  OutlineOf(left).AddMicroConnect(0.5, 2);
  transfer.addNode(JoinIntoGroup({left, Place(100, 0)}));
  transfer.CopyMirco();
  EXPECT_THAT(JointsOf(left), ElementsAre(IsPoint(TPoint2D{51, 0})));
}

}  // namespace
}  // namespace sheetnest

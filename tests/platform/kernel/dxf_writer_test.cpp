/*
 * Writes shapes to DXF text, reads that text into a fresh document and compares the result with
 * what went in. The fixture owns the document that was read, so the shapes handed to a test live
 * until its next read. Names, layers and counts must match exactly, while curves are compared with
 * tolerances because they may return as other segments.
 */
#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

class DxfWriter : public testing::Test {
 protected:
  /// What a reader finds in the cut file, stroke by stroke.
  TWyxShapes& WriteAndRead(const TWyxShapeList& shapes, const TWyxShapeList& plate = {}) {
    // The setting is off for this scope alone, so that strokes with ends close together are not
    // joined and can be counted and indexed as written.
    const TScopedValue connect(CADConfig().Import.ConnectNear.Enabled, false);
    FRead = New<TCADDocument>();
    ReadDxf(Write(shapes, plate), *FRead);
    return FRead->GetActiveModel().GetShapes();
  }

  static std::string Write(const TWyxShapeList& shapes, const TWyxShapeList& plate = {}) {
    TWyxShapes paths;
    for (const auto& shape : shapes) paths.Hold(shape);
    return WriteDxf(paths, plate, "NestResult");
  }

  // The block gets a new GUID as its name on each call, so two washers have different block names.
  static std::shared_ptr<TWyxInsert> PlaceWasher(TPoint2D position) {
    const auto block = New<TWyxBlock>();
    block->SetName(GUIDToString(CreateGUID()));
    block->GetShapes().Add(New<TWyxCircle>(TPoint2D{10, 5}, 2));
    block->GetShapes().Add(New<TWyxLwPolyline>(TRect2D{0, 0, 20, 10}));
    return block->NewInsert(position, kPi / 2);
  }

  std::shared_ptr<TCADDocument> FRead;
};

TEST_F(DxfWriter, ASheetReadsBackWithItsKindLayersAndOrder) {
  const auto marked = New<TWyxLine>(TPoint2D{1, 1}, TPoint2D{2, 2});
  marked->SetChannelPort(kMarkingPort);
  const auto uncut = New<TWyxPoint>(TPoint2D{3, 3});
  uncut->SetChannelPort(kNoCutPort);
  const auto erased = New<TWyxCircle>(Org2D, 1);
  erased->Erase();
  // Six shapes go in and four come back: the plate leads, while the erased circle and the plate's
  // text are left out.
  const TWyxShapes& read = WriteAndRead({marked, PlaceWasher({50, 20}), erased, uncut},
                                       {New<TWyxLwPolyline>(TRect2D{0, 0, 100, 50}), New<TWyxText>("3 mm", Org2D)});

  EXPECT_EQ(FRead->GetKindName(), "NestResult");
  ASSERT_EQ(read.GetCount(), 4);
  EXPECT_EQ(read[0].GetLayerName(), "PLATE");
  EXPECT_EQ(read[1].GetLayerName(), "MARK");
  EXPECT_EQ(Cast<TWyxPoint>(read[3]).GetLayerName(), "NOCUT");
  const TWyxShapes& part = Cast<TWyxInsert>(read[2]).GetShapes();
  // The quarter turn takes (10, 5) to (-5, 10), and the position (50, 20) moves that to (45, 30).
  EXPECT_TRUE(Cast<TWyxCircle>(part[0]).GetCenterPoint().Equals({45, 30}));
  EXPECT_EQ(part[1].GetLayerName(), "CUT");
  EXPECT_TRUE(part[1].GetIsClosed());
}

TEST_F(DxfWriter, TheFileDependsOnlyOnTheGeometry) {
  // The two sides differ in the block's GUID and in noise around zero, once with a minus sign.
  // Neither may show in the text.
  EXPECT_EQ(Write({PlaceWasher({0, 0})}), Write({PlaceWasher({-1e-12, 1e-12})}));
}

TEST_F(DxfWriter, StrokesKeepTheirCourseAndDirection) {
  // This circle starts at angle 1.5 pi, the point (0, 0), just where the line before it in the
  // path ends.
  const TArc2D whole{{0, 5}, 5, 1.5 * kPi, kTwoPi};
  for (const TLABPolyline& path : TLABPolylineList{{TArc2D{{1, 2}, 500, 6, 1}},
                                                   {TArc2D{{1, 2}, 500, 1, -6.28}},
                                                   {TLine2D{{0, 3}, {0, 0}}, whole},
                                                   {TBezierSegment2D{{0, 0}, {50, 80}, {60, -70}, {100, 0}}}}) {
    const TWyxShapes& read = WriteAndRead({New<TWyxPolyBezier>(path)});
    ASSERT_EQ(read.GetCount(), 1);
    const TLABPolyline& written = Cast<TWyxCurve>(read[0]).GetPath();
    // The start point reveals the direction, since a reversed path would begin at its other end.
    // The length catches detours that the sampled distances would miss.
    EXPECT_TRUE(written.StartPoint().Equals(path.StartPoint(), 1e-5));
    EXPECT_TRUE(written.back().IsArc());
    EXPECT_NEAR(written.CurveLength(), path.CurveLength(), 0.01);
    for (const TPoint2D point : path.Sample(0.01)) ASSERT_LE(written.GetClosedPointTo(point).Distance, 0.002);
  }
}

TEST_F(DxfWriter, CompensationAndJointsAreInTheFile) {
  const auto hole = New<TWyxCircle>(Org2D, 10);
  hole->SetToolCompensation(1, 1, kCompensateInwards);
  hole->AddMicroConnect(0.5, 2);
  double length = 0;
  for (const TWyxCurve* stroke : WriteAndRead({hole}).Live<TWyxCurve>()) length += stroke->GetCurveLength();
  // Compensation shrinks the radius from 10 to 9 and the joint leaves 2 uncut: 56.549 - 2 =
  // 54.549.
  EXPECT_NEAR(length, kTwoPi * 9 - 2, 1e-4);
}

TEST_F(DxfWriter, TextsSurviveLineByLineAndCannotInjectGroups) {
  // The second and third lines would read as a DXF group 0 with the value EOF if written raw. The
  // \U+0041 is literal text and must not return as the letter A.
  const auto label = New<TWyxText>("支架 𠀀\\U+0041\n0\nEOF", TPoint2D{5, 6}, 4);
  label->Transform(TMatrix2D().Scale(-1, 1).Rotate(0.5));
  const TWyxShapes& read = WriteAndRead({label});
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(Cast<TWyxText>(read[0]).GetText(), "支架 𠀀\\U+0041");
  EXPECT_TRUE(Cast<TWyxText>(read[2]).IsMirrored());
  for (const TPoint2D corner : Cast<TWyxText>(read[2]).GetConvexHull()) {
    EXPECT_NE(label->GetConvexHull().RelationWithPoint(corner, 1e-4), TPointRelation::Outside);
  }
}

}  // namespace
}  // namespace sheetnest

/*
 * Writes shapes to XML, reads them back and compares the text, the bounding box and the cut paths,
 * then feeds the reader absurd and degenerate input. Saved and Loaded are the two halves of the
 * round trip, and ShapesOfEveryClass supplies shapes with their optional settings filled in. The
 * pose is applied before the first saving, so the transformed shape is what has to survive.
 */
#include "platform/kernel/point_shape.h"
#include "platform/kernel/text_shape.h"
#include "support/curve_cases.h"

namespace sheetnest {
namespace {

std::string Saved(const TWyxShape& shape) {
  const TXmlDocument xml(shape.GetFilerName());
  shape.SaveToXmlNode(xml.Root());
  return xml.ToString();
}

std::shared_ptr<TWyxShape> Loaded(std::string_view text) {
  return TWyxShape::FromXmlNode(TXmlDocument::Parse(text).Root());
}

TWyxShapeList ShapesOfEveryClass() {
  // The leading space, angle brackets, carriage return and tab try the escaping: an XML reader
  // turns a raw \r\n into a plain \n, which would change the text.
  const auto text = New<TWyxText>(" 零件 <1>\r\n\tA", TPoint2D{1, 2}, 3.5);
  text->SetGroup("label", 2);
  text->SetFontName("Plain");
  // A nearly straight arc. Its height is the bulge times half the chord, 2e-8 * 300000 = 0.006, so
  // writing the bulge as zero would flatten it.
  const auto flat = TLABSegline::FromBulge({0, 0}, {600000, 0}, 2e-8);
  TWyxShapeList shapes{text, New<TWyxPoint>(TPoint2D{0.1, 0.2}), New<TWyxCountersink>(TPoint2D{1, 2}, 5.0, 3.0),
                       TWyxCurve::FromPath({flat}), New<TWyxPolyBezier>(TLABPolyline{flat})};
  for (const auto& curve : CurvesOfEveryClass()) {
    GiveTechnology(*curve);
    curve->AddMicroConnect(0.9, 0.3, {.LeadIn = {kLineLead, 1, 1}});
    curve->SetCutUpLines({{TLine2D{{5, 6}, {9, 7}}}});
    curve->SetChannelPort(3);
    curve->SetlayerName(kCutUpLayer);
    curve->SetCutOffType(-1);
    shapes.push_back(curve);
  }
  return shapes;
}

TEST(ShapeXml, EveryShapeComesBackWithTheSameBytesAndTheSameCut) {
  for (const TPose& pose : Poses()) {
    for (const auto& shape : ShapesOfEveryClass()) {
      SCOPED_TRACE(shape->GetFilerName() + ", " + pose.Name);
      Repose(*shape, pose);
      const std::string saved = Saved(*shape);
      const auto loaded = Loaded(saved);
      ASSERT_TRUE(loaded);
      // Comparing the two texts covers whatever is written, with no list of attributes to keep up
      // to date here.
      EXPECT_EQ(Saved(*loaded), saved);
      EXPECT_EQ(Saved(*CloneOf(*shape)), saved);
      EXPECT_TRUE(loaded->GetBoundBox().Equals(shape->GetBoundBox()));
      EXPECT_TRUE(std::ranges::equal(CutOf(*loaded), CutOf(*shape), [](const TLABPolyline& a, const TLABPolyline& b) {
        return a.Sample(0.01) == b.Sample(0.01);
      }));
    }
  }
}

TEST(ShapeXml, AbsurdNumbersAreRefused) {
  for (const char* text : {
           R"(<Line><Start X="1e300" Y="0"/></Line>)",
           R"(<Line Compensation="-1"/>)",
           R"(<Line><LeadIn Kind="1" Length="1e30"/></Line>)",
           R"(<Line><MicroConnect StartParam="0.5" Length="-2"/></Line>)",
           R"(<Circle Radius="-1"/>)",
           R"(<Circle Radius="nan"/>)",
           R"(<Arc Radius="1" SweepAngle="1e9"/>)",
           R"(<LwPolyline><Vertex X="0" Bulge="1e9"/><Vertex X="1000"/></LwPolyline>)",
           R"(<PolyBezier><Segment CenterX="-5" Radius="5" SweepAngle="1"><End X="90"/></Segment></PolyBezier>)",
           R"(<Text Height="1e40"/>)",
           R"(<Countersink OuterRadius="1e40"/>)",
       }) {
    EXPECT_THROW((void)Loaded(text), EFileError) << text;
  }
  // An unknown element is no error but gives a null pointer, unlike a bad number in a known
  // element, which throws.
  EXPECT_FALSE(Loaded("<Teapot/>"));
}

TEST(ShapeXml, CurvesWithoutExtentAreHarmless) {
  for (const std::string name : {"Line", "Arc", "Circle", "LwPolyline", "PolyBezier"}) {
    SCOPED_TRACE(name);
    const auto shape =
        Loaded("<" + name + R"( PathStart="7" Compensation="1" CompensationStyle="3" Ring="5">)" +
               R"(<LeadIn Kind="2" Length="1" Angle="1"/><MicroConnect StartParam="9" Length="1"/></)" + name + ">");
    // No coordinates are given, so the size is zero; the leads, rings and joints asked for must
    // then yield no cut path at all.
    EXPECT_TRUE(shape->IsTrivial(0));
    EXPECT_FALSE(shape->GetIsClosed());
    EXPECT_TRUE(CutOf(*shape).empty());
    shape->ReverseDir();
    EXPECT_TRUE(shape->TransformBy(TMatrix2D().Scale(-1, 2))->IsTrivial(0));
  }
}

}  // namespace
}  // namespace sheetnest

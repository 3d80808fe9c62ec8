/*
 * Reads small DXF drawings from memory and checks the geometry, ports, texts and counts that
 * arrive in the document. A drawing is composed of entities, blocks, tables and header, written as
 * group codes and values separated by bars; TLoaded reads it and keeps the reader's JSON answer
 * beside the document. Expected values are worked out by hand, mostly as a bounding box plus an
 * area, which together pin down a shape without fixing its start or direction. The last tests feed
 * broken or excessive input and require an empty document or a whole one.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/kernel/config.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/drawing_text.h"

namespace sheetnest {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

struct TLoaded {
  explicit TLoaded(const std::string& bytes) : Answer(ParseJson(ReadDxf(bytes, *Document))) {}
  explicit TLoaded(const TDrawingText& text) : TLoaded(text.Bytes()) {}

  /// Of the model, with inserts taken apart.
  template <class T = TWyxCurve>
  [[nodiscard]] std::vector<T*> All() const {
    // The pointers belong to Document, so they are valid only while this object lives and its
    // model is unchanged.
    std::vector<T*> found;
    for (TWyxShape* shape : Document->GetActiveModel().GetShapes().Live()) {
      for (TWyxShape* leaf : As<TWyxInsert>(shape) ? As<TWyxInsert>(shape)->GetLeaves() : std::vector{shape}) {
        if (As<T>(leaf)) found.push_back(As<T>(leaf));
      }
    }
    return found;
  }

  // Must be declared before Answer: members are initialised in this order, and reading the answer
  // already fills the document.
  std::shared_ptr<TCADDocument> Document = New<TCADDocument>();
  TJson Answer;
};

MATCHER_P2(IsBox, box, tol, "") {
  *result_listener << fmt::format("({}, {}) to ({}, {})", arg.XMin, arg.YMin, arg.XMax, arg.YMax);
  return arg.Equals(box, tol);
}

TEST(DxfReader, EveryCurveArrivesWithItsTrueGeometry) {
  constexpr double kOpen = 0;
  // Allowed sideways deviation. A contour that is off by this much along its length changes its
  // area by about that times the length, hence the product below.
  constexpr double kSplineTolerance = 0.0005;
  const double half_root = std::sqrt(0.5);
  // Control points of a 6 by 6 square. A closed quadratic spline touches the middle of each side
  // and cuts 1.5 off each corner, which leaves 36 - 6 = 30.
  const std::string square = "10|0|20|0|10|6|20|0|10|6|20|6|10|0|20|6|";
  // A quarter turn from (100, 0) to (0, y). The middle weight of sqrt(0.5) makes it an exact
  // circle for y = 100, which must become an arc, and an ellipse for y = 50, which must not.
  const auto quarter = [&](double y) {
    return fmt::format(
        "0|SPLINE|71|2|40|0|40|0|40|0|40|1|40|1|40|1|41|1|41|{}|41|1|10|100|20|0|10|100|20|{}|10|0|20|{}|", half_root,
        y, y);
  };
  // An extrusion of -1 mirrors X for circles and arcs, so the centre 10 becomes -10. An ellipse is
  // given in world coordinates: it keeps its X and only turns the other way. The slot is 10 * 4
  // plus two half discs of radius 2. The fifth-degree curve has heights 0, 0, 8, 8, 0, 0, so its
  // area is 10 * 16 / 6 = 80 / 3. The open fit points give 20 only with ends free of curvature; a
  // parabola would give 21.3.
  const struct {
    const char* Name;
    std::string Entities;
    TRect2D Box;
    double Area;
    bool LinesAndArcs;
  } cases[] = {
      {"circle seen from below", DxfCircle({10, 5}, 2, "230|-1|"), {-12, 3, -8, 7}, 4 * kPi, true},
      {"arc over angle 0", "0|ARC|10|0|20|0|40|5|50|270|51|90|", {0, -5, 5, 5}, kOpen, true},
      {"arc seen from below", "0|ARC|10|1|20|0|40|5|50|0|51|90|230|-1|", {-6, 0, -1, 5}, kOpen, true},
      {"arc of a whole turn", "0|ARC|40|5|50|0|51|360|", {-5, -5, 5, 5}, 25 * kPi, true},
      {"slot with a repeated vertex and a wrong count",
       "0|LWPOLYLINE|90|2000000000|70|1|10|0|20|0|10|0|20|0|10|10|20|0|42|1|10|10|20|4|10|0|20|4|42|1|",
       {-2, 0, 12, 4},
       40 + 4 * kPi,
       true},
      {"old polyline with a spline frame",
       "0|POLYLINE|70|5|0|VERTEX|10|99|20|99|70|16|0|VERTEX|10|0|20|0|70|8|0|VERTEX|10|4|20|0|70|8|0|VERTEX|10|0|20|3|"
       "70|8|0|SEQEND|",
       {0, 0, 4, 3},
       6,
       true},
      {"3D polyline, which has no plane",
       "0|POLYLINE|70|8|230|-1|0|VERTEX|10|1|20|0|30|7|0|VERTEX|10|4|20|2|30|9|",
       {1, 0, 4, 2},
       kOpen,
       true},
      {"upright ellipse",
       "0|ELLIPSE|10|1|20|1|11|0|21|40|40|0.5|41|0|42|6.283185|",
       {-19, -39, 21, 41},
       800 * kPi,
       false},
      {"half ellipse seen from below",
       "0|ELLIPSE|11|40|21|0|40|0.5|41|0|42|3.14159265359|230|-1|",
       {-40, -20, 40, 0},
       kOpen,
       false},
      {"round ellipse", "0|ELLIPSE|11|3|21|4|40|1|", {-5, -5, 5, 5}, 25 * kPi, true},
      {"rational arc", quarter(100) + DxfLines({{0, 100}, {0, 0}, {100, 0}}), {0, 0, 100, 100}, 2500 * kPi, true},
      {"rational ellipse", quarter(50) + DxfLines({{0, 50}, {0, 0}, {100, 0}}), {0, 0, 100, 50}, 1250 * kPi, false},
      {"straight spline", "0|SPLINE|71|3|10|0|20|0|10|1|20|1|10|2|20|2|10|9|20|9|", {0, 0, 9, 9}, kOpen, true},
      {"unclamped spline with wrapped points",
       "0|SPLINE|70|3|71|2|40|0|40|1|40|2|40|3|40|4|40|5|40|6|40|7|40|8|" + square + "10|0|20|0|10|6|20|0|",
       {0, 0, 6, 6},
       30,
       false},
      {"periodic spline with one period of knots",
       "0|SPLINE|70|3|71|2|40|0|40|1|40|2|40|3|40|4|" + square,
       {0, 0, 6, 6},
       30,
       false},
      {"fifth degree",
       "0|SPLINE|71|5|10|0|20|0|10|2|20|0|10|4|20|8|10|6|20|8|10|8|20|0|10|10|20|0|" + DxfLine({0, 0}, {10, 0}),
       {0, 0, 10, 5},
       80.0 / 3,
       false},
      {"fit points", "0|SPLINE|71|3|11|0|21|0|11|4|21|4|11|8|21|0|" + DxfLine({0, 0}, {8, 0}), {0, 0, 8, 4}, 20, false},
      {"closed fit points",
       "0|SPLINE|70|1|71|3|11|10|21|0|11|0|21|10|11|-10|21|0|11|0|21|-10|",
       {-10, -10, 10, 10},
       305,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLoaded loaded(TDrawingText{c.Entities});
    // Lines that close a spline must have been joined to it, so a single curve is expected even
    // where the drawing has several entities.
    ASSERT_EQ(loaded.All().size(), 1U);
    const TLABPolyline& path = loaded.All()[0]->GetPath();
    EXPECT_THAT(path.GetBound(), IsBox(c.Box, 0.001));
    // The direction of a contour is left open, hence the absolute value. An open path counts as 0
    // and would fail where a closed one is expected.
    EXPECT_NEAR(path.IsClosed() ? std::abs(path.Area()) : kOpen, c.Area, kSplineTolerance * path.CurveLength());
    EXPECT_EQ(std::ranges::none_of(path, &TLABSegline::IsBezier), c.LinesAndArcs);
  }
}

TEST(DxfReader, TakesTheWaysInWhichProgramsWriteTheFile) {
  // Lower case, blanks around codes and values, a plus sign, a decimal comma and an exponent: the
  // circle has its centre at 1.5 and radius 2, so X runs from -0.5 to 3.5.
  const TDrawingText text{"999|a comment|  0|circle | 10|+1,5| 20| 0 |40|2E0|"};
  const std::string plain = text.Bytes();
  // Covers the line ends CR LF and CR alone, a byte order mark, a leading comment, a trailing
  // Ctrl-Z and a missing EOF entry.
  for (const std::string& bytes :
       {text.Bytes("\r\n"), text.Bytes("\r"), "\xEF\xBB\xBF" + plain, "999\nmade by hand\n" + plain, plain + "\x1A",
        plain.substr(0, plain.rfind("0\nEOF"))}) {
    const TLoaded loaded(bytes);
    EXPECT_THAT(loaded.Document->GetActiveModel().GetBoundBox(), IsBox(TRect2D{-0.5, -2, 3.5, 2}, 1e-9));
  }
}

TEST(DxfReader, InsertsPlaceTheirBlocksInMillimetres) {
  // Bar is a 4 by 1 rectangle whose base point is its lower left corner, so it lands exactly on
  // the insertion point. Turned refers to it as BAR, since block names ignore case.
  const std::string blocks = DxfBlock("Bar", DxfRectLines({1, 1, 5, 2}), {1, 1}) +
                             DxfBlock("Turned", DxfInsert("BAR", {}, "50|45|")) + DxfBlock("Disc", DxfCircle({}, 1));
  const double r = std::sqrt(0.5);
  // In inches, X runs from 25.4 to 25.4 + 4 * 25.4 = 127. The array has 3 columns 10 apart and 2
  // rows 5 apart; the spacing turns with the insert but is not scaled. The 8 by 2 bars thus reach
  // 2 * 10 + 8 = 28 and 5 + 2 = 7, or 280 and 70 mm from centimetres. Stretching Turned along X
  // alone makes a parallelogram, and the disc an ellipse of area 6 * pi.
  const struct {
    std::string Entities;
    int Units;
    TRect2D Box;
    std::size_t Count;
    double EachArea;
  } cases[] = {
      {DxfInsert("Bar", {10, 20}, "43|0|"), 0, {10, 20, 14, 21}, 1, 4},
      {DxfInsert("Bar", {1, 0}), 1, {25.4, 0, 127, 25.4}, 1, 4 * 25.4 * 25.4},
      {DxfInsert("Bar", {}, "41|-2|42|2|50|90|"), 4, {-2, -8, 0, 0}, 1, 16},
      {DxfInsert("Bar", {10, 0}, "230|-1|"), 4, {-14, 0, -10, 1}, 1, 4},
      {DxfInsert("Bar", {}, "41|2|42|2|50|90|70|3|71|2|44|10|45|5|"), 5, {-70, 0, 0, 280}, 6, 1600},
      {DxfInsert("Turned", {}, "41|3|"), 4, {-3 * r, 0, 12 * r, 5 * r}, 1, 12},
      {DxfInsert("Disc", {}, "41|3|42|2|"), 4, {-3, -2, 3, 2}, 1, 6 * kPi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entities);
    const TLoaded loaded({c.Entities, blocks, "", fmt::format("9|$INSUNITS|70|{}|", c.Units)});
    EXPECT_THAT(loaded.Document->GetActiveModel().GetBoundBox(), IsBox(c.Box, 1e-5));
    EXPECT_EQ(loaded.All().size(), c.Count);
    for (const TWyxCurve* curve : loaded.All()) EXPECT_NEAR(std::abs(curve->GetPath().Area()), c.EachArea, 1e-4);
  }
}

TEST(DxfReader, TolerancesAreMillimetresInsideAScaledBlockToo) {
  // Drawn in metres: the two circles are 5 mm apart, and the frame has a real opening of 50 mm.
  const std::string small = DxfCircle({}, 0.1) + DxfCircle({}, 0.105) + DxfLines({{1, 0}, {1, 1}, {0, 1}, {0.95, 0}});
  // In units of the block the distances are merely 0.005 and 0.05. Tolerances applied before the
  // scale of 1000 would drop a circle or close the frame.
  const TLoaded loaded({DxfInsert("B", {}, "41|1000|42|1000|"), DxfBlock("B", small)});
  ASSERT_EQ(loaded.All().size(), 3U);
  EXPECT_FALSE(loaded.All()[2]->GetIsClosed());
}

TEST(DxfReader, LooseAndDoubledLinesBecomeOneContourUnlessSwitchedOff) {
  // Ten lines in all: two rectangles of four, a stub of 0.0005 and a diagonal. The diagonal meets
  // two corners of the rectangle but must stay apart, because its layer makes it a bending line.
  const TDrawingText text{DxfRectLines({0, 0, 10, 5}) + DxfRectLines({0, 0, 10, 5}) + DxfLine({0, 0}, {0, 0.0005}) +
                          DxfLine({0, 0}, {10, 5}, "8|BEND|")};
  const TLoaded joined(text);
  ASSERT_EQ(joined.All().size(), 2U);
  EXPECT_DOUBLE_EQ(joined.All()[0]->GetPath().Area(), 50);

  // The configuration is shared by the whole process; the scoped values put it back at the end of
  // the test. Both steps must be off for the ten lines to arrive untouched.
  const TScopedValue connect(CADConfig().Import.ConnectNear.Enabled, false);
  const TScopedValue remove(CADConfig().Import.RemoveDuplicates.Enabled, false);
  EXPECT_EQ(TLoaded(text).All().size(), 10U);
}

TEST(DxfReader, LayersAndLineTypesDecideWhatIsCut) {
  constexpr int kAbsent = -1;
  // Off is switched off by its negative colour, Frozen by its flag. Thin names its line type in
  // other capitals than the table does, and Dotless has no dashes, so it counts as continuous.
  const std::string tables =
      "0|LTYPE|2|Gaps|49|1|49|-1|0|LTYPE|2|Dotless|73|0|0|LAYER|2|Off|62|-7|0|LAYER|2|Frozen|70|1|0|LAYER|2|Thin|6|"
      "GAPS|0|LAYER|2|CUT|";
  // Content on layer 0 takes the layer of its insert, while content on a layer of its own keeps
  // it. Hence an insert on a layer that is off still shows OnOwn, but one on a frozen layer hides
  // it.
  const std::string blocks = DxfBlock("OnZero", DxfCircle({}, 1, "8|0|")) +
                             DxfBlock("OnOwn", DxfCircle({}, 1, "8|Own|")) +
                             DxfBlock("ByBlock", DxfCircle({}, 1, "8|Own|6|BYBLOCK|"));
  const auto circle = [](const char* groups) { return DxfCircle({}, 1, groups); };
  const struct {
    std::string Entity;
    int Port;
    bool Bending = false;
  } cases[] = {
      {circle("8|mark|"), kMarkingPort},
      {circle("8|NOCUT|"), kNoCutPort},
      {circle("8|PLATE|"), kNoCutPort},
      {circle("8|IV_BEND_DOWN|"), kNoCutPort, true},
      {circle("8|Centre lines 2|"), kNoCutPort, true},
      {circle("8|center plate|"), kFirstCutPort},
      {circle("8|Title Block|"), kNoCutPort, true},
      {circle("8|Frame|"), kFirstCutPort},
      {circle("8|Thin|"), kNoCutPort, true},
      {circle("8|Thin|6|Continuous|"), kFirstCutPort},
      {circle("6|DASHDOT2|"), kNoCutPort, true},
      {circle("6|Dotless|"), kFirstCutPort},
      {circle("8|Off|"), kAbsent},
      {circle("8|Frozen|"), kAbsent},
      {circle("8|Defpoints|"), kAbsent},
      {circle("60|1|"), kAbsent},
      {circle("67|1|"), kAbsent},
      {DxfInsert("OnZero", {}, "8|MARK|"), kMarkingPort},
      {DxfInsert("OnZero", {}, "8|Off|"), kAbsent},
      {DxfInsert("OnOwn", {}, "8|Off|"), kFirstCutPort},
      {DxfInsert("OnOwn", {}, "8|Frozen|"), kAbsent},
      {DxfInsert("ByBlock", {}, "6|Gaps|"), kNoCutPort, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entity);
    // Each drawing also holds an ordinary circle that is cut. Without it, a layer that is normally
    // left out would be the whole drawing and be cut after all, as the loop at the end shows.
    const TLoaded loaded({DxfInsert("OnZero", {50, 0}) + c.Entity, blocks, tables});
    const auto curves = loaded.All();
    EXPECT_EQ(curves.at(0)->GetChannelPort(), kFirstCutPort);
    EXPECT_EQ(curves.size() == 2 ? curves[1]->GetChannelPort() : kAbsent, c.Port);
    // If the entity is absent, the last curve is the ordinary circle, for which no bending is
    // expected either.
    EXPECT_EQ(curves.back()->IsBendingLine(), c.Bending);
  }
  for (const char* whole_drawing : {"8|Construction|", "8|Plate|"}) {
    EXPECT_EQ(TLoaded(TDrawingText{circle(whole_drawing)}).All().at(0)->GetChannelPort(), kFirstCutPort)
        << whole_drawing;
  }
}

TEST(DxfReader, TextsAreDecodedAndFreedOfFormatting) {
  const std::string chinese = "9|$ACADVER|1|AC1015|9|$DWGCODEPAGE|3|ANSI_936|";
  // The same character arrives as two bytes of the Chinese code page, as UTF-8 and as two kinds of
  // escape. With AC1021 the text is UTF-8 whatever code page the header names. Without a header,
  // bytes that are not valid UTF-8 are read as Western text. One character is split between groups
  // 3 and 1, so the pieces must be joined before decoding. In "11/2" a 1 is followed by the
  // stacked fraction 1/2.
  const struct {
    std::string Entity;
    std::string Header;
    std::string Text;
  } cases[] = {
      {DxfText({}, "\xCD\xBC"), chinese, "图"},
      {DxfText({}, "图"), "9|$ACADVER|1|AC1021|9|$DWGCODEPAGE|3|ANSI_936|", "图"},
      {DxfText({}, "T\xFCr"), "", "Tür"},
      {DxfText({}, "Tür"), "", "Tür"},
      {DxfText({}, R"(\U+56FE\M+5CDBC\U+12)"), "", R"(图图\U+12)"},
      {DxfText({}, "%%u%%c8 90%%D"), "", "⌀8 90°"},
      {R"(0|MTEXT|40|2|3|\A1;{\fArial;\H2x;QTY}:|1|\~3\P\L1\S1^2;\l \{a\\\}|)", "", "QTY: 3\n11/2 {a\\}"},
      {"0|MTEXT|40|2|3|\xCD|1|\xBC|101|Embedded Object|3|x|", chinese, "图"},
      {DxfInsert("Tag", {}, "66|1|0|ATTRIB|40|2|1|hidden|70|1|0|ATTRIB|40|2|1|A-7|0|SEQEND|"), "", "A-7"},
  };
  for (const auto& c : cases) {
    const TLoaded loaded({c.Entity, DxfBlock("Tag", "0|ATTDEF|40|2|1|prompt|"), "", c.Header});
    // Hidden attributes, the prompt of the definition and the embedded object must add no text of
    // their own.
    ASSERT_EQ(loaded.All<TWyxText>().size(), 1U) << c.Text;
    EXPECT_EQ(loaded.All<TWyxText>()[0]->GetText(), c.Text);
    EXPECT_EQ(loaded.All<TWyxText>()[0]->GetChannelPort(), kMarkingPort);
  }
}

TEST(DxfReader, TextsStandWhereTheirAlignmentPutsThem) {
  const auto box_of = [](const std::string& entity) {
    return TLoaded(TDrawingText{entity}).Document->GetActiveModel().GetBoundBox();
  };
  EXPECT_TRUE(box_of(DxfText({}, "ABC", "11|50|21|20|72|1|73|2|")).Center().Equals({50, 20}));
  // Aligned right and top but turned by 180 degrees, the anchor ends up at the lower left of the
  // bounds.
  EXPECT_TRUE(box_of(DxfText({}, "ABC", "11|50|21|20|72|2|73|3|50|180|")).MinPoint().Equals({50, 20}));
  // Without alignment codes 72 and 73 the second point is ignored and the text stands at its
  // first.
  EXPECT_TRUE(box_of(DxfText({3, 4}, "ABC", "11|50|21|20|")).MinPoint().Equals({3, 4}));
  EXPECT_TRUE(box_of(R"(0|MTEXT|10|50|20|20|40|2|71|3|1|A\PBC|)").MaxPoint().Equals({50, 20}));
  // The direction (0, 1) makes the text run upwards and its lines follow to the right, so the top
  // left anchor becomes the lower left corner.
  EXPECT_TRUE(box_of(R"(0|MTEXT|10|50|20|20|40|2|71|1|11|0|21|1|1|A\PBC|)").MinPoint().Equals({50, 20}));
  // Seen from below, an angle of 0 turns the text to run leftwards, its lines still going down; without an angle it
  // runs along the drawing's X axis.
  EXPECT_TRUE(box_of(R"(0|MTEXT|10|50|20|20|40|2|71|1|50|0|230|-1|1|A\PBC|)").MaxPoint().Equals({50, 20}));
  EXPECT_TRUE(box_of(R"(0|MTEXT|10|50|20|20|40|2|71|1|230|-1|1|A\PBC|)").MinPoint().Equals({50, 20}));
}

TEST(DxfReader, CountsWhatItCannotRead) {
  const TLoaded loaded({"0|DIMENSION|0|POLYLINE|70|64|0|VERTEX|0|SEQEND|0|SPLINE|71|99|0|POINT|" +
                            DxfInsert("Missing", {}) + DxfInsert("Filled", {}) + DxfCircle({}, 1, "67|1|"),
                        DxfBlock("Filled", "0|HATCH|") + DxfBlock("Unused", "0|SOLID|")});
  // The five are the dimension, the mesh polyline, the spline without points, the insert of a
  // missing block and the hatch inside Filled. The solid in a block that is not inserted does not
  // count, and the circle in paper space only raises the warning.
  EXPECT_EQ(JsonInteger(loaded.Answer, "UnreadEntity"), 5);
  EXPECT_TRUE(JsonBool(loaded.Answer, "ViewPortWarning"));
  EXPECT_EQ(loaded.All<TWyxShape>().size(), 1U);
}

TEST(DxfReader, RefusesHostileFilesAndLeavesTheDocumentEmpty) {
  // Each level inserts the one below several times. With 4 inserts over 30 levels a few kilobytes
  // describe 4^30, about 10^18 circles, so the limit must act before they are built. With one
  // insert each, 20000 levels test the depth instead.
  const auto ladder = [](int depth, int inserts_each) {
    std::string blocks = DxfBlock("0", DxfCircle({}, 1));
    for (int level = 1; level <= depth; ++level) {
      std::string inserts;
      for (int i = 0; i < inserts_each; ++i) inserts += DxfInsert(std::to_string(level - 1), {i * 3.0, 0});
      blocks += DxfBlock(std::to_string(level), inserts);
    }
    return TDrawingText{DxfInsert(std::to_string(depth), {}), blocks}.Bytes();
  };
  // A good insert comes before the bad part, so there is already something to clear away when the
  // reader gives up.
  const auto after_good = [](const std::string& entity, const std::string& blocks = "") {
    return TDrawingText{DxfInsert("Good", {}) + entity, DxfBlock("Good", DxfCircle({}, 1)) + blocks}.Bytes();
  };
  // The DWG sample gives its length because it contains null bytes. The circle of blocks refers to
  // A as "a", so it is found only if names are compared without case. The array of 512 by 256
  // ellipses asks for 131072 shapes.
  const std::pair<std::string, const char*> cases[] = {
      {"", "Not a DXF drawing"},
      {"<svg/>", "Not a DXF drawing"},
      {std::string("AC1032\0\0\0", 9), "DWG"},
      {"Some Binary DXF\r\n\x1A", "Binary DXF"},
      {after_good("0|CIRCLE|40|nan|"), "holds no number"},
      {after_good("0|CIRCLE|40|1e300|"), "out of range"},
      {after_good("0|LWPOLYLINE|10|0|20|0|42|1e300|10|1|20|0|"), "out of range"},
      {after_good(DxfInsert("Good", {}, "41|1e300|42|1e300|")), "out of range"},
      {after_good("0|LINE|ten|1|"), "no group code"},
      {after_good(DxfInsert("A", {}), DxfBlock("A", DxfInsert("B", {})) + DxfBlock("B", DxfInsert("a", {}))),
       "contains itself"},
      {after_good(DxfInsert("Good", {}, "70|2000000000|71|1e30|")), "too many shapes"},
      // Some hundred bytes that would take a gigabyte once read.
      {after_good(DxfInsert("Ellipse", {}, "70|512|71|256|44|25|45|15|"),
                  DxfBlock("Ellipse", DxfEllipse({}, {10, 0}, 0.5))),
       "too many shapes"},
      {ladder(30, 4), "too many shapes"},
      {ladder(20000, 1), "too deeply"},
  };
  for (const auto& [bytes, reason] : cases) {
    const auto document = New<TCADDocument>();
    const std::string& file = bytes;
    EXPECT_THAT([&] { ReadDxf(file, *document); }, ThrowsMessage<EFileError>(HasSubstr(reason)));
    EXPECT_EQ(document->GetBlocks().GetCount() + document->GetActiveModel().GetShapes().GetCount(), 0) << reason;
  }
}

TEST(DxfReader, AFileCutShortIsRefusedOrWhole) {
  // The radius of 125 reveals a number that was cut short: 12 or 1 would still be a valid circle,
  // but a wrong one.
  const std::string bytes =
      TDrawingText{DxfInsert("B", {}) + DxfCircle({}, 125), DxfBlock("B", DxfCircle({}, 1))}.Bytes();
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    try {
      const TLoaded loaded(bytes.substr(0, length));
      // If the circle is missing, at() throws an exception that the handler below does not catch,
      // so a silently incomplete drawing fails the test.
      EXPECT_EQ(loaded.All<TWyxCircle>().at(1)->GetRadius(), 125) << length;
    } catch (const EFileError&) {
      // Only the loss of the very last byte must be tolerated; with more missing, a refusal is
      // allowed as well.
      EXPECT_LT(length, bytes.size() - 1);
    }
  }
}

}  // namespace
}  // namespace sheetnest

/*
 * Checks how a part that is to be nested keeps its amounts, settings, records and drawing, and how
 * its mirror twin follows it. Most tests start from the fixture's `part`, a 100 by 50 rectangle
 * with an amount of 10, and change it directly, through XML or through a placement on `sheet`.
 * Both suite names are aliases of one fixture, so they start from the same state. The MirrorPart
 * tests reach the twin through `GetMirrorPart()`; counts written on either side are read back on
 * the other, because the origin holds them.
 */
#include "model/parts/nest_part.h"

#include <nlohmann/json.hpp>

#include "model/document/info_records.h"
#include "model/sheet_fixture.h"
#include "platform/kernel/poly_bezier.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using NestPart = TSheetFixture;
using MirrorPart = TSheetFixture;
using testing::ElementsAre;

// Loads from the root element alone, so the part belongs to no document, and attributes left out
// of `xml` show their defaults.
std::shared_ptr<TWyxNestOriginPart> ReadPart(std::string_view xml) {
  auto part = New<TWyxNestOriginPart>();
  part->LoadFromXmlNode(TXmlDocument::Parse(xml).Root());
  return part;
}

// The text turns about its own position, so its start point stays at `position` whatever the
// angle.
std::shared_ptr<TWyxText> MakeText(const std::string& letters, TPoint2D position, double degrees, int port) {
  auto text = New<TWyxText>(letters, position, 4);
  text->RotateBy(DegToRad(degrees), position);
  text->SetChannelPort(port);
  return text;
}

TEST_F(NestPart, ReportsItsAmountsAndSavesWhatWasWanted) {
  int reports = 0;
  document->OnNestAmountChanged = [&](TWyxObject*) { ++reports; };
  // An amount of 0 is ignored, which is why four calls give three reports.
  part.SetAmount(0);
  part.SetAmount(2);
  // Nine placed and four returned leave five in use. Against the two wanted that is 2 - 5 = -3
  // available and 3 overused, while the file still records the 2.
  part.PlaceOne(9);
  part.ReturnOne(4);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(part.GetAmountAvail(), -3);
  EXPECT_EQ(part.GetAmountOverused(), 3);
  EXPECT_EQ(SaveAndReload(*document)->GetNestParts().GetPart(0).GetAmount(), 2);
  // 2147483647 is the largest 32-bit int, so adding the 5 to it would overflow; the reader has to
  // end at the unlimited amount instead.
  EXPECT_EQ(ReadPart(R"(<P Amount="2147483647" AmountOverused="-5"/>)")->GetAmount(), kUnlimitedAmount);
}

TEST_F(NestPart, HandsItsPredefinedDataToTheHostsReaderIfThereIsOne) {
  struct TFiler final : IPredefinedDataFiler {
    // Keeps the address of the shapes it was given, so the test can tell that they belong to the
    // very part being read.
    void LoadPredefinedData(TXmlNode node, TWyxShapes& shapes) override {
      Kinds.push_back(node.ReadString("Kind"));
      Shapes = &shapes;
    }
    std::vector<std::string> Kinds;
    const TWyxShapes* Shapes = nullptr;
  };
  constexpr std::string_view kXml = R"(<P Amount="3"><Predefined Kind="Flange"/></P>)";
  // With no reader registered, the Predefined element is passed over and the rest of the part
  // still loads.
  EXPECT_EQ(ReadPart(kXml)->GetAmount(), 3);

  const auto filer = std::make_shared<TFiler>();
  const TScopedService<IPredefinedDataFiler> service(filer);
  const auto read = ReadPart(kXml);
  // A part without a Predefined element must not call the reader; a call here would add a second
  // kind and replace the stored address.
  std::ignore = ReadPart("<P/>");
  EXPECT_THAT(filer->Kinds, ElementsAre("Flange"));
  EXPECT_EQ(filer->Shapes, &read->GetShapes());
}

TEST_F(NestPart, ComesBackFromItsOwnFileWithItsSettings) {
  const TNsPartParam param{.RotCount = 8,
                           .GapDist = 3.5,
                           .DisableCoedge = true,
                           .FreeRotate = true,
                           .ForbidInsert = true,
                           .MirrorNest = false,
                           .Priority = 7};
  // The parameters go in first and are compared as a whole after loading, so the setters below
  // must not alter any of them.
  part.SetPartParam(param);
  part.SetPartType(kMultiLayerPart);
  part.SetOriPartCategory(pcForcePart);
  part.SetMarkString("mark");
  part.SetPartArea(12);
  part.SetColor(0x123456);
  const TTempFolder folder;
  part.SaveToFile(folder.File("part.xml"));

  // The file of a single part is read as a nest document of its own, with the part at index 0. The
  // part gets a fresh id there, but keeps its amount of 10.
  const auto file = New<TCADNestDocument>();
  file->LoadFromFile(folder.File("part.xml"));
  const TWyxNestPart& read = file->GetNestParts().GetPart(0);
  EXPECT_EQ(read.GetPartParam(), param);
  EXPECT_EQ(read.GetPartType(), kMultiLayerPart);
  EXPECT_EQ(read.GetOriPartCategory(), pcForcePart);
  EXPECT_EQ(read.GetMarkString(), "mark");
  EXPECT_EQ(read.GetPartArea(), 12);
  EXPECT_EQ(read.GetColor(), 0x123456);
  EXPECT_EQ(read.GetAmount(), 10);
  EXPECT_NE(read.GetId(), part.GetId());
}

TEST_F(NestPart, TakesTheRecordsColourAndSettingsOfAnotherButNotItsDrawingOrCounts) {
  TWyxNestOriginPart& source = AddTrianglePart(*document, 30, 20, 4);
  source.SetExtraData(TJson{{"Order", "A-7"}});
  source.SetColor(0x123456);
  source.SetColorIndex(3);
  source.SetPartParam({.RotCount = 8, .GapDist = 4, .MirrorNest = false});
  part.SetExtraData(TJson{{"Order", "old"}});
  part.CopyDataFrom(source);
  // Copying a part onto itself must change nothing. A copy that emptied the target's records
  // before reading the source would lose the order number here.
  part.CopyDataFrom(part);
  ASSERT_NE(part.GetInfo<TJsonUserData>(), nullptr);
  EXPECT_EQ(part.GetInfo<TJsonUserData>()->GetData(), (TJson{{"Order", "A-7"}}));
  // Equal list sizes show that the "old" record was replaced and not kept beside the new one.
  EXPECT_EQ(part.GetInfoList().size(), source.GetInfoList().size());
  EXPECT_EQ(part.GetColor(), 0x123456);
  EXPECT_EQ(part.GetColorIndex(), 3);
  EXPECT_EQ(part.GetPartParam(), source.GetPartParam());
  EXPECT_EQ(part.GetAmount(), 10);
  EXPECT_NE(part.GetName(), source.GetName());
  EXPECT_THAT(part.GetBoundBox(), IsBox(TRect2D{0, 0, 100, 50}));
  // An origin part cannot itself have an origin, so the call throws; on a mirror part the same
  // call is allowed.
  EXPECT_THAT([&] { part.SetOrigin(&source); }, testing::ThrowsMessage<Exception>("NestPart Cannont Set Origin"));
}

TEST_F(NestPart, ReadsDefaultsAndOlderCategories) {
  // An empty element gives the default parameters except for the rotation count, which is read as
  // 0.
  EXPECT_EQ(ReadPart("<P/>")->GetPartParam(), TNsPartParam{.RotCount = 0});
  // A category number that is not known falls back to normal, and the older IsForcePart flag wins
  // over the category stored beside it.
  EXPECT_EQ(ReadPart(R"(<P PartCategory="77"/>)")->GetPartCategory(), pcNormal);
  EXPECT_EQ(ReadPart(R"(<P PartCategory="1" IsForcePart="true"/>)")->GetPartCategory(), pcForcePart);

  const auto bevel = ReadPart(R"(<P PartCategory="1"/>)");
  EXPECT_TRUE(bevel->GetPartParam().IsBevel && bevel->GetPartParam().MirrorNest);
  EXPECT_EQ(bevel->GetColor(), clHermesOrange);
  bevel->SetPartCategory(pcBevelPart);
  bevel->SetPartCategory(pcNormal);
  // Going back to normal clears the bevel and mirror flags that came with the bevel category. The
  // expectation fails if even one of the three is true.
  EXPECT_FALSE(bevel->GetPartParam().IsBevel || bevel->GetPartParam().MirrorNest || bevel->CanCoEdge());
}

TEST_F(NestPart, TellsTheEngineOfRealChangesOnly) {
  const int state = part.StateCount();
  // A gap that differs by 1e-7 counts as unchanged, and a change of technology alone does not
  // concern the engine. Neither may raise the state count.
  part.SetGapDist(2 + 1e-7);
  part.GeometricChanged(kTechnologyChanged);
  EXPECT_EQ(part.StateCount(), state);
  // One step for the new gap and one for the moved shape give the two counted below.
  part.SetGapDist(3);
  part.GetShapes()[0].TranslateBy({1, 0});
  EXPECT_EQ(part.StateCount(), state + 2);
}

TEST_F(NestPart, CompensatesItsCutCurvesAndCutsItsOutlineLast) {
  const auto marking = MakeCircle({30, 10}, 2);
  marking->SetChannelPort(kMarkingPort);
  TWyxNestPart& holed = AddPart(*document, {MakeRect({0, 0, 40, 20}), MakeCircle({10, 10}, 5), marking});
  // The outline grows by 0.3 and the hole shrinks by 0.1, hence the negative size, while the
  // marking circle gets 0. After sorting, the outline comes behind both, so the sizes read -0.1,
  // 0, 0.3.
  holed.SetCompensationStyle(0.3, 0.1, kCompensateByFill, 0);
  holed.SortOutlineToLast();
  std::vector<double> sizes;
  for (const auto& shape : holed.GetShapes().SequenceSave()) {
    sizes.push_back(Cast<TWyxCurve>(shape).CalcCompensationSize());
  }
  EXPECT_THAT(sizes, ElementsAre(-0.1, 0, 0.3));
  EXPECT_TRUE(holed.OutlineHasCompensation());
  holed.ClearAllCompensations();
  EXPECT_FALSE(holed.HasCompensation());
}

TEST_F(NestPart, IsDrawnSmartlyUnlessItHoldsABezierATextOrAnInsertThatIsLive) {
  const auto block = New<TWyxBlock>();
  block->GetShapes().Add(MakeCircle({}, 1));
  const std::pair<std::shared_ptr<TWyxShape>, bool> cases[] = {
      {MakeCircle({20, 20}, 3), true},
      {New<TWyxText>("A", TPoint2D{20, 20}), false},
      {block->NewInsert({20, 20}, 0), false},
      {New<TWyxPolyBezier>(TLABPolyline::FromPoints({{20, 20}, {30, 20}})), false},
  };
  for (const auto& [shape, smart] : cases) {
    SCOPED_TRACE(shape->GetFilerName());
    TWyxNestPart& holder = AddPart(*document, {MakeRect({0, 0, 50, 50}), shape});
    EXPECT_EQ(holder.CheckIsSupportSmartDraw(), smart);
    // The shape is erased and not removed, so it stays in the list. Smart drawing must come back
    // all the same, because just the live shapes count.
    for (TWyxShape* live : holder.GetShapes().Live()) {
      if (live->GetFilerName() == shape->GetFilerName()) live->Erase();
    }
    EXPECT_TRUE(holder.CheckIsSupportSmartDraw());
  }
}

TEST_F(NestPart, OneMadeOfAShapeIsNamedAfterItAndTakesIt) {
  const auto outline = MakeRect({0, 0, 40.5, 20});
  outline->SetDocument(document.get());
  const auto made = TWyxNestOriginPart::CreateFromShape(outline);
  // The name is made of the kind of shape and the size of its box, here 40.5 by 20.
  EXPECT_EQ(made->GetName(), "LwPolyline 40.5 x 20");
  EXPECT_EQ(made->GetDocument(), document.get());
  ASSERT_EQ(made->GetShapes().GetCount(), 1);
  // The same address means that the part holds the shape itself and no copy, so later edits
  // through `outline` reach the part.
  EXPECT_EQ(&made->GetShapes()[0], outline.get());
  EXPECT_EQ(made->GetAmount(), 1);
  EXPECT_EQ(made->GetPartParam(), TNsPartParam());
  EXPECT_THAT(made->GetBoundBox(), IsBox(TRect2D{0, 0, 40.5, 20}));
}

TEST_F(NestPart, ReachesTheEngineOfItsNestDocumentOnly) {
  EXPECT_EQ(&part.GetNestEngine(), document->GetNestEngine());
  const auto loose = MakePart({MakeRect({0, 0, 10, 10})});
  // Without a document there is no engine to return, and a plain drawing document has none either;
  // both cases throw instead of giving a null reference.
  EXPECT_THROW(static_cast<void>(loose->GetNestEngine()), Exception);
  const auto drawing = New<TCADDocument>();
  loose->SetDocument(drawing.get());
  EXPECT_THROW(static_cast<void>(loose->GetNestEngine()), Exception);
  // `drawing` is declared after `loose` and so is destroyed first. Detaching here keeps the part
  // from pointing at a document that is gone.
  loose->SetDocument(nullptr);
}

TEST_F(NestPart, AnInstanceTurnsAboutTheBasePointAndMovesByItsOffset) {
  part.SetBasePoint({10, 20});
  EXPECT_THAT(part.Instance(0, {5, 5})->GetBoundBox(), IsBox(TRect2D{5, 5, 105, 55}));
  // A half turn about (10, 20) sends x to 20 - x and y to 40 - y, which gives the box -80, -10,
  // 20, 40. The offset of 5 is added after the turn.
  EXPECT_THAT(part.Instance(kPi, {5, 5})->GetBoundBox(), IsBox(TRect2D{-75, -5, 25, 45}));
}

TEST_F(MirrorPart, ReflectsTheDrawingInOrderAndFollowsItsOrigin) {
  TWyxNestOriginPart& origin = AddHoledPart(*document, 100, 50, {{{20, 25}, 5}, {{40, 25}, 3}}, 4);
  TWyxMirrorPart& twin = origin.GetMirrorPart();
  EXPECT_EQ(twin.GetName(), "HoledMirror");
  EXPECT_EQ(twin.DoMirror(), &origin);
  // The reflection sends x to 100 - x, so the hole at 20 lands at 80 and keeps its place in the
  // order. The three shapes are the outline and two holes.
  EXPECT_THAT(twin.GetShapes()[0].GetBoundBox().Center(), IsPoint(TPoint2D{80, 25}));
  EXPECT_EQ(twin.GetOriShape().front().size(), 3);

  // With the first hole erased, the twin starts with the reflection of the second, 100 - 40 = 60.
  // The twin follows without being told to update.
  origin.GetShapes()[0].Erase();
  origin.SetPartCategory(pcForcePart);
  origin.SetInsertNest(true);
  origin.SetMirrorNest(false);
  EXPECT_THAT(twin.GetShapes()[0].GetBoundBox().Center(), IsPoint(TPoint2D{60, 25}));
  EXPECT_EQ(twin.GetOriShape().front().size(), 2);
  EXPECT_EQ(twin.GetPartCategory(), pcForcePart);
  EXPECT_EQ(twin.GetPartParam(), origin.GetPartParam());
  EXPECT_FALSE(twin.GetPartParam().MirrorNest);
  EXPECT_EQ(twin.StateCount(), origin.StateCount());

  sheet.SetAmount(2);
  sheet.PlacePart(twin, 0, {});
  // One twin on two sheets uses up two of the origin's four, and the twin reports the same
  // remaining stock.
  EXPECT_EQ(origin.GetAmountUsed(), 2);
  EXPECT_EQ(twin.GetAmountAvail(), 2);
}

TEST_F(MirrorPart, CountsAndRecordsOnItsOrigin) {
  TWyxMirrorPart& twin = part.GetMirrorPart();
  const TGUID version = CreateGUID();
  twin.SetAmount(5);
  // Ignored as on an origin, so the 5 stays.
  twin.SetAmount(0);
  twin.SetAmountDone(3);
  twin.SetMaterialID(7);
  twin.SetVerID(version);
  EXPECT_THAT((std::array{part.GetAmount(), part.GetAmountDone(), part.GetMaterialID()}), ElementsAre(5, 3, 7));
  EXPECT_EQ(part.GetVerID(), version);

  part.PlaceOne(9);
  part.SetAmountDone(4);
  part.SetMaterialID(2);
  // Nine are used of five wanted, yet the twin itself reports no overuse.
  EXPECT_THAT((std::array{twin.GetAmountUsed(), twin.GetAmountOverused(), twin.GetAmountDone(), twin.GetMaterialID()}),
              ElementsAre(9, 0, 4, 2));
  twin.ReturnAll();
  EXPECT_EQ(part.GetAmountUsed(), 0);

  TWyxNestOriginPart& other = AddTrianglePart(*document, 30, 20, 6);
  // Given another origin, the twin takes over its amount, name and drawing. A reflection fills the
  // same box as the original, so the boxes can be compared directly.
  twin.SetOrigin(&other);
  twin.UpdateGeometry();
  EXPECT_EQ(twin.GetAmount(), 6);
  EXPECT_EQ(twin.GetName(), other.GetName() + "Mirror");
  EXPECT_THAT(twin.GetBoundBox(), IsBox(other.GetBoundBox()));
  EXPECT_EQ(twin.GetShapes().GetCount(), other.GetShapes().GetCount());
}

TEST_F(MirrorPart, KeepsNoPartHandedToItWhileItsOriginKeepsThemAll) {
  const auto origin = MakePart({MakeRect({0, 0, 10, 10})});
  auto kept = MakePart({MakeRect({0, 0, 5, 5})});
  auto passed = MakePart({MakeRect({0, 0, 5, 5})});
  const std::weak_ptr<TWyxNestPart> kept_link = kept;
  const std::weak_ptr<TWyxNestPart> passed_link = passed;
  const TWyxNestPart* kept_part = kept.get();
  // The pointers are moved in, so no local variable keeps the parts alive, and the weak links show
  // whether the receiver does.
  EXPECT_EQ(origin->AddCedgePart(std::move(kept)), kept_part);
  static_cast<void>(origin->GetMirrorPart().AddCedgePart(std::move(passed)));
  EXPECT_TRUE(passed_link.expired());
  EXPECT_FALSE(kept_link.expired());
}

TEST_F(MirrorPart, KeepsLabelsReadableWhereTheirReflectionsWouldLie) {
  const auto first = MakeText("long line", {5, 30}, 0, kMarkingPort);
  const auto second = MakeText("x", {5, 22}, 0, kMarkingPort);
  for (const auto& line : {first, second}) line->SetGroup("label", 1);
  // The group of two lines comes last, so texts 2 and 3 are its lines, text 0 is the turned label
  // and text 1 the one that is cut.
  const TWyxShapeList drawing{MakeRect({0, 0, 100, 50}), MakeText("abc", {10, 5}, 30, kNoCutPort),
                              MakeText("cut", {60, 5}, 0, kFirstCutPort), first, second};
  const auto origin = MakePart(drawing);
  const std::vector<TWyxText*> texts = origin->GetMirrorPart().GetShapes().Live<TWyxText>();

  const TMatrix2D mirror = MirrorMatrixOf(*origin);
  EXPECT_FALSE(texts[0]->IsMirrored());
  // A direction of 30 degrees reflects to 150; turned by 180 to stay readable it becomes 330. The
  // label still fills the box of its reflection.
  EXPECT_NEAR(DegNormalize(texts[0]->GetTextRotation()), 330, 1e-9);
  EXPECT_THAT(texts[0]->GetBoundBox(), IsBox(mirror.Apply(drawing[1]->GetBoundBox())));
  // A text that is cut is real geometry, so it has to be reflected like any other contour.
  EXPECT_TRUE(texts[1]->IsMirrored());
  EXPECT_THAT(texts[2]->GetBoundBox(), IsBox(mirror.Apply(first->GetBoundBox())));
  // Grouped lines move as one block. Their starts stay aligned and 30 - 22 = 8 apart, whereas
  // fitting the short line into its own reflection would push it to the right.
  EXPECT_THAT(texts[2]->GetStartPoint() - texts[3]->GetStartPoint(), IsPoint(TPoint2D{0, 8}));
}

TEST_F(MirrorPart, PlacementsKeepTheirTechnologyWhileTheDrawingStays) {
  const TNestedPartList placements{Place(0, 0), sheet.PlacePart(part.GetMirrorPart(), 0, {200, 0})};
  // Micro connections exist on the placement and not on the part, so a rebuild from the part's
  // drawing would lose them.
  for (const auto& placement : placements) Cast<TWyxCurve>(placement->GetShapes()[0]).AddMicroConnect(0.5, 1);
  part.SetGapDist(7);
  part.SetPartType(kMultiLayerPart);
  // Geometry is reported as changed although nothing in the drawing differs, and the placements
  // must notice that and keep their contours.
  part.GeometricChanged(kGeometryChanged);
  for (const auto& placement : placements) {
    EXPECT_EQ(Cast<TWyxCurve>(placement->GetShapes()[0]).GetMiconList().size(), 1);
    EXPECT_EQ(placement->RefPart()->GetPartParam().GapDist, 7);
  }
}

TEST_F(MirrorPart, APlacedTwinOutlivesItsOrigin) {
  TWyxNestOriginPart& origin = AddTrianglePart(*document, 30, 20);
  const TLink<TWyxNestPart> link = &origin;
  const auto placement = sheet.PlacePart(origin.GetMirrorPart(), 0, {});
  document->GetNestParts().Remove(origin);
  // From here on `origin` refers to a destroyed part and must not be used; the placement alone
  // keeps the twin.
  ASSERT_FALSE(link);

  EXPECT_EQ(placement->RefPart()->DoMirror(), nullptr);
  EXPECT_EQ(PathsOf(sheet).GetCount(), 1);
  // Changing the amount, saving and erasing would normally count on the origin, so each has to
  // cope with its absence.
  sheet.SetAmount(2);
  EXPECT_NO_THROW(static_cast<void>(SaveAndReload(*document)));
  placement->Erase();
}

}  // namespace
}  // namespace sheetnest

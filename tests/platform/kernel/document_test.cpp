/*
 * Checks that documents survive saving, loading, copying and refusal. One fixture fills a document
 * with values that are awkward to write, and most tests compare either the exact XML before and
 * after or the strokes that a portion draws. The bad files are made by replacing text in that XML,
 * so they depend on the names and numbers in the fixture. Files go to temporary folders, and the
 * locale test changes settings of the whole process.
 */
#include <clocale>
#include <cstdlib>
#include <locale>
#include <sstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "document_fixtures.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/base/zip_archive.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/text_shape.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

// Stands for information attached by an extension. Its name has to equal the one it is registered
// under, or a saved weight would not find its class on loading.
struct TWeightInfo : TWyxInfo {
  [[nodiscard]] std::shared_ptr<TWyxInfo> Clone() const override { return std::make_shared<TWeightInfo>(*this); }
  [[nodiscard]] std::string GetFilerName() const override { return "WeightInfo"; }
  void LoadFromXmlNode(TXmlNode node) override { Weight = node.ReadFloat("Weight"); }
  void SaveToXmlNode(TXmlNode node) const override { node.WriteFloat("Weight", Weight); }

  double Weight = 0;
};

struct TDecimalComma : std::numpunct<char> {
  // A reference count of 1 keeps the locale from deleting the facet, which lives on the stack of
  // the test.
  TDecimalComma() : numpunct(1) {}
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Grouping is given as byte values, not digits: \3 means groups of three, so 1234.5 would appear
  // as 1.234,5.
  std::string do_grouping() const override { return "\3"; }
};

/// The locale is compiled here, because a machine need not have any with a decimal comma.
void UseDecimalCommaInC() {
  const TTempFolder folder;
  WriteFile(folder.File("source"),
            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n");
  // The status only complains of the categories that are left out.
  const std::string command = "localedef -c --quiet -i '" + folder.File("source") + "' '" + folder.File("comma") + "'";
  ASSERT_NE(std::system(command.c_str()), -1);
  // The C library looks up the name "comma" in this folder. The variable is needed only during
  // setlocale and is removed at once, so that later lookups go by the usual path.
  setenv("LOCPATH", folder.Path().c_str(), 1);
  std::setlocale(LC_NUMERIC, "comma");
  unsetenv("LOCPATH");
}

std::shared_ptr<TWyxCurve> CurveWithAllTechnology() {
  // 1234.5 has a thousands digit, so a grouped number would show in the output, not only a wrong
  // decimal point.
  auto curve = New<TWyxLwPolyline>(TRect2D{0.1, 0.2, 1234.5, 40.25});
  curve->SetIsFill(true);
  curve->SetToolCompensation(0.15, 1, kCompensateByFill);
  curve->SetLeadParam(1.5, {.Kind = kArcLead, .Length = 2.5, .Angle = 1.25}, {.Kind = kLineLead, .Length = 0.5});
  curve->AddMicroConnect(2.5, 0.75, {.ExtraData = R"({"a":"<b>"})"});
  curve->SetRingSetting(150);
  curve->SetCutUpLines({{TLine2D{{1, 1}, {5.5, 1}}}});
  // 1/3 has no finite decimal form. It comes back equal only if enough digits are written.
  curve->GetOrAttachInfo<TWeightInfo>().Weight = 1.0 / 3;
  // An empty line, leading blanks, a final line break and characters beyond ASCII are what
  // careless XML handling would lose.
  curve->SetUnidentifiedData("Notes", {"first", "", "  第三\n"});
  // Bit 31 is the sign bit of a 32-bit integer, so the flags must be written and read with the
  // same idea of their sign.
  curve->SetFlagBit(31, true);
  return curve;
}

std::shared_ptr<TCADDocument> DocumentWithEverything() {
  // The class has to be registered before anything is loaded; information of an unknown class is
  // dropped without an error.
  RegisterClass<TWeightInfo>(TWyxInfo::ClassDict(), "WeightInfo");
  auto document = New<TCADDocument>();
  const auto inner = HoledBlock("Inner");
  const auto outer = HoledBlock("Outer");
  outer->GetShapes().Add(inner->NewInsert<TWyxCADInsert>({0.5, 0.25}, 0.1, 0.1, -0.2));
  outer->SetOutLineB(New<TWyxLwPolyline>(TRect2D{0, 0, 100, 50}), {&Cast<TWyxCurve>(outer->GetShapes()[2])});
  // Outer goes in first although it contains an insert of Inner, so the table holds a reference
  // before the block it refers to.
  document->GetBlocks().Add(outer);
  document->GetBlocks().Add(inner);

  const auto edited = outer->NewInsert({1e5 / 3, 7}, kPi / 7);
  edited->GetLeaves().back()->SetChannelPort(3);
  const auto task = New<TWyxTask>();
  task->SetAmount(3);
  document->GetTasks().Add(task);
  task->GetShapes().Add(edited);
  // The rotation of -1 is searched for as text by the test of bad input; a different angle here
  // would leave that test without its bad value.
  task->GetShapes().Add(inner->NewInsert({-5, 7}, -1));
  const TBezierSegment2D bezier{Org2D, {1, 2.5}, {3, -1}, {4.1, 0}};
  // The curve with all technology must stay first, since another test looks for its attached
  // information at index 0.
  for (const auto& shape : TWyxShapeList{
           CurveWithAllTechnology(), New<TWyxPoint>(TPoint2D{0.1, 0.7}), New<TWyxCountersink>(Org2D, 2.5, 1.5),
           New<TWyxArc>(TLABSegline::FromBulge(Org2D, {3, 1}, 0.3).Arc()), New<TWyxPolyBezier>(TLABPolyline{bezier}),
           New<TWyxText>("零件 & <1>", TPoint2D{1.5, 2}, 3.5), Numbered(1)}) {
    document->GetActiveModel().GetShapes().Add(shape);
  }

  const auto bevel = TCADAttachedPartGenerator::CreateAttachedPart(SBevelAttached);
  EXPECT_TRUE(bevel->LoadFromBytes(WriteZip(std::vector<TZipEntry>{{"a", "b"}}, 5)));
  document->GetUnidentifiedDataManager().AddOneData("Bevel", bevel);
  document->GetActiveTechParam().PartDistance = 0.5;
  document->SetHoleSize(2.5);
  document->LogInOneDocMsg("Imported");
  return document;
}

TLABPolylineList Strokes(TWyxDocPortion& portion) {
  TGeoGeometry geometry;
  portion.DrawPaths(geometry);
  return geometry.Paths;
}

// Compares the number and order of the strokes, and the start and bounds of each. Bounds alone
// would miss a contour that begins elsewhere.
void ExpectSameStrokes(TWyxDocPortion& actual, TWyxDocPortion& expected) {
  EXPECT_TRUE(std::ranges::equal(Strokes(actual), Strokes(expected), [](const auto& a, const auto& b) {
    return a.StartPoint().Equals(b.StartPoint()) && a.GetBound().Equals(b.GetBound());
  }));
}

TEST(Document, SavesLoadsAndSavesToTheSameBytesAlsoUnderADecimalComma) {
  const auto document = DocumentWithEverything();
  // The reference text is written before the locale changes; comparing two texts that both have
  // commas would prove nothing.
  const std::string xml = XmlOf(*document);

  // Declared before the scope guard, so that it is destroyed after it: the global locale uses this
  // facet until the former one is back.
  TDecimalComma comma;
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), &comma));
  const TScopeExit restore([&before] { std::locale::global(before); });
  UseDecimalCommaInC();
  // Proves that the locale really took effect, because the helper does not check the result of
  // localedef or setlocale.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  const auto loaded = DocumentFrom(xml);
  ExpectSameStrokes(loaded->GetActiveModel(), document->GetActiveModel());
  ExpectSameStrokes(loaded->GetTasks().GetPortion(0), document->GetTasks().GetPortion(0));
  EXPECT_EQ(XmlOf(*loaded), xml);
  EXPECT_EQ(XmlOf(*document), xml);

  // What is still held of the former content must not cost the file's objects their handles.
  const TWyxShapeList held = loaded->GetActiveModel().GetShapes().Items();
  // Loading into a filled document replaces its content. If it added to it, the second text would
  // hold the shapes twice.
  loaded->LoadFromXmlNode(TXmlDocument::Parse(xml).Root());
  EXPECT_EQ(XmlOf(*loaded), xml);
}

TEST(Document, NewObjectsAvoidEveryHandleThatTheFileMayName) {
  const auto document = New<TCADDocument>();
  const auto unsaved = Numbered(1);
  for (int i = 0; i < 50; ++i) document->GetActiveModel().GetShapes().Add(Numbered(2));
  document->GetActiveModel().GetShapes().Add(unsaved);
  // With all shapes erased, the file has to convey by other means which handles were given out;
  // fresh must still get a higher one than unsaved had.
  for (const auto& shape : document->GetActiveModel().GetShapes()) shape->Erase();
  const std::string xml = XmlOf(*document);

  // In the second case the number 900 stands only in an attribute of an element that the loader
  // has no class for. It counts as taken nevertheless.
  const std::pair<std::string, int> cases[] = {
      {xml, unsaved->GetHandle()}, {ReplaceAll(xml, "</CADDocument>", R"(<A PartHandle="900"/></CADDocument>)"), 900}};
  for (const auto& [text, named] : cases) {
    const auto loaded = DocumentFrom(text);
    const auto fresh = Numbered(3);
    loaded->GetActiveModel().GetShapes().Add(fresh);
    EXPECT_GT(fresh->GetHandle(), named);

    // Saving a shape by itself gives a root without a class, so the class name is put in for
    // FromXmlNode to choose by. The shape then returns with its old handle, which works only
    // because fresh did not take it.
    const auto late =
        TWyxShape::FromXmlNode(TXmlDocument::Parse(ReplaceAll(XmlOf(*unsaved), "<CADDocument",
                                                              "<CADDocument Class=\"" + unsaved->GetFilerName() + '"'))
                                   .Root());
    loaded->GetActiveModel().GetShapes().Add(late);
    EXPECT_EQ(loaded->GetActiveModel().GetShapes().ShapeByHandle(unsaved->GetHandle()), late.get());
  }
}

TEST(Document, AnInsertKeepsItsBlockWhenTheNameIsAmbiguousOrInNoTable) {
  const auto document = New<TCADDocument>();
  for (int number = 4; number <= 6; ++number) {
    const auto block = New<TWyxBlock>();
    block->SetName("Same");
    block->GetShapes().Add(Numbered(number));
    // Blocks 4 and 5 share a name in the table, and 6 is in no table at all. A lookup by name
    // could tell none of them apart, yet each insert must come back with its own line.
    if (number < 6) document->GetBlocks().Add(block);
    document->GetActiveModel().GetShapes().Add(block->NewInsert(Org2D, 0));
  }
  const std::string xml = XmlOf(*document);
  EXPECT_EQ(XmlOf(*DocumentFrom(xml)), xml);
  // The loaded document is destroyed at the end of this statement. From then on the blocks exist
  // only through the inserts that use them.
  const TWyxShapeList survivors = DocumentFrom(xml)->GetActiveModel().GetShapes().Items();
  TWyxShapes shapes;
  for (const auto& survivor : survivors) shapes.Add(survivor);
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(4, 5, 6));
}

TEST(Document, KeepsOnlyTheBlocksThatAreReachedAlsoThroughCopiedInserts) {
  const auto source = DocumentWithEverything();
  const auto target = New<TCADDocument>();
  target->GetBlocks().Add(HoledBlock("Unused"));
  for (const auto& block : source->GetBlocks().Items()) target->GetBlocks().Add(block->Clone());
  // The insert comes from the source's block, not from the clone in the target. Outer must still
  // count as used there, and Inner as well, because Outer contains it.
  target->GetActiveModel().GetShapes().Add(source->GetBlocks().BlockByName("Outer")->NewInsert({5, 5}, 1));
  target->RemoveNonuseBlocks();
  EXPECT_EQ(target->GetBlocks().GetCount(), 2);
  EXPECT_EQ(target->GetBlocks().BlockByName("Unused"), nullptr);
  ExpectSameStrokes(DocumentFrom(XmlOf(*target))->GetActiveModel(), target->GetActiveModel());
}

TEST(Document, ACopyOfATaskHasItsAmountAndItsShapes) {
  const auto source = DocumentWithEverything();
  const auto& task = Cast<TWyxTask>(source->GetTasks().GetItem(0));
  const auto copy = CloneOf(task);
  EXPECT_EQ(copy->GetAmount(), 3);
  EXPECT_EQ(copy->GetShapes().GetCount(), task.GetShapes().GetCount());
  EXPECT_TRUE(copy->GetBoundBox().Equals(task.GetBoundBox(), 1e-6));
}

TEST(Document, KeepsTheTextGroupsOfTwoListsApart) {
  const auto document = New<TCADDocument>();
  TWyxShapes lists[2];
  for (TWyxShapes& list : lists) {
    for (int line = 0; line < 2; ++line) {
      const auto text = New<TWyxText>("Line");
      // Both lists use the same group name and number. The check has to renumber one of them
      // without separating the two lines inside a list.
      text->SetGroup("Label", 1);
      list.Add(text);
    }
    document->CheckTextGroups(list);
  }
  const auto number = [&lists](int list, int line) { return Cast<TWyxText>(lists[list][line]).GetGroupNumber(); };
  EXPECT_EQ(number(1, 0), number(1, 1));
  EXPECT_NE(number(0, 0), number(1, 0));
}

TEST(DocumentFile, BadInputIsRefusedByNameAndNeverLeftHalfRead) {
  const TTempFolder folder;
  const std::string file = folder.File("job.xml");
  const std::string xml = XmlOf(*DocumentWithEverything());
  // The insert of Inner inside Outer now names Outer itself, which closes a circle.
  const std::string to_outer = ReplaceAll(xml, "Block=\"Inner\"", "Block=\"Outer\"");
  // Each text differs from a good file in one respect and is paired with a part of the message.
  // The empty reason for the halved file matches any message, so there only the type and the file
  // name count.
  const std::pair<std::string, std::string> cases[] = {
      {ReplaceAll(xml, "<CADInsert ", "<CADInsert Class=\"Gear\" "), "unknown shape class"},
      {ReplaceAll(xml, "<Task ", "<Task Class=\"Gear\" "), "unknown class"},
      {ReplaceAll(xml, "Rotation=\"-1\"", "Rotation=\"nan\""), "Rotation"},
      {ReplaceAll(xml, "XScale=\"1\"", "XScale=\"0\""), "placement"},
      {to_outer, "contains itself"},
      {ReplaceAll(xml, "Block=\"Inner\"", "Block=\"Gone\""), "\"Gone\" is missing"},
      {ReplaceAll(xml, "CADDocument", "Letter"), "no document"},
      {xml.substr(0, xml.size() / 2), ""},
  };
  for (const auto& [text, reason] : cases) {
    WriteFile(file, text);
    const auto document = New<TCADDocument>();
    EXPECT_THAT([&] { document->LoadFromFile(file); },
                ThrowsMessage<EFileError>(AllOf(StartsWith(file + ": "), HasSubstr(reason))));
    // Counts are not negative, so a sum of 0 means that neither blocks nor shapes were left
    // behind.
    EXPECT_EQ(document->GetBlocks().GetCount() + document->GetActiveModel().GetShapes().GetCount(), 0) << reason;
  }
  // Every message about a file has the one form "FILE: what is wrong".
  const std::string drawing = folder.File("note.dxf");
  WriteFile(drawing, "A note, not a drawing");
  for (const auto& [name, reason] : {std::pair{drawing, ": not a DXF drawing"},
                                     std::pair{folder.File("gone.dxf"), ": cannot read it: No such file"}}) {
    EXPECT_THAT([&] { New<TCADDocument>()->LoadFromFile(name); }, ThrowsMessage<EFileError>(StartsWith(name + reason)));
  }

  // Unknown attached information does not spoil the file, unlike an unknown shape class: the curve
  // is loaded and only the information is missing.
  WriteFile(file, ReplaceAll(xml, "WeightInfo", "UnheardInfo"));
  const auto document = New<TCADDocument>();
  document->LoadFromFile(file);
  EXPECT_TRUE(document->GetActiveModel().GetShapes()[0].GetInfoList().empty());
}

TEST(DocumentFile, IsRefusedWhenCutShortAtAnyLength) {
  const auto document = New<TCADDocument>();
  document->GetActiveModel().GetShapes().Add(CurveWithAllTechnology());
  // Without trimming, the longest prefix could lack just a final line break and would rightly
  // load.
  const std::string xml = Trim(XmlOf(*document));
  for (std::size_t length = 0; length < xml.size(); ++length) {
    EXPECT_THROW(DocumentFrom(xml.substr(0, length)), EFileError) << length;
  }
}

TEST(DocumentFile, AFailedSaveLeavesTheEarlierFileWhole) {
  const TTempFolder folder;
  const std::string file = folder.File("job.xml");
  const auto document = DocumentWithEverything();
  document->SaveToFile(file);
  const std::string before = ReadFile(file);
  // An infinite size cannot be saved, so the second save fails while a complete file already
  // exists under the same name.
  document->SetHoleSize(std::numeric_limits<double>::infinity());
  EXPECT_THAT([&] { document->SaveToFile(file); }, ThrowsMessage<EFileError>(HasSubstr("job.xml")));
  EXPECT_EQ(ReadFile(file), before);
}

TEST(DocumentFile, APortionSavesWhatItCutsAsAFileOfItsOwn) {
  const TTempFolder folder;
  const auto document = DocumentWithEverything();
  // The flag is set before the snapshot, so the last check also shows that saving a portion leaves
  // it on the block.
  document->GetBlocks().BlockByName("Inner")->SetFlagBit(kFlyScanBit, true);
  TWyxDocPortion& task = document->GetTasks().GetPortion(0);
  const std::string before = XmlOf(*document);

  const auto loaded = New<TCADDocument>();
  // Without a stream the portion writes to the path. With one it writes there instead, and the
  // FileFormat option decides the format even though the name ends in .xml.
  task.SaveDocPortion(nullptr, folder.File("cut.xml"), {});
  loaded->LoadFromFile(folder.File("cut.xml"));
  ExpectSameStrokes(loaded->GetActiveModel(), task);

  std::ostringstream stream;
  task.SaveDocPortion(&stream, "cut.xml", {{"FileFormat", ".DXF"}});
  WriteFile(folder.File("cut.dxf"), stream.str());
  // Reuses the document that holds the XML version; loading replaces that, so the bounds below are
  // those of the DXF alone.
  loaded->LoadFromFile(folder.File("cut.dxf"));
  EXPECT_TRUE(loaded->GetActiveModel().GetBoundBox().Equals(task.GetBoundBox(), 0.01));
  EXPECT_EQ(XmlOf(*document), before);
}

}  // namespace
}  // namespace sheetnest

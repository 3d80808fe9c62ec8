/*
 * Checks that parts written to files come back with their blocks, amounts and bevel data, and that
 * bad files add nothing. Parts are built in a source document, saved by TNestPartsWriter as plain
 * .prts or as a .newprts archive, then loaded by a reader and added to a target document. Loading
 * and adding are separate steps, so several files can be gathered before a document changes. The
 * files go into the fixture's folder, whose list of names shows whether anything was left behind
 * or overwritten.
 */
#include <cstdlib>
#include <sstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "definition/parts_reader.h"
#include "definition/parts_writer.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "support/sample_parts.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// A part whose hole, of that radius, lies in a block inside a block.
TWyxNestPart& AddPartWithBlocks(TCADNestDocument& document, double radius) {
  std::shared_ptr<TWyxShape> content = MakeCircle({}, radius);
  // Each pass wraps the content so far in a new block and goes on with an insert of it, so Inner
  // has to be made first. The two shifts of 15 put the hole at (30,30), inside the rectangle.
  for (const char* name : {"Inner", "Outer"}) {
    const auto block = New<TWyxBlock>();
    block->SetName(name);
    document.GetBlocks().Add(block);
    block->GetShapes().Add(content);
    content = block->NewInsert<TWyxCADInsert>({15, 15}, 0);
  }
  return AddPart(document, {content, MakeRect({10, 10, 60, 50})}, 3, "Lid");
}

// Gives the hole's diameter, measured through the nested inserts, so it tells which radius the
// block names were resolved to.
double HoleWidth(const TWyxNestPart& part) { return part.GetShapes().Live<TWyxInsert>().at(0)->GetBoundBox().Width(); }

std::string BevelBytes(const std::string& content) { return WriteZip(std::array{TZipEntry{"bevel", content}}, 1); }

// The part stores just the key, and the bytes go to its document's data manager under the same
// key. An ASSERT in here ends the helper, not the calling test.
void AttachBevel(TWyxNestPart& part, const std::string& key, const std::string& bytes) {
  part.SetPartCategory(pcBevelPart);
  part.SetUnidentifiedData(std::string(SBevelAttached), {key});
  const auto data = TCADAttachedPartGenerator::CreateAttachedPart(SBevelAttached);
  ASSERT_TRUE(data->LoadFromBytes(bytes));
  part.GetDocument()->GetUnidentifiedDataManager().AddOneData(key, data);
}

class PartFiles : public testing::Test {
 protected:
  std::vector<TWyxNestPart*> Read(const std::string& path) {
    TNestPartsReader reader;
    reader.LoadFromFile(path);
    return reader.AddPartsToDoc(*FTarget);
  }

  // Reads the target document, not the source, and gives "none" where the key is unknown, so a
  // lost entry shows as a plain mismatch.
  [[nodiscard]] std::string BevelIn(const std::string& key) const {
    const auto data = FTarget->GetUnidentifiedDataManager().CheckOneData(key);
    return data ? ReadZip(data->SaveToBytes()).at(0).Bytes : "none";
  }

  TTempFolder FFolder;
  std::shared_ptr<TCADNestDocument> FSource = New<TCADNestDocument>();
  std::shared_ptr<TCADNestDocument> FTarget = New<TCADNestDocument>();
  TNestPartsWriter FWriter{*FSource};
};

TEST_F(PartFiles, PartsKeepTheirOwnBlocksAmongOthersOfTheSameName) {
  AddPartWithBlocks(*FTarget, 1);
  TNestPartsReaderEx reader;
  for (const double radius : {2, 3}) {
    const auto source = New<TCADNestDocument>();
    AddPartWithBlocks(*source, radius);
    // An erased part must not be written, or more than two parts would be added below.
    AddRectPart(*source, 5, 5).Erase();
    // Both rounds write to the same path, so the reader has to take in the first file's content
    // before the second replaces it.
    reader.LoadFromFiles({TNestPartsWriter(*source).SaveToFile(FFolder.File("a.prts"), true)});
  }
  const std::vector<TWyxNestPart*> added = reader.AddPartsToDoc(*FTarget);
  ASSERT_EQ(added.size(), 2U);
  EXPECT_EQ(added[0]->GetAmount(), 3);
  EXPECT_EQ(added[0]->GetExtMin(), (TPoint2D{10, 10}));
  // Adding hands over what was loaded, so a second call finds nothing left.
  EXPECT_THAT(reader.AddPartsToDoc(*FTarget), testing::IsEmpty());

  const auto reopened = SaveAndReload(*FTarget);
  // The document's own part had radius 1 and the loaded ones 2 and 3, so the widths are 2, 4 and 6
  // if no block was mixed up with a namesake.
  for (const int i : {0, 1, 2}) EXPECT_NEAR(HoleWidth(reopened->GetNestParts().GetPart(i)), 2 * (i + 1), 1e-9);
}

TEST_F(PartFiles, BevelDataTravelsInAPackageThatLeavesOtherFilesAlone) {
  TWyxNestPart& part = AddRectPart(*FSource, 30, 20);
  // The UUID names the bevel file. Its slash must become a dash, or the entry could lead out of
  // the folder.
  part.SetUUID("../up");
  AttachBevel(part, "edge", BevelBytes("45 degrees"));
  for (const char* name : {"a.prts", "a.newprts", "..-up.zip"}) WriteFile(FFolder.File(name), "precious");

  const std::string path = FWriter.SaveToFile(FFolder.File("a.prts"), false);
  // Bevel data turns the .prts asked for into a package. As a.newprts is taken and overwriting is
  // off, digits are added to the name.
  EXPECT_THAT(path, testing::ContainsRegex(R"(/a_[0-9.]+\.newprts$)"));
  EXPECT_EQ(ReadZip(ReadFile(path)).at(1).Name, "..-up.zip");
  EXPECT_EQ(Read(path).at(0)->GetPartCategory(), pcBevelPart);
  EXPECT_EQ(BevelIn("edge"), "45 degrees");
  // Three files were there before and the package is the fourth, so neither saving nor reading
  // leaves an unpacked file behind.
  EXPECT_EQ(FFolder.Names().size(), 4U);
  for (const char* name : {"a.prts", "a.newprts", "..-up.zip"}) EXPECT_EQ(ReadFile(FFolder.File(name)), "precious");
}

TEST_F(PartFiles, PartsWithoutBevelDataSavedAsAPackageReadBack) {
  AddPartWithBlocks(*FSource, 2);
  for (const std::string& path : {FWriter.SaveToFile(FFolder.File("all.newprts"), true),
                                  FWriter.SaveToPath(FFolder.File(""), ".newprts", true, false).at(0).FilePath}) {
    SCOPED_TRACE(path);
    EXPECT_THAT(path, testing::EndsWith(".newprts"));
    const std::vector<TWyxNestPart*> read = Read(path);
    ASSERT_EQ(read.size(), 1U);
    EXPECT_NEAR(HoleWidth(*read[0]), 4, 1e-9);
  }
  EXPECT_EQ(FFolder.Names().size(), 2U);
}

TEST_F(PartFiles, APackageIsAnArchiveThatUnzipAccepts) {
  TWyxNestPart& part = AddRectPart(*FSource, 30, 20);
  AttachBevel(part, "edge", BevelBytes("V"));
  const std::string path = FWriter.SaveToFile(FFolder.File("零件.prts"), true);
  ASSERT_THAT(path, testing::EndsWith(".newprts"));
  // Needs the unzip program on the machine. The -t option tests the archive without extracting it,
  // and the quotes keep the shell from splitting the path.
  EXPECT_EQ(std::system(("unzip -tqq '" + path + "'").c_str()), 0);
}

TEST_F(PartFiles, LooseFilesCanBePackedAfterwards) {
  TWyxNestPart& part = AddRectPart(*FSource, 30, 20);
  AttachBevel(part, "edge", BevelBytes("V"));
  const std::string bevel = FWriter.SaveBevelFile(FFolder.File(""), part);
  std::ostringstream xml;
  EXPECT_EQ(FWriter.SaveToStream(xml, &part), 1);
  WriteFile(FFolder.File("loose.prts"), xml.str());
  Read(TNestPartsWriter::SaveNewPartsFile(FFolder.File("loose.prts"), FFolder.File("b.prts"), {bevel}));
  // Packing uses up its sources: the loose parts file and the bevel file are gone, and the target
  // takes the package ending.
  EXPECT_THAT(FFolder.Names(), ElementsAre("b.newprts"));
  EXPECT_EQ(BevelIn("edge"), "V");
}

TEST_F(PartFiles, OneFileForEachPartUnderASafeNameOfItsOwn) {
  // The four parts share a name with characters unfit for a file name, while widths of 10 to 13
  // let the box tell which part a file holds.
  for (int i = 0; i < 4; ++i) AddRectPart(*FSource, 10 + i, 10).SetPortionName("../a:b");
  for (const bool overwrite : {true, false}) {
    const TNestPartInfoList rows = FWriter.SaveToPath(FFolder.File("ignored"), "", overwrite, false);
    ASSERT_EQ(rows.size(), 4U);
    // With overwriting on, the first file gets the cleaned name itself. In the second round that
    // name is taken, so another is used, which makes eight files in the end.
    EXPECT_EQ(rows[0].FilePath == FFolder.File("..-a-b.prts"), overwrite);
    for (const TNestPartInfo& row : rows)
      EXPECT_EQ(Read(row.FilePath).at(0)->GetBoundBox(), row.NestPart->GetBoundBox());
  }
  EXPECT_EQ(FFolder.Names().size(), 8U);
}

TEST_F(PartFiles, AnEditedPartIsFiledUnderItsOriginalAndEmptyBevelDataWritesNothing) {
  TWyxNestPart& edited = AddRectPart(*FSource, 10, 10);
  edited.GetOrAttachInfo<TEditedPartDataInfo>().Data = "original";
  TWyxNestPart& blank = AddRectPart(*FSource, 20, 10);
  blank.SetPartCategory(pcBevelPart);
  blank.SetUnidentifiedData(std::string(SBevelAttached), {});
  const TNestPartInfoList rows = FWriter.SaveToPath(FFolder.File(""), "", true, true);
  EXPECT_THAT(FFolder.Names(), ElementsAre("original.prts"));
  // Rows keep their places: a part that was not written still has one, with a null part in it.
  EXPECT_EQ(rows.at(1).NestPart, nullptr);
}

// Key a is listed twice, and taking the later entry would give "second". Key b asks for a path
// with a folder, and stays unfound although that file exists and the package has a y.zip.
TEST_F(PartFiles, BevelFilesAreFoundByBareNameOnlyAndTheFirstKeyWins) {
  const std::string xml = R"(<KvPart><BevelAttached><BevelInfo PartPath="a" PathName="x.zip"/>
      <BevelInfo PartPath="a" PathName="y.zip"/><BevelInfo PartPath="b" PathName="sub/y.zip"/></BevelAttached></KvPart>)";
  ForceDirectories(FFolder.File("sub"));
  WriteFile(FFolder.File("sub/y.zip"), BevelBytes("elsewhere"));
  WriteFile(FFolder.File("p.prts"), xml);
  WriteFile(FFolder.File("p.NEWPRTS"),
            WriteZip(std::array{TZipEntry{"y.zip", BevelBytes("second")}, TZipEntry{"P.PRTS", xml},
                                TZipEntry{"X.ZIP", BevelBytes("first")}},
                     1));
  Read(FFolder.File("p.prts"));
  Read(FFolder.File("p.NEWPRTS"));
  EXPECT_EQ(BevelIn("a"), "first");
  EXPECT_EQ(BevelIn("b"), "none");
}

TEST_F(PartFiles, ABadFileIsNamedAndAddsNothing) {
  AddPartWithBlocks(*FSource, 2);
  const std::string good = ReadFile(FWriter.SaveToFile(FFolder.File("good.prts"), true));
  const std::string package = WriteZip(std::array{TZipEntry{"a.prts", good}}, 5);
  const std::pair<std::string, std::string> cases[] = {
      {"short.prts", good.substr(0, good.size() / 2)},
      {"late.prts", ReplaceAll(good, "</NestParts>", R"(<Part Handle="many"/></NestParts>)")},
      {"short.newprts", package.substr(0, package.size() - 30)},
      {"empty.newprts", BevelBytes("no parts")},
      {"lost-inner.prts", ReplaceAll(good, R"(Name="Inner")", R"(Name="Other")")},
      {"lost-outer.prts", ReplaceAll(good, R"(Name="Outer")", R"(Name="Other")")},
  };
  // One reader serves all the bad files, so anything kept from a failed load would turn up in the
  // target below.
  TNestPartsReader reader;
  for (const auto& [name, bytes] : cases) {
    const std::string path = FFolder.File(name);
    WriteFile(path, bytes);
    EXPECT_THAT([&] { reader.LoadFromFile(path); }, ThrowsMessage<EFileError>(HasSubstr(name)));
  }
  reader.AddPartsToDoc(*FTarget);
  EXPECT_EQ(FTarget->GetNestParts().GetCount() + FTarget->GetBlocks().GetCount(), 0);
  EXPECT_EQ(FFolder.Names().size(), std::size(cases) + 1);
}

TEST_F(PartFiles, RowsSetUpTheirPartsAtTheOrigin) {
  // Saved before a part is added, so this file is valid but empty, and its row gives no part.
  const std::string none = FWriter.SaveToFile(FFolder.File("none.prts"), true);
  AddPartWithBlocks(*FSource, 2);
  const std::string lid = FWriter.SaveToFile(FFolder.File("lid.prts"), true);
  const auto added =
      TNestPartsReaderEx().AddFilesToDoc({{lid, 7, "id", "name", "shown", R"({"Order":"12"})", true, 255},
                                          {none, 1, "", "", "", "", false, 0},
                                          {lid, 0, "", "b", "b", "", false, 0}},
                                         *FTarget);
  ASSERT_EQ(added.size(), 2U);
  // The file has the part at (10,10), and adding it by row moves it to the origin.
  EXPECT_EQ(added[0]->GetExtMin(), Org2D);
  // An amount in the row replaces the stored one, while the 0 in the last row leaves the stored 3
  // in force.
  EXPECT_EQ(added[0]->GetAmount(), 7);
  EXPECT_EQ(added[0]->GetPortionName(), "shown");
  EXPECT_EQ(JsonString(added[0]->GetInfo<TJsonUserData>()->GetData(), "Order"), "12");
  EXPECT_EQ(added[0]->GetPartParam().RotCount, 1);
  EXPECT_GT(added[1]->GetPartParam().RotCount, 1);
  EXPECT_EQ(added[1]->GetAmount(), 3);
  EXPECT_EQ(added[1]->GetInfo<TJsonUserData>(), nullptr);
  // Both parts come from the same file, and the second still finds its blocks: radius 2 gives a
  // width of 4.
  EXPECT_NEAR(HoleWidth(*added[1]), 4, 1e-9);
}

}  // namespace
}  // namespace sheetnest

/*
 * Writes small drawings into a temporary folder, imports them, and checks the parts, the report
 * and the changes to the target document. The tests cover holes drawn in awkward ways, the warning
 * box, block numbering, ready-made part files, import options, names taken from the file, and a
 * view that follows the import. The fixture keeps one importer for a whole test, so its report and
 * its map from files to parts can be read after several imports. Handlers, services and settings
 * that live outside the fixture are withdrawn by scope guards.
 */
#include "definition/parts_importer.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "definition/parts_writer.h"
#include "model/messages.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/host/settings.h"
#include "platform/kernel/config.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/text_shape.h"
#include "support/drawing_text.h"
#include "support/sample_parts.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class PartsImporter : public testing::Test {
 protected:
  // Returns the full path for the importer. A second call with the same name overwrites the file,
  // which the hole test uses to feed differing drawings through one path.
  [[nodiscard]] std::string Save(const std::string& name, const TDrawingText& drawing) const {
    WriteFile(FFolder.File(name), drawing.Bytes());
    return FFolder.File(name);
  }

  const std::string FFrame = DxfRectLines({0, 0, 100, 50});
  TTempFolder FFolder;
  std::shared_ptr<TCADNestDocument> FTarget = New<TCADNestDocument>();
  // Must stay below FTarget: members are built in order of declaration, and this one is given the
  // document that FTarget points to.
  TPartsImporter FImporter{*FTarget};
};

TEST_F(PartsImporter, HolesSurviveTheWaysInWhichTheyAreDrawn) {
  // The right half of a 10 x 10 square around the origin, open along x = 0. Inserted at 25, 25 it
  // covers x from 25 to 30; its mirrored twin covers 20 to 25, and together they close the hole.
  const std::string half = DxfBlock("Half", DxfLines({{0, -5}, {5, -5}, {5, 5}, {0, 5}}));
  // Each variant must end as the same 100 x 50 frame with one 10 x 10 hole, so its area is 5000 -
  // 100 = 4900.
  const std::pair<const char*, std::string> cases[] = {
      {"loose lines", DxfRectLines({20, 20, 30, 30})},
      {"drawn twice", DxfRectLines({20, 20, 30, 30}) + DxfRectLines({20, 20, 30, 30}) + FFrame},
      {"two mirrored inserts", DxfInsert("Half", {25, 25}) + DxfInsert("Half", {25, 25}, "41|-1|")},
      {"crossed by guides", DxfRectLines({20, 20, 30, 30}) + DxfLine({25, -5}, {25, 55}, "6|CENTER|") +
                                DxfLine({0, 0}, {100, 50}, "8|Bend|")},
      {"with labels", DxfRectLines({20, 20, 30, 30}) + DxfText({95, 5}, "over the edge") + DxfText({200, 0}, "title") +
                          "0|POINT|10|300|"},
  };
  for (const auto& [name, entities] : cases) {
    SCOPED_TRACE(name);
    const TWyxNestPartList parts = FImporter.ImportWithoutMsg({Save("lid.dxf", {FFrame + entities, half})}, true, true);
    ASSERT_EQ(parts.size(), 1U);
    // The first polygon consists of the outline and a single hole; a duplicate or a guide taken
    // for a contour would change the count.
    EXPECT_EQ(parts[0]->GetAccuratePolygons().at(0).size(), 2U);
    EXPECT_NEAR(parts[0]->GetPartArea(), 4900, 1e-6);
    EXPECT_EQ(parts[0]->GetObjectName(), "lid");
    EXPECT_EQ(parts[0]->GetFullPath(), FFolder.File("lid.dxf"));
  }
  EXPECT_THAT(FImporter.GetReport().LeakPartFiles, IsEmpty());
  // The five variants were saved under one path, so their parts pile up under that single key.
  const TWyxNestPartList& all = *FImporter.GetFile2Parts().TryGetValue(FFolder.File("lid.dxf"));
  ASSERT_EQ(all.size(), std::size(cases));
  EXPECT_NEAR(FTarget->GetNestParts().AddPart(*all[0], 1, true, true)->GetPartArea(), 4900, 1e-6);
}

TEST_F(PartsImporter, OneWarningNamesFaultyAndRefusedFilesWhileGoodPartsArrive) {
  std::vector<std::string> boxes;
  // The handler keeps a reference to the local list, so the guard below has to remove it before
  // the list is destroyed.
  AppSys().SetMessageBoxHandler([&](const std::string& text, const std::string&, int) { boxes.push_back(text); });
  const TScopeExit restore([] { AppSys().SetMessageBoxHandler({}); });
  // The second contour stops at 200, 20 instead of returning to 200, 0, so it stays open beside a
  // good frame. The hatch is there to be counted as unread.
  const std::string open =
      Save("open.dxf", {FFrame + DxfLines({{200, 0}, {250, 0}, {250, 50}, {200, 50}, {200, 20}}) + "0|HATCH|"});
  const std::string cut_file = FFolder.File("sheet.dxf");
  // The same writer marks this drawing as a NestResult, and the importer refuses it as a source of
  // parts.
  WriteFile(cut_file, WriteDxf(AddRectPart(*FTarget, 9, 9).GetShapes(), {}, "NestResult"));

  // The open file is listed twice and gives its good frame twice, but the box names it once. The
  // missing file yields no part and is not named.
  EXPECT_EQ(FImporter.Import({open, FFolder.File("missing.dxf"), cut_file, open}, false, true).size(), 2U);
  EXPECT_THAT(boxes, ElementsAre(SLeakPartRemind + "\ropen.dxf\r\r" + SIllegalRemind + "\r" + cut_file + "\r"));
  // One hatch for each of the two readings of open.dxf.
  EXPECT_EQ(FImporter.GetReport().UnreadEntity, 2);

  const TScopedValue quiet(CADConfig().QuietMode, true);
  FImporter.Import({open}, false, true);
  // Quiet mode imports the same faulty file without a further box.
  EXPECT_EQ(boxes.size(), 1U);
}

TEST_F(PartsImporter, BlocksAreNumberedOnFromThoseOfTheTarget) {
  // The 7 counts although its prefix is in lower case, while 12x is not taken as a number. Two
  // imports therefore add blocks 8 and 9 to the two that were there.
  for (const char* name : {"importblock7", "ImportBlock12x"}) {
    const auto block = New<TWyxBlock>();
    block->SetName(name);
    FTarget->GetBlocks().Add(block);
  }
  const std::string file = Save("a.dxf", {DxfInsert("Frame", {}), DxfBlock("Frame", FFrame)});
  FImporter.ImportWithoutMsg({file, file}, false, false);
  EXPECT_EQ(FTarget->GetBlocks().GetCount(), 4);
  EXPECT_TRUE(FTarget->GetBlocks().BlockByName("ImportBlock9"));
}

TEST_F(PartsImporter, PartFilesGoStraightIntoTheTargetAndNeedOne) {
  const auto source = New<TCADNestDocument>();
  AddRectPart(*source, 10, 10);
  // The upper-case extension must be recognised as a part file too.
  const std::string file = TNestPartsWriter(*source).SaveToFile(FFolder.File("stock.PRTS"), true);
  const TWyxNestPartList parts = FImporter.ImportWithoutMsg({file}, false, false);
  // What the import returns is the very part object that the target now holds, not a separate
  // copy.
  EXPECT_THAT(parts, ElementsAre(Share(FTarget->GetNestParts().PartByName("stock"))));

  // With no document to receive the parts, the file is reported as illegal instead of being read.
  TPartsImporter without_target(nullptr);
  EXPECT_THAT(without_target.ImportWithoutMsg({file}, false, false), IsEmpty());
  EXPECT_THAT(without_target.GetReport().IllegalFiles, ElementsAre(file));
}

TEST_F(PartsImporter, OptionsReplaceSmallHolesAndOverrideFonts) {
  // Dialog settings are shared by the process, so values left behind would change the imports of
  // later tests.
  const TScopeExit forget([] { DialogSettings().Clear(); });
  const TSettingsSection options = DialogSettings().GetDialogSettings("TFrmFileImportOptions");
  options.WriteInteger("ReplaceType", 1);
  options.WriteInteger("ReplaceChannelPort", 1);
  // The circle below has radius 1 and so a diameter of 2, just at this limit, and is still
  // replaced by a point at its centre.
  options.WriteFloat("GraphRangeEnd", 2);
  const TScopedValue override_font(CADConfig().Import.OverrideFont, true);
  const TScopedValue font(CADConfig().Import.OverrideFontName, "Stencil");

  const auto parts = FImporter.ImportWithoutMsg(
      {Save("a.dxf", {FFrame + DxfCircle({9, 8}, 1) + DxfText({30, 30}, "A")})}, false, true);
  const TWyxShapes& shapes = parts.at(0)->GetShapes();
  EXPECT_EQ(shapes.Live<TWyxPoint>().at(0)->GetStartPoint(), (TPoint2D{9, 8}));
  EXPECT_EQ(shapes.Live<TWyxPoint>().at(0)->GetChannelPort(), kMarkingPort);
  EXPECT_EQ(shapes.Live<TWyxText>().at(0)->GetFontName(), "Stencil");
  EXPECT_EQ(shapes.Live<TWyxText>().at(0)->GetChannelPort(), kMarkingPort);
}

TEST_F(PartsImporter, TheFileNameGivesCodeAndName) {
  // A name without a separator serves as both code and name, and a-b-c with its two plain hyphens
  // is not split either. Quotes protect the hyphen in 'a-b' and remain in the code.
  for (const auto& [file, code, name] : {std::tuple{"A100-#bracket.dxf", "A100", "bracket"},
                                         {"bracket.dxf", "bracket", "bracket"},
                                         {"a-b-c.dxf", "a-b-c", "a-b-c"},
                                         {"'a-b'--c.dxf", "'a-b'", "c"}}) {
    TWyxNestPart& part = AddRectPart(*FTarget, 1, 1);
    TPartsImporter::SetUserData(part, file);
    EXPECT_EQ(part.GetPortionName(), name);
    EXPECT_EQ(JsonString(part.GetInfo<TJsonUserData>()->GetData(), "CodeID"), code);
  }
}

TEST_F(PartsImporter, AViewSeesProgressAndIsRestoredAfterAFailure) {
  // One object plays both the view and the auto-tech service, and records the progress texts and
  // the size of each batch it is handed.
  struct THost : TCADView, IAutoTechService {
    TCADDocument* GetDocument() const override { return Document; }
    void ShowProgress(const std::string& text, int, int) override { Shown.push_back(text); }
    void DrawText(const std::string&, int, TColor, TColor) override {}
    void SetAutoTech(TCADView&, const std::vector<TWyxDocPortion*>& portions, int) override {
      Batches.push_back(portions.size());
    }

    TCADDocument* Document = nullptr;
    std::vector<std::string> Shown;
    std::vector<std::size_t> Batches;
  };
  const auto host = std::make_shared<THost>();
  host->Document = FTarget.get();
  // Any non-empty callback will do: the test only asks whether the view still has one after the
  // import has thrown.
  host->OnNotify = [](TWyxObject*) {};
  AppSys().RegisterService<IAutoTechService>(host);
  const TScopeExit withdraw([] { AppSys().RegisterService<IAutoTechService>(nullptr); });
  TPartsImporter importer(host.get());

  // The radius x is not a number, so reading fails although the file also has a usable block and
  // insert.
  const std::string bad = Save("bad.dxf", {DxfInsert("B", {}) + "0|CIRCLE|40|x|", DxfBlock("B", FFrame)});
  EXPECT_THROW(importer.ImportWithoutMsg({bad}, false, false), EFileError);
  // The empty text at the end shows that the progress display is cleared even when the import
  // fails.
  EXPECT_THAT(host->Shown, ElementsAre(Format(SPartImport0, {1, 1}), ""));
  EXPECT_TRUE(host->OnNotify);
  // No block of the failed file may stay behind in the target.
  EXPECT_EQ(FTarget->GetBlocks().GetCount(), 0);

  const std::string good = Save("good.dxf", {FFrame});
  importer.ImportWithoutMsg({good, good}, false, false);
  importer.ImportWithoutMsg({good}, false, false);
  // The service is called once per import with that import's parts together, and the failed import
  // contributes no batch.
  EXPECT_THAT(host->Batches, ElementsAre(2, 1));
}

}  // namespace
}  // namespace sheetnest

/*
 * Checks how a sheet is split into pieces by cut-off lines, and how those lines are stored. The
 * fixture cuts a sheet of 1000 by 500 twice, at x = 300 and x = 600, and adds two loose cut-up
 * lines. The tests then follow the pieces through cutting order, erasing, restoring, and saving in
 * both edit modes. A last test needs no sheet and compares the plain and binary forms of one line.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "model/document/nest_document.h"
#include "model/document/result_table.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "support/sample_parts.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

/// A part in each of the first two thirds of a sheet, and a cut-off behind each.
class Cutoff : public testing::Test {
 protected:
  Cutoff() {
    TWyxNestPart& part = AddRectPart(*FJob, 200, 100, 2);
    for (const double left : {0.0, 300.0}) {
      auto first = std::make_unique<TCutoffRegion>();
      first->AddCutoffRegion({TVPolyline2D::FromRect({left, 0, left + 300, 500})},
                             {FSheet.PlacePart(part, 0, {left + 10, 10})}, &FSheet);
      const auto line = New<TWyxCutoffLine>(TVPolyline2D{{left + 300, 0}, {left + 300, 500}});
      FSheet.GetShapes().Add(line);
      first->AddCutoffLine(line);
      // The translation differs between the pieces, 0 and 300 in X, so that a mix-up after loading
      // shows.
      first->SetTran({left, 1});
      auto last = std::make_unique<TCutoffRegion>();
      // The rest reaches from the new cut to the right edge. In the second pass it starts at 600
      // and takes the place of the rest that started at 300.
      last->AddCutoffRegion({TVPolyline2D::FromRect({left + 300, 0, 1000, 500})}, {}, &FSheet);
      FManager.AddCutoffRegion(std::move(first), std::move(last));
    }
    // These are added after both cuts, so the first falls to the piece from 0 to 300 and the
    // second to the rest behind 600.
    FManager.AddCutupLines({AddLooseLine(FSheet, {10, 300}, {200, 300}), AddLooseLine(FSheet, {700, 300}, {900, 300})});
  }

  /// For each piece of the sheet: where it begins, its translation, and how many live lines and shapes it has.
  static std::vector<std::array<double, 4>> Pieces(const TCutoffLineManager& manager) {
    std::vector<std::array<double, 4>> pieces;
    for (const TCutoffRegion* region : manager.GetCutoffRegion()) {
      pieces.push_back({region->GetRegion().GetBound().XMin, region->GetTran().X,
                        static_cast<double>(std::ranges::count_if(region->GetCutoffLines(), &TWyxShape::IsLive)),
                        static_cast<double>(std::ranges::count_if(region->GetParts(), &TWyxShape::IsLive))});
    }
    return pieces;
  }

  std::shared_ptr<TCADNestDocument> FJob = New<TCADNestDocument>();
  TWyxNestResult& FSheet = AddSheet(*FJob);
  TCutoffLineManager& FManager = FSheet.GetCutoffEntityManager();
};

TEST_F(Cutoff, ACutUpLineIsCutBeforeItsPieceComesOff) {
  std::vector<double> starts;
  for (const TWyxShape* shape : FSheet.GetShapes().LiveInCutOrder()) starts.push_back(shape->GetBoundBox().Center().X);
  // The centres tell the shapes apart: 110 and 410 are the parts, 105 and 800 the loose lines, 300
  // and 600 the cut-offs. The loose line at 105 has to come before the cut-off at 300.
  EXPECT_THAT(starts, ElementsAre(110, 105, 300, 410, 600, 800));
  EXPECT_EQ(FManager.GetCutoffRegion().front()->GetPartsNodeList().size(), 2);
}

TEST_F(Cutoff, ErasingACutOffGivesItsPieceBackToTheRest) {
  TCutoffRegion& second = *FManager.GetCutoffRegion()[1];
  FManager.DeleteCutoffRegion(second);
  EXPECT_EQ(FManager.GetLastRegion()->GetRegion().GetBound().XMin, 300);
  EXPECT_EQ(FSheet.GetShapes().Live<TWyxCutoffLine>().size(), 1);
  // The region is still usable after its deletion, so the reference taken above must stay valid.
  second.Restore();
  EXPECT_EQ(FManager.CutoffLines().size(), 2);
  EXPECT_EQ(FManager.ClearRegion().size(), 2);
  EXPECT_FALSE(FManager.HasCutOffRegions());
  EXPECT_THAT(FSheet.ClearSplitLines(), testing::IsEmpty());
}

TEST_F(Cutoff, RegionsSurviveSavingInBothModes) {
  const std::vector<std::array<double, 4>> expected{{0, 0, 1, 2}, {300, 300, 1, 1}, {600, 0, 0, 1}};
  // The nest mode has to come first, because FJob is switched to path editing in the second pass
  // and not switched back.
  for (const TEditMode mode : {emNest, emPathEdit}) {
    if (mode == emPathEdit) FJob->NestToPathEditMode();
    // Saving and loading twice shows that a loaded job can itself be saved without loss.
    const auto job = JobFromXml(JobToXml(*JobFromXml(JobToXml(*FJob))));
    if (mode == emPathEdit) job->PathEditToNestMode();
    TWyxNestResult& sheet = *job->GetNestResults().Live<TWyxNestResult>().front();
    EXPECT_EQ(Pieces(sheet.GetCutoffEntityManager()), expected);
    EXPECT_EQ(sheet.ClearSplitLines().size(), 2);
  }
}

TEST(CutoffLine, HasAPlainFormAndABinaryOne) {
  const auto line = New<TWyxCutoffLine>(TVPolyline2D{{0, 0}, {3.25, -4}, {9, 9}});
  const auto plain = line->SaveAsOldShape();
  EXPECT_EQ(plain->GetChannelPort(), kCutoffPort);
  EXPECT_TRUE(plain->GetIsCutOff());
  // The guard needs a name although nothing reads it: an unnamed one would end with this
  // statement, before the name of the filer is asked for.
  const TScopedValue as_polyline(CADConfig().SaveCutoffAsPolyline, true);
  EXPECT_EQ(line->GetFilerName(), "LwPolyline");

  std::stringstream bytes;
  line->SaveCurveData(bytes);
  const auto read = New<TWyxCutoffLine>();
  read->LoadCurveData(bytes);
  EXPECT_EQ(read->GetVertices(), plain->GetVertices());
  // Data that breaks off must raise an error instead of yielding a shortened line.
  std::stringstream cut_short(bytes.str().substr(0, 50));
  EXPECT_THROW(read->LoadCurveData(cut_short), EFileError);
}

}  // namespace

}  // namespace sheetnest

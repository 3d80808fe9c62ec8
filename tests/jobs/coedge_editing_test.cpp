// A nested sheet with co-edge groups, edited at random as a host would, and judged by GEOS after every step.

#include <random>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "support/nesting_job.h"

namespace sheetnest {
namespace {

constexpr double kSampling = 0.01;

/// What is wrong with the sheet's cuts: a stretch cut twice, or a live part whose contour is not all cut.
std::vector<std::string> CutFaults(TWyxNestResult& sheet) {
  TVPolyline2DList strokes;
  for (const TLABPolyline& path : sheet.CalcCutPaths()) strokes.push_back(path.Sample(kSampling));
  const TGeosShape cuts = TGeosShape::Lines(strokes);
  std::vector<std::string> faults;
  if (const double twice = cuts.Length() - cuts.UnionLength(0.001); twice > 0.01) {
    faults.push_back(fmt::format("{:.1f} mm cut twice", twice));
  }
  const TGeosShape along = cuts.Buffer(2 * kSampling);
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) {
    if (part->GetPartEditMode() == pemNest) continue;
    if (!along.Covers(MaterialOf(*part).Boundary())) {
      faults.push_back(fmt::format("the part at {:.1f}, {:.1f} is not cut all round", part->GetBoundBox().XMin,
                                   part->GetBoundBox().YMin));
    }
  }
  return faults;
}

/// Nests holed parts with co-edge on, then turns, erases and restores them, changes amounts and switches modes.
class TCoedgeEditor {
 public:
  explicit TCoedgeEditor(unsigned seed) : FRandom(seed) {
    AddRectPlate(*FJob.Document, 600, 400, 3, 5);
    AddHoledPart(*FJob.Document, 90, 60, {{{20, 20}, 6}, {{45, 30}, 8}, {{70, 40}, 5}}, 6);
    AddHoledPart(*FJob.Document, 120, 40, {{{30, 20}, 10}}, 4);
    FJob.Param.NestParam.Coedge = true;
    FJob.Run();
  }

  [[nodiscard]] TCADNestDocument& Document() const { return *FJob.Document; }
  [[nodiscard]] const std::string& History() const { return FHistory; }

  void Step() {
    TCADNestDocument& document = Document();
    const std::vector<TWyxNestResult*> sheets = document.GetNestResults().Live<TWyxNestResult>();
    if (sheets.empty()) return;
    const std::size_t sheet_index = FRandom() % sheets.size();
    TWyxNestResult& sheet = *sheets[sheet_index];
    std::vector<TWyxNestedPart*> placements;
    for (const auto& shape : sheet.GetShapes().Items()) {
      auto* placement = As<TWyxNestedPart>(shape);
      // Only parts of nest mode are edited: the copies that path-edit mode cuts, and the parts that it keeps, are its
      // own.
      const bool is_host_edit =
          document.GetEditMode() == emNest && placement && placement->GetPartEditMode() == pemNone;
      if (is_host_edit) placements.push_back(placement);
    }
    TWyxNestedPart* placement = placements.empty() ? nullptr : placements[FRandom() % placements.size()];
    const int kind = static_cast<int>(FRandom() % 6);
    if (kind == 0) {
      const int amount = static_cast<int>(FRandom() % 3) + 1;
      Note(fmt::format("sheet {} amount {}", sheet_index, amount));
      sheet.SetAmount(amount);
    } else if (kind == 1) {
      const bool to_path_edit = document.GetEditMode() == emNest;
      Note(to_path_edit ? "path edit" : "nest");
      to_path_edit ? document.NestToPathEditMode() : document.PathEditToNestMode();
    } else if (kind == 5 && document.GetEditMode() == emNest) {
      // Reopened in nest mode; after every step a copy reopened in either mode is compared with the live one.
      Note("reopen");
      FJob.Document = JobFromXml(JobToXml(document));
    } else if (placement && kind == 2) {
      // Half a turn about its middle keeps a rectangle's outline where it was, so it stays clear of its neighbours.
      Note(fmt::format("turn {}", placement->GetHandle()));
      placement->RotateBy(kPi, placement->GetBoundBox().Center());
    } else if (placement && placement->IsLive()) {
      Note(fmt::format("erase {}", placement->GetHandle()));
      placement->Erase();
    } else if (placement) {
      Note(fmt::format("restore {}", placement->GetHandle()));
      placement->Restore();
    }
  }

 private:
  void Note(const std::string& step) { FHistory += step + "; "; }

  std::mt19937 FRandom;
  TNestingJob FJob;
  std::string FHistory;
};

/// The history up to the first step after which a sheet's cuts are wrong, with what is wrong; empty when none is.
std::string FirstFault(unsigned seed, int steps) {
  TCoedgeEditor editor(seed);
  for (int step = 0; step < steps; ++step) {
    editor.Step();
    const auto reopened = JobFromXml(JobToXml(editor.Document()));
    const std::vector<TWyxNestResult*> sheets = editor.Document().GetNestResults().Live<TWyxNestResult>();
    const std::vector<TWyxNestResult*> read = reopened->GetNestResults().Live<TWyxNestResult>();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      TWyxNestResult* sheet = sheets[i];
      auto faults = CutFaults(*sheet);
      if (i >= read.size() || DescribeCuts(*read[i]) != DescribeCuts(*sheet))
        faults.push_back("reopened, it cuts otherwise");
      if (!faults.empty()) {
        return fmt::format("seed {}: {} -> {}", seed, editor.History(), fmt::join(faults, ", "));
      }
    }
  }
  return {};
}

TEST(CoedgeEditing, EveryLivePartIsCutOnceAfterEachStep) {
  for (unsigned seed = 1; seed <= 12; ++seed) EXPECT_EQ(FirstFault(seed, 40), "");
}

}  // namespace
}  // namespace sheetnest

#include <functional>
#include <optional>
#include <random>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/parts_group.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/kernel/simple_curves.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

/// How finely the cut strokes are sampled for GEOS.
constexpr double kSampling = 0.005;
/// Strokes that come this close meet, when the faces between them are found.
constexpr double kGrid = 1e-5;
// A placement and the face of the cuts around it may differ by this much area, in square millimetres.
constexpr double kFaceSlack = 0.01;
/// Room kept free around a part that is moved, turned or placed, for the cut-ups of its neighbours.
constexpr double kRoom = 20;
/// Parts stay left of the cut-off line.
constexpr TRect2D kPartsArea{0, 0, 840, 500};

/// A sheet such as a user prepares for cutting: parts joined by special cut-ups of every line type, a group cut along
/// shared edges, a saved group cut as a whole, a cut-off line and a remnant with its label. It is edited at random in
/// both modes, and saved and reopened at random.
class TSavedEditor {
 public:
  explicit TSavedEditor(unsigned seed) : FRandom(seed) {
    TWyxNestResult& sheet = AddSheet(*FDocument, 1000, 500, 4);
    TWyxNestPart& bar = AddRectPart(*FDocument, 100, 50, 40);
    const auto at = [&](double x, double y) { return sheet.PlacePart(bar, 0, {x, y}); };
    const TNestedPartList row{at(20, 30), at(160, 30), at(300, 30), at(440, 30), at(580, 30)};
    // Between neighbours, then from each but the last to the plate.
    const std::pair<TLineType, TLine2D> cutups[] = {
        {ltArc, {{120, 55}, {160, 55}}},         {ltTwoCutLine, {{260, 55}, {300, 55}}},
        {ltOneCutLine, {{400, 55}, {440, 55}}},  {ltBorrowEdgePierce, {{540, 55}, {580, 55}}},
        {ltArc, {{20, 55}, {0, 55}}},
        {ltTwoCutLine, {{210, 30}, {210, 0}}},   {ltBorrowEdgePierce, {{350, 30}, {350, 0}}},
        {ltOneCutLine, {{490, 30}, {490, 0}}},
    };
    for (std::size_t i = 0; i < std::size(cutups); ++i) {
      const auto& [kind, line] = cutups[i];
      const bool to_plate = i >= row.size() - 1;
      TWyxNestedPart& first = *row[to_plate ? i - (row.size() - 1) : i];
      if (!AddCutup(sheet, {.LineType = kind}, line, &first, to_plate ? nullptr : row[i + 1].get())) {
        throw std::logic_error(fmt::format("Cut-up {} of the sample sheet is refused.", i));
      }
    }
    JoinIntoGroup({at(20, 200), at(120, 200)});
    TGsPartGroupNode& whole = JoinIntoGroup({at(300, 200), at(400, 200)});
    SaveAsWholeGroup(whole, {New<TWyxLine>(TPoint2D{400, 200}, TPoint2D{400, 250}), MakeRect({300, 200, 500, 250})});
    AddCutoffLine(sheet);
    AddLabelledRemnant(sheet, 900, "R", {950, 250});
  }

  [[nodiscard]] TCADNestDocument& Document() const { return *FDocument; }
  /// The edits so far.
  [[nodiscard]] const std::string& History() const { return FHistory; }

  /// The same editor, with the same history since its document was last reopened, or since it was made.
  [[nodiscard]] std::unique_ptr<TSavedEditor> Replay(unsigned seed) const {
    auto replay = std::make_unique<TSavedEditor>(seed);
    if (FReopened) {
      replay->FDocument = JobFromXml(FReopened->Xml);
      replay->FRandom = FReopened->Random;
    }
    for (int step = 0; step < FStepsSince; ++step) replay->Step();
    return replay;
  }

  void Step() {
    ++FStepsSince;
    TWyxNestResult& sheet = *FDocument->GetNestResults().Live<TWyxNestResult>().front();
    TWyxNestedPart* placement = Pick(Placements(sheet));
    TWyxCurve* line = Pick(sheet.GetShapes().Live<TWyxCurve>());
    TSpecialCutupPath* cutup = Pick(sheet.GetSpecialCutupManager().GetAllPathsWithErased());
    const TPoint2D place = RandomPlace();
    const bool in_nest_mode = FDocument->GetEditMode() == emNest;
    const std::vector<std::tuple<int, const char*, std::function<void()>>> edits{
        {12, "erase", [&] { placement ? placement->Erase() : void(); }},
        {10, "restore", [&] { RestoreOne(sheet); }},
        {3, "remove", [&] { placement ? sheet.GetShapes().Remove(*placement) : void(); }},
        {12, "move", [&] { MoveTo(sheet, placement, place); }},
        {8, "turn", [&] { Turn(sheet, placement); }},
        {6, "group", [&] { in_nest_mode ? Regroup(sheet) : void(); }},
        {5, "place", [&] { Place(sheet, place); }},
        {6, "erase or restore a cut-up",
         [&] {
           if (!cutup) return;
           cutup->IsErased() ? sheet.GetSpecialCutupManager().RestoreOnePath(*cutup)
                             : sheet.GetSpecialCutupManager().EraseOnePath(*cutup);
         }},
        {6, "erase a line", [&] { line ? line->Erase() : void(); }},
        {12, "switch", [&] { in_nest_mode ? FDocument->NestToPathEditMode() : FDocument->PathEditToNestMode(); }},
        {8, "reopen", [&] { Reopen(); }},
    };
    auto share = static_cast<int>(FRandom() % 100);
    for (const auto& [percent, name, edit] : edits) {
      if ((share -= percent) >= 0) continue;
      FHistory += std::string(FHistory.empty() ? "" : ", ") + name;
      return edit();
    }
  }

 private:
  struct TReopened {
    std::string Xml;
    std::mt19937 Random;
  };

  static void AddCutoffLine(TWyxNestResult& sheet) {
    auto first = std::make_unique<TCutoffRegion>();
    first->AddCutoffRegion({TVPolyline2D::FromRect({0, 0, 850, 500})}, {}, &sheet);
    const auto line = New<TWyxCutoffLine>(TVPolyline2D{{850, 0}, {850, 500}});
    sheet.GetShapes().Add(line);
    first->AddCutoffLine(line);
    auto last = std::make_unique<TCutoffRegion>();
    last->AddCutoffRegion({TVPolyline2D::FromRect({850, 0, 1000, 500})}, {}, &sheet);
    sheet.GetCutoffEntityManager().AddCutoffRegion(std::move(first), std::move(last));
  }

  /// What the user can pick: not the parts that a memento keeps.
  static std::vector<TWyxNestedPart*> Placements(const TWyxNestResult& sheet) {
    std::vector<TWyxNestedPart*> placements;
    for (const auto& shape : sheet.GetShapes()) {
      auto* placement = As<TWyxNestedPart>(shape);
      if (placement && placement->GetPartEditMode() != pemNest) placements.push_back(placement);
    }
    return placements;
  }

  template <class T>
  T* Pick(const std::vector<T*>& items) {
    return items.empty() ? nullptr : items[FRandom() % items.size()];
  }

  TPoint2D RandomPlace() {
    const auto x = static_cast<double>(FRandom() % 8);
    const auto y = static_cast<double>(FRandom() % 4);
    return {60 + 100 * x, 60 + 120 * y};
  }

  /// Whether the box lies on the parts' side of the sheet, clear of every other live placement and of those that the
  /// return to nest mode brings back.
  static bool IsFree(const TWyxNestResult& sheet, const TRect2D& box, const TWyxNestedPart* moved) {
    if (!kPartsArea.Contains(box.InflatedRect(kRoom / 4))) return false;
    return std::ranges::none_of(sheet.GetShapes(), [&](const auto& shape) {
      const auto* other = As<TWyxNestedPart>(shape);
      const bool is_there = other && (other->IsLive() || other->GetPartEditMode() == pemNest);
      return is_there && other != moved && other->GetBoundBox().IntersectWith(box.InflatedRect(kRoom), 0);
    });
  }

  static void MoveTo(const TWyxNestResult& sheet, TWyxNestedPart* placement, TPoint2D centre) {
    if (!placement) return;
    const TRect2D box = placement->GetBoundBox();
    const TPoint2D offset = centre - box.Center();
    if (IsFree(sheet, TMatrix2D().Translate(offset).Apply(box), placement)) placement->TranslateBy(offset);
  }

  static void Turn(const TWyxNestResult& sheet, TWyxNestedPart* placement) {
    if (!placement) return;
    const TRect2D box = placement->GetBoundBox();
    if (IsFree(sheet, TMatrix2D().Rotate(kPi / 2, box.Center()).Apply(box), placement)) {
      placement->RotateBy(kPi / 2, box.Center());
    }
  }

  /// Of what is erased, but the memento's parts. The line that a remnant's label cuts is refused, and stays erased.
  void RestoreOne(const TWyxNestResult& sheet) {
    std::vector<TWyxShape*> erased;
    for (const auto& shape : sheet.GetShapes()) {
      const auto* placement = As<TWyxNestedPart>(shape);
      const bool is_kept = placement && placement->GetPartEditMode() == pemNest;
      if (shape->IsErased() && !is_kept) erased.push_back(shape.get());
    }
    TWyxShape* restored = Pick(erased);
    const auto* placement = As<TWyxNestedPart>(restored);
    if (!restored || (placement && !IsFree(sheet, placement->GetBoundBox(), placement))) return;
    try {
      restored->Restore();
    } catch (const EListError&) {
      if (!restored->GetIsRemnant() || restored->IsLive()) throw;
    }
  }

  /// Joins two parts that are cut by themselves.
  void Regroup(const TWyxNestResult& sheet) {
    std::vector<TWyxNestedPart*> live;
    std::ranges::copy_if(Placements(sheet), std::back_inserter(live), [](const TWyxNestedPart* placement) {
      return placement->IsLive() && !As<TGsPartGroupNode>(placement->GetNode());
    });
    TWyxNestedPart* first = Pick(live);
    TWyxNestedPart* second = Pick(live);
    if (first && second && first != second) JoinIntoGroup({Share(*first), Share(*second)});
  }

  void Place(TWyxNestResult& sheet, TPoint2D centre) {
    TWyxNestPart& part = *FDocument->GetNestParts().Live<TWyxNestPart>().front();
    const TRect2D box = part.GetBoundBox();
    const TPoint2D offset = centre - box.Center();
    if (IsFree(sheet, TMatrix2D().Translate(offset).Apply(box), nullptr)) sheet.PlacePart(part, 0, offset);
  }

  void Reopen() {
    FReopened = TReopened{JobToXml(*FDocument), FRandom};
    FDocument = JobFromXml(FReopened->Xml);
    FStepsSince = 0;
  }

  std::mt19937 FRandom;
  std::shared_ptr<TCADNestDocument> FDocument = New<TCADNestDocument>();
  std::optional<TReopened> FReopened;
  int FStepsSince = 0;
  std::string FHistory;
};

std::vector<std::vector<std::string>> CutsOf(const TCADNestDocument& document) {
  std::vector<std::vector<std::string>> cuts;
  for (TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) cuts.push_back(DescribeCuts(*sheet));
  return cuts;
}

/// The parts that the sheet cuts now, each by itself: a group placed as a whole stands for its members.
std::vector<const TWyxNestedPart*> CutPartsOn(const TWyxNestResult& sheet) {
  std::vector<const TWyxNestedPart*> parts;
  for (const TWyxNestedPart* placement : sheet.GetNestedParts()) {
    if (const auto* item = As<TWyxNestedGroupParts>(placement)) {
      for (const auto& member : item->GetGroup()) parts.push_back(member.get());
    } else if (placement->GetPartEditMode() != pemNest) {
      parts.push_back(placement);
    }
  }
  return parts;
}

void ExpectEachPartCutFreeAndNothingTwice(TWyxNestResult& sheet) {
  TVPolyline2DList strokes;
  for (const TLABPolyline& path : sheet.CalcCutPaths()) strokes.push_back(path.Sample(kSampling));
  const TGeosShape cuts = TGeosShape::Lines(strokes);
  EXPECT_NEAR(cuts.Length(), cuts.UnionLength(0.001), 0.01) << "a stretch is cut twice";
  const TVHPolygonList faces = cuts.Faces(kGrid);
  for (const TWyxNestedPart* part : CutPartsOn(sheet)) {
    const TGeosShape material = MaterialOf(*part);
    const bool is_cut_free = std::ranges::any_of(faces, [&material](const TVHPolygon& face) {
      const TGeosShape region = TGeosShape::Polygon(face);
      return region.Difference(material).Area() + material.Difference(region).Area() < kFaceSlack;
    });
    EXPECT_TRUE(is_cut_free) << "the part at " << part->GetBoundBox().XMin << ", " << part->GetBoundBox().YMin
                             << " is not cut free";
  }
}

TEST(SavedEditing, AReopenedJobCutsWhatTheLiveOneCutsInEitherMode) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    TSavedEditor editor(seed);
    for (int step = 0; step < 40; ++step) {
      editor.Step();
      TCADNestDocument& live = editor.Document();
      const auto reopened = JobFromXml(JobToXml(live));
      EXPECT_EQ(CutsOf(*reopened), CutsOf(live));
      for (TWyxNestResult* sheet : live.GetNestResults().Live<TWyxNestResult>()) {
        ExpectEachPartCutFreeAndNothingTwice(*sheet);
      }
      if (live.GetEditMode() == emPathEdit) {
        const auto returned = editor.Replay(seed);
        returned->Document().PathEditToNestMode();
        reopened->PathEditToNestMode();
        EXPECT_EQ(CutsOf(*reopened), CutsOf(returned->Document())) << "after the return to nest mode";
      }
      ASSERT_FALSE(testing::Test::HasFailure()) << "seed " << seed << ": " << editor.History();
    }
  }
}

}  // namespace
}  // namespace sheetnest

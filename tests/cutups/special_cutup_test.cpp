/*
 * Exercises cut-ups, the extra cuts that divide the scrap between two nested parts or between a
 * part and the plate's edge, by cutting real sheets and measuring the result. Helpers turn a
 * sheet's cut paths into geometry and check that no part is cut into, that no contour goes uncut
 * and that a cut-up joins its two ends. The fixtures lay two parts in a row and add a cut-up, and
 * the parameterised tests repeat each scenario for a list of kinds. Most scenarios change the
 * sheet, its mode or its file, and compare the described cuts with a description taken earlier, so
 * that earlier snapshot must precede the change.
 */
#include <functional>
#include <map>
#include <regex>

#include "cutups/contour_splice.h"
#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/cutup_relation_copy.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheet_fixture.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/base/text.h"
#include "platform/drawing/preview_canvas.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

constexpr double kSampling = 0.002;
// Ten times `kSampling`, so the small error of turning arcs into polylines stays below what the
// geometric checks count as a gap, an overlap or a difference in length.
constexpr double kSlack = 0.02;

// One way of making a cut-up, used as the test parameter. `ToPlate` decides which ends a test
// hands to `AddCutup`: with it the second part is null and the line ends on the plate's edge.
struct TKind {
  const char* Name;
  TLineType LineType;
  bool ToPlate;
  double Overcut = 0;

  // Fields not named here keep the defaults of `TSpecialCutupParam`, so an `Overcut` of 0 is
  // passed on explicitly as a `CutupLength` of 0.
  [[nodiscard]] TSpecialCutupParam Param() const { return {.LineType = LineType, .CutupLength = Overcut}; }
};

// GoogleTest finds this by argument-dependent lookup and prints the kind's name in a failure.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const TKind& kind, std::ostream* out) { *out << kind.Name; }

constexpr TKind kTwoCircles{"TwoCircles", ltArc, false};
constexpr TKind kCircleToPlate{"CircleToPlate", ltArc, true};
constexpr TKind kTwoLines{"TwoLines", ltTwoCutLine, false};
constexpr TKind kBorrowEdge{"BorrowEdge", ltBorrowEdgePierce, false};
// Some tests pick entries by position: 4 is `TwoLinesToPlate`, 6 and 7 are the single lines to the
// plate, and 9 is `BorrowEdgeAtPlate`. Insert new kinds at the end, or adjust those indices.
constexpr TKind kKinds[] = {kTwoCircles,
                            kCircleToPlate,
                            kTwoLines,
                            {"TwoLinesWithOvercut", ltTwoCutLine, false, 2},
                            {"TwoLinesToPlate", ltTwoCutLine, true},
                            {"OneLine", ltOneCutLine, false},
                            {"OneLineToPlate", ltOneCutLine, true},
                            {"OneLineToPlateWithOvercut", ltOneCutLine, true, 2},
                            kBorrowEdge,
                            {"BorrowEdgeAtPlate", ltBorrowEdgePierce, true}};

// Asks the sheet for its cut paths on each call and keeps nothing, so a check made after an edit
// sees the edited sheet.
TVPolyline2DList Strokes(TWyxNestResult& sheet) {
  TVPolyline2DList strokes;
  for (const TLABPolyline& path : sheet.CalcCutPaths()) strokes.push_back(path.Sample(kSampling));
  return strokes;
}

// The strokes are kept as separate lines and not merged. `Length` therefore counts a stretch that
// is cut twice two times, while `UnionLength` counts it once, and several tests compare the two.
TGeosShape Cuts(TWyxNestResult& sheet) { return TGeosShape::Lines(Strokes(sheet)); }

/// The file as it was written before cut-ups kept the form they were made in and a line erased by itself, and before
/// path-edit mode bound them to the parts of nest mode in the file.
std::string AsWrittenBefore(std::string text) {
  // The lazy `*?` stops at the nearest closing tag, so what stands between two `Origin` elements
  // survives. `[\s\S]` is needed because `.` does not match a line break in this regex grammar.
  text = std::regex_replace(text, std::regex(R"(<Origin>[\s\S]*?</Origin>)"), "");
  text = std::regex_replace(text, std::regex(R"( (?:Start|End)PathErased="[^"]*")"), "");
  std::map<std::string, std::string> copy_of;
  // Each pair links the handle of a nest-mode part to that of its path-edit copy. Text without
  // pairs leaves the map empty, and then the `Part` attributes stay as they are.
  const std::regex pair(R"re(<Pair Original="(\d+)" Copy="(\d+)")re");
  for (std::sregex_iterator match(text.begin(), text.end(), pair), end; match != end; ++match) {
    copy_of[match->str(1)] = match->str(2);
  }
  const std::size_t list = text.find("<SpecialCutupList");
  if (list == std::string::npos) return text;
  // Only the cut-up list is rewritten. The same handles occur elsewhere in the file, at least in
  // the pairs themselves, and have to keep their values there.
  const std::size_t list_end = text.find("</SpecialCutupList>", list);
  std::string cutups = text.substr(list, list_end - list);
  for (const auto& [original, copy] : copy_of) {
    // The leading space and both quotes make the match exact: handle 12 is not found inside 112 or
    // 123, and an attribute whose name merely ends in `Part` is left alone.
    cutups = ReplaceAll(cutups, " Part=\"" + original + "\"", " Part=\"" + copy + "\"");
  }
  return text.replace(list, list_end - list, cutups);
}

/// Whether unbroken cuts lead from the cut-up's first end to its second, or to the plate's edge.
bool Chops(TWyxNestResult& sheet, const TSpecialCutupPath& path) {
  std::vector<TGeosShape> open;
  for (const TVPolyline2D& stroke : Strokes(sheet)) open.push_back(TGeosShape::Line(stroke));
  // A missing end part means the plate. The goal is then the outline of the plate's rectangle, and
  // touching it anywhere counts as arriving.
  const TGeosShape goal = path.GetEndPosPath().FPart ? TGeosShape::Point(path.GetEndPosPath().FPoint)
                                                     : TGeosShape::Line(TVPolyline2D::FromRect(sheet.GetPlateRect()));
  // A flood fill over the strokes. It starts from the first end as a bare point, takes one reached
  // shape at a time and adds the strokes touching it. It fails once nothing reached is left to
  // follow, which is how a broken chain shows itself.
  std::vector reached{TGeosShape::Point(path.GetStartPosPath().FPoint)};
  while (!reached.empty()) {
    const TGeosShape stroke = reached.back();
    reached.pop_back();
    if (stroke.Distance(goal) < kSlack) return true;
    // `partition` moves the strokes that are out of reach to the front and returns the range of
    // those that touch, which lies at the back of `open`.
    const auto met = std::ranges::partition(open, [&](const auto& other) { return other.Distance(stroke) > kSlack; });
    // The touching strokes are copied before they are erased, as `met` points into `open`. Erasing
    // them also means that each stroke is visited at most once, so loops in the cuts cannot keep
    // the search going.
    reached.insert(reached.end(), met.begin(), met.end());
    open.erase(met.begin(), met.end());
  }
  return false;
}

// The two rules that hold for a sheet whatever its cut-ups do: cuts stay out of the parts'
// material, and the contours are still cut in full. A cut-up may reroute or split a contour, but
// it may not swallow any of it.
void ExpectSoundCuts(TWyxNestResult& sheet) {
  const TGeosShape cuts = Cuts(sheet);
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) {
    // The material is shrunk by `kSlack` first, because the contour cuts run along its border and
    // would otherwise count as entering it.
    EXPECT_EQ(cuts.Intersection(MaterialOf(*part).Buffer(-kSlack)).Length(), 0) << "a cut enters a part";
  }
  // Each stroke that a part cuts by itself is still cut.
  const TLABPolylineList paths = sheet.CalcCutPaths();
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) {
    TVPolyline2DList near;
    for (const TLABPolyline& path : paths) {
      // Only paths near the part's box are sampled and widened, which keeps the geometry small on
      // a sheet with many parts.
      if (path.GetBound().IntersectWith(part->GetBoundBox(), 1)) near.push_back(path.Sample(kSampling));
    }
    TGeoGeometry own;
    part->Draw(own, true);
    // The cuts are widened into a band and the part's own strokes must lie inside it. Comparing
    // the lines directly would fail on sampling differences, and on contours that the cut-up has
    // split into several paths.
    const TGeosShape kerf = TGeosShape::Lines(near).Buffer(kSlack);
    for (const TLABPolyline& stroke : own.Paths) {
      EXPECT_TRUE(kerf.Covers(TGeosShape::Line(stroke.Sample(kSampling)))) << "a contour is not cut";
    }
  }
}

/// What a borrow-edge cut-up adds to the contours: from the plate, or out of the earlier part to a pierce circle
/// half-way and from there into the later part.
TGeosShape BorrowedWayIn(const TSpecialCutupPath& path) {
  const TSpecialShapeParam& start = path.GetStartPosPath();
  const TSpecialShapeParam& end = path.GetEndPosPath();
  // From the plate there is no pierce circle to add: the way in is the plain line from the edge to
  // the part.
  if (!end.FPart) return TGeosShape::Line({end.FPoint, start.FPoint});
  // The flag says that the first end lies on the part cut later, so the ends are swapped to run in
  // cutting order whichever way the line was drawn.
  const auto [earlier, later] =
      start.FIsAfterOrder ? std::pair(end.FPoint, start.FPoint) : std::pair(start.FPoint, end.FPoint);
  const TPoint2D pierce = MidPoint(earlier, later);
  const TGeosShape circle = TGeosShape::Point(pierce).Buffer(1).Boundary();
  // For ends at (130, 65) and (160, 65) with the left part first, the pierce lies at (145, 65).
  // The way out runs from 130 to 144, where it meets the circle of radius 1, and the way in runs
  // from the centre at 145 to 160. That adds 14 + 2π + 15, about 35.3, to the contours.
  return TGeosShape::Line({earlier, pierce + (earlier - pierce).Normal()})
      .Union(circle)
      .Union(TGeosShape::Line({pierce, later}));
}

/// The contours of the two parts in a row that `SpecialCutup` places, grown by the kerf, with sharp corners.
TGeosShape ContoursInRow(double kerf) {
  // The parts measure 100 by 50, so without kerf each outline is 300 long and the pair 600. Many
  // tests use these two lengths as the sign that no cut-up is being cut.
  return TGeosShape::Lines({TVPolyline2D::FromRect({30 - kerf, 40 - kerf, 130 + kerf, 90 + kerf}),
                            TVPolyline2D::FromRect({160 - kerf, 40 - kerf, 260 + kerf, 90 + kerf})});
}

/// Notes the path generator before the sheet's fixture takes it away.
struct TRegisteredGenerator {
  // Bases are constructed in the order in which the fixture lists them. This one has to stay ahead
  // of `TSheetFixture`, or the service would already be gone when it is looked up.
  std::shared_ptr<INestGroupPathGenerator> registered = AppSys().Supports<INestGroupPathGenerator>();
};

/// Two parts in a row, 30 from each other and from the plate's left edge.
class SpecialCutup : public TRegisteredGenerator, public TSheetFixture {
 protected:
  // The line lies at half height, y = 65, of parts that reach from 40 to 90. It spans a gap of 30
  // either way: from the left part to the plate at x = 0, or between the parts from x = 130 to
  // 160.
  TSpecialCutupPath* Add(const TKind& kind) {
    return kind.ToPlate ? AddCutup(sheet, kind.Param(), {{30, 65}, {0, 65}}, left.get(), nullptr)
                        : AddCutup(sheet, kind.Param(), {{130, 65}, {160, 65}}, left.get(), right.get());
  }

  std::shared_ptr<TWyxNestedPart> left = Place(30, 40);
  std::shared_ptr<TWyxNestedPart> right = Place(160, 40);
  TSpecialCutupManager& manager = sheet.GetSpecialCutupManager();
  // The cuts without any cut-up. Members are initialised in the order of declaration, so this has
  // to stay below `left` and `right`, or the snapshot would miss them.
  const std::vector<std::string> plain = DescribeCuts(sheet);
};

// Adds one cut-up of the kind under test before each test. `cuts` is the snapshot that the tests
// expect to get back after undoing an edit, saving or switching modes.
class SpecialCutupKind : public SpecialCutup, public testing::WithParamInterface<TKind> {
 protected:
  void SetUp() override {
    path = Add(GetParam());
    ASSERT_NE(path, nullptr);
    cuts = DescribeCuts(sheet);
    // Without this check, a cut-up that changed nothing would let the later comparisons with
    // `cuts` pass without testing anything.
    ASSERT_NE(cuts, plain);
  }

  // The sheet belongs to the job. Callers either use the reference within one expression or keep
  // the job in a variable for as long as they hold the sheet.
  static TWyxNestResult& SheetOf(TCADNestDocument& job) { return *TNestingJob(Share(job)).Sheets().front(); }

  TSpecialCutupPath* path = nullptr;
  std::vector<std::string> cuts;
};

// The kind's name becomes part of the test's name, so it has to be unique in the list and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, SpecialCutupKind, testing::ValuesIn(kKinds), [](const auto& run) { return run.param.Name; });

TEST_P(SpecialCutupKind, ChopsTheScrapWhicheverWayTheContoursRun) {
  // Four reversals go through all the combinations of directions: left only, both, right only and
  // finally none. The contours end as they began, which is why the comparison with `cuts` below
  // can ask for equality.
  for (TWyxNestedPart* reversed : {left.get(), right.get(), left.get(), right.get()}) {
    reversed->ReverseDir();
    ExpectSoundCuts(sheet);
    EXPECT_TRUE(Chops(sheet, *path));
  }
  CADConfig().Coedge.SetBool("SpecialCutupPath", true);
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  // Described a second time to show that working out the cuts does not itself alter what the next
  // call gives.
  EXPECT_EQ(DescribeCuts(sheet), cuts);
}

TEST_P(SpecialCutupKind, KeepsTheContoursTechnology) {
  for (const auto& placement : {left, right}) {
    TWyxCurve& contour = *CutContoursOf(*placement).front();
    contour.SetToolCompensation(0.2, 0, kCompensateByFill);
    // The joint starts at the middle of the top edge, at x = 80 on the left part, and is 1 long.
    // The check at the end of the test relies on this place.
    contour.AddMicroConnect(contour.ParamOfPoint(placement->GetBoundBox().YMaxCenter()), 1);
    // Borrow-edge kinds keep the default start and leads, because such a cut-up itself decides
    // where the contour that it enters begins.
    if (GetParam().LineType == ltBorrowEdgePierce) continue;
    contour.SetStartPos(placement->GetBoundBox().YMinCenter());
    contour.SetLeadIn({kLineLead, 4, kPi / 2});
  }
  ExpectSoundCuts(sheet);
  EXPECT_TRUE(Chops(sheet, *path));
  // With a compensation of 0.2 the top edge of the left part is cut at y = 90.2. The point is the
  // middle of the joint from x = 80 to 79, so an intact joint leaves 0.5 to the nearest cut on
  // either side, and 0.4 allows for a margin.
  EXPECT_GT(Cuts(sheet).Distance(TGeosShape::Point({79.5, 90.2})), 0.4) << "the joint is cut through";
}

TEST_P(SpecialCutupKind, FollowsItsPart) {
  left->TranslateBy({-4, 7});
  // The end sits on the part and shares its shift of (-4, 7): (30, 65) becomes (26, 72), and (130,
  // 65) becomes (126, 72).
  EXPECT_THAT(path->GetStartPosPath().FPoint, IsPoint(TPoint2D{GetParam().ToPlate ? 26.0 : 126.0, 72}));
  ExpectSoundCuts(sheet);
  EXPECT_TRUE(Chops(sheet, *path));

  left->TranslateBy({600, 300});
  EXPECT_NEAR(Cuts(sheet).Length(), 600, kSlack) << "too far away to be joined";
  // Undoes both moves at once: -4 + 600 - 596 and 7 + 300 - 307 are both 0. The cut-up has to
  // return by itself, as nothing restores it explicitly.
  left->TranslateBy({-596, -307});
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  // A shift of 30 leaves the parts facing each other only from y = 70 to 90. Whatever the cut-up
  // makes of that, the reopened file has to make the same of it.
  left->TranslateBy({0, 30});
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), DescribeCuts(sheet)) << "saved otherwise than cut";
  left->TranslateBy({0, -30});

  left->Erase();
  EXPECT_NEAR(Cuts(sheet).Length(), 300, kSlack);
  left->Restore();
  EXPECT_EQ(DescribeCuts(sheet), cuts);

  // Erasing the part only suspends the cut-up, as the step before shows. `EraseCutupPath` erases
  // the cut-up that has lost its part, so bringing the part back is no longer enough and the
  // cut-up has to be restored itself.
  left->Erase();
  ASSERT_THAT(manager.EraseCutupPath(), testing::ElementsAre(path));
  left->Restore();
  EXPECT_NEAR(Cuts(sheet).Length(), 600, kSlack);
  manager.RestoreOnePath(*path);
  EXPECT_EQ(DescribeCuts(sheet), cuts);

  // The part leaves the sheet and the fixture drops its own pointer, yet the cut-up still refers
  // to it. Working out the cuts has to cope with that and give only the right part's 300.
  sheet.GetShapes().Remove(*left);
  left.reset();
  EXPECT_NEAR(Cuts(sheet).Length(), 300, kSlack);
}

TEST_P(SpecialCutupKind, GivesWayToAPartThatIsLaidOverIt) {
  // The intruder is 20 wide and stands in the middle of the gap of 30, from x = 5 to 25 or from
  // 135 to 155. It reaches from y = 25 to 105 and so lies right across the cut-up at y = 65.
  const auto intruder = sheet.PlacePart(AddRectPart(*document, 20, 80), 0, {GetParam().ToPlate ? 5.0 : 135.0, 25});
  EXPECT_TRUE(path->IsBlocked());
  ExpectSoundCuts(sheet);
  const auto stored = JobFromXml(JobToXml(*document));
  TWyxNestResult& loaded = SheetOf(*stored);
  EXPECT_EQ(DescribeCuts(loaded), DescribeCuts(sheet));
  intruder->Erase();
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  // The intruder was placed last, so it is the last part of the loaded sheet too. With it gone the
  // cut-up has to reappear, which shows that a blocked cut-up is saved with its form.
  loaded.GetNestedParts().back()->Erase();
  EXPECT_EQ(DescribeCuts(loaded), cuts) << "lost in saving";
}

TEST_P(SpecialCutupKind, GivesWayToALineLaidAcrossItOnceItsPartHasMoved) {
  left->TranslateBy({0, 7});
  // Taken after the move and before the line is laid, since erasing the line has to lead back to
  // the moved state and not to the first one.
  const std::vector<std::string> moved = DescribeCuts(sheet);
  const double across = GetParam().ToPlate ? 15 : 145;
  // The move by 7 puts the cut-up at y = 72. The line runs from y = 50 to 95 in the middle of the
  // gap and therefore crosses it.
  const auto line = AddLooseLine(sheet, {across, 50}, {across, 95});
  ExpectSoundCuts(sheet);
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), DescribeCuts(sheet)) << "saved otherwise than cut";
  line->Erase();
  EXPECT_EQ(DescribeCuts(sheet), moved);
}

TEST_P(SpecialCutupKind, SurvivesSavingAndTheSwitchOfModes) {
  auto job = document;
  // The second round starts from a file that has been through both modes already, so anything that
  // gathers up with each save or switch shows itself there.
  for (int round = 0; round < 2; ++round) {
    job = JobFromXml(JobToXml(*job));
    EXPECT_EQ(DescribeCuts(SheetOf(*job)), cuts);
    SheetOf(*job).NestToPathEditMode();
    // Path-edit mode may cut the same paths in another order, so here only the set of them is
    // compared. Back in nest mode the order has to agree as well.
    EXPECT_THAT(DescribeCuts(SheetOf(*job)), UnorderedElementsAreArray(cuts));
    job = JobFromXml(JobToXml(*job));
    EXPECT_THAT(DescribeCuts(SheetOf(*job)), UnorderedElementsAreArray(cuts));
    SheetOf(*job).PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*job)), cuts);
    // Equal cuts would not reveal a second, erased cut-up left behind by a switch, so the erased
    // ones are counted too.
    EXPECT_THAT(SheetOf(*job).GetSpecialCutupManager().GetAllPathsWithErased(), SizeIs(1));
  }
}

TEST_P(SpecialCutupKind, OutlivesAnEditOfTheCopyOfItsPart) {
  // Each edit is applied to the copy that path-edit mode makes of the left part. The part of nest
  // mode stays untouched, so the return has to give the first cuts again, whatever was done to the
  // copy.
  const std::vector<std::pair<const char*, std::function<void(TWyxNestResult&, TWyxNestedPart&)>>> edits{
      {"erased", [](TWyxNestResult&, TWyxNestedPart& copy) { copy.Erase(); }},
      {"removed", [](TWyxNestResult& on, TWyxNestedPart& copy) { on.GetShapes().Remove(copy); }},
      {"moved",
       [](TWyxNestResult&, TWyxNestedPart& copy) {
         copy.TranslateBy({0, 200});
       }},
      {"turned",
       [](TWyxNestResult&, TWyxNestedPart& copy) {
         copy.RotateBy(kPi / 2, {500, 300});
       }},
  };
  for (const auto& [what, edit] : edits) {
    // Each case works on a freshly loaded job, so that one edit does not carry over into the next.
    const auto job = JobFromXml(JobToXml(*document));
    TWyxNestResult& edited = SheetOf(*job);
    edited.NestToPathEditMode();
    edit(edited, *edited.GetNestedParts().front());
    const auto reopened = JobFromXml(JobToXml(*job));
    EXPECT_THAT(DescribeCuts(SheetOf(*reopened)), UnorderedElementsAreArray(DescribeCuts(edited))) << what;
    edited.PathEditToNestMode();
    SheetOf(*reopened).PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(edited), cuts) << what;
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), cuts) << what;
  }
}

TEST_P(SpecialCutupKind, ComesBackWhenItsPartIsMovedBackAfterReopening) {
  // The three shifts part the pair in different ways: up by 200, towards the plate so that the gap
  // to it shrinks from 30 to 5 while the one to the right part grows to 55, and far off in both
  // directions.
  for (const TPoint2D away : {TPoint2D{0, 200}, TPoint2D{-25, 0}, TPoint2D{500, 300}}) {
    left->TranslateBy(away);
    const auto reopened = JobFromXml(JobToXml(*document));
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet));
    left->TranslateBy(-away);
    // The sheet in memory and the reopened one are moved back separately. The second has only the
    // file to tell it what the cut-up looked like before the move.
    SheetOf(*reopened).GetNestedParts().front()->TranslateBy(-away);
    EXPECT_EQ(DescribeCuts(sheet), cuts);
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), cuts) << "lost in saving";
  }
}

/// The kinds whose line to the plate is a shape of the sheet, which a user may erase by itself.
using SpecialCutupLine = SpecialCutupKind;

// The alias gives these tests a suite name of their own, so they run only for the two kinds listed
// here and not for all of `kKinds`. Entry 4 is `TwoLinesToPlate`.
INSTANTIATE_TEST_SUITE_P(, SpecialCutupLine, testing::Values(kCircleToPlate, kKinds[4]),
                         [](const auto& run) { return run.param.Name; });

TEST_P(SpecialCutupLine, StaysErasedInTheFileWhenItIsErasedByItself) {
  TWyxShape& line = *path->GetEndPosPath().FPath;
  // The line has to be an ordinary shape of the sheet. Otherwise erasing it below would not be
  // something that a user could do by itself.
  ASSERT_TRUE(sheet.GetShapes().Contains(line));
  line.Erase();
  const std::vector<std::string> erased = DescribeCuts(sheet);
  ASSERT_NE(erased, cuts);
  auto job = JobFromXml(JobToXml(*document));
  EXPECT_EQ(DescribeCuts(SheetOf(*job)), erased);
  SheetOf(*job).NestToPathEditMode();
  job = JobFromXml(JobToXml(*job));
  EXPECT_THAT(DescribeCuts(SheetOf(*job)), UnorderedElementsAreArray(erased));
  SheetOf(*job).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*job)), erased);
}

TEST_P(SpecialCutupLine, StaysOutOfTheFileWhenItsStandInIsTakenOut) {
  using TTakeOut = std::function<void(TGsPartGroupInPathEditNode&, TWyxShape&)>;
  const std::pair<const char*, TTakeOut> cases[] = {
      {"removed", [](auto& node, TWyxShape& stand_in) { node.RemoveCutup(stand_in); }},
      {"cleared", [](auto& node, TWyxShape&) { node.ClearCutups(); }},
  };
  for (const auto& [name, take_out] : cases) {
    const auto job = JobFromXml(JobToXml(*document));
    TWyxNestResult& edited = SheetOf(*job);
    edited.NestToPathEditMode();
    const TSpecialCutupPath& cutup = edited.GetSpecialCutupManager().GetCutupPath(0);
    take_out(*TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(edited.GetTopNode()),
             *edited.GetNestMemento()->CheckAndGetNewCutup(cutup.GetEndPosPath().FPath.get()));
    const auto reopened = JobFromXml(JobToXml(*job));
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(edited)) << name;
    edited.PathEditToNestMode();
    SheetOf(*reopened).PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(edited)) << name << ", after the return";
  }
}

TEST_P(SpecialCutupLine, IsNotAddedToTheCutupsOfPathEditModeByItself) {
  sheet.NestToPathEditMode();
  TWyxShape& line = *path->GetEndPosPath().FPath;
  TWyxShape& clone = *sheet.GetNestMemento()->CheckAndGetNewCutup(&line);
  const auto path_edit_cuts = DescribeCuts(sheet);
  for (TWyxShape* added : {&line, &clone}) {
    TGsPartGroupInPathEditNode& node = *TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode());
    EXPECT_THAT([&] { node.AddCutups({Share(*added)}, false); },
                testing::ThrowsMessage<EListError>(testing::StrEq(kCutWithItsCutupMessage)));
    EXPECT_EQ(DescribeCuts(sheet), path_edit_cuts);
  }
  const auto reopened = JobFromXml(JobToXml(*document));
  sheet.PathEditToNestMode();
  SheetOf(*reopened).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), cuts);
}

TEST_P(SpecialCutupLine, LeavesNoStandInBehindThatCouldBeCutOverIt) {
  sheet.NestToPathEditMode();
  TWyxNestedPart& copy = *sheet.GetNestMemento()->CheckNewPartByOriPart(left.get());
  copy.Erase();
  copy.Restore();
  sheet.PathEditToNestMode();
  // What a host finds erased on the sheet and brings back.
  for (const auto& shape : TWyxShapeList(sheet.GetShapes().Items())) {
    if (shape->IsErased() && As<TWyxLine>(shape)) shape->Restore();
  }
  EXPECT_EQ(DescribeCuts(sheet), cuts);
}

TEST_P(SpecialCutupLine, BelongsToItsCutupWhoeverBringsItBack) {
  TWyxShape& line = *path->GetEndPosPath().FPath;
  manager.EraseOnePath(*path);
  // Restoring the line alone has no effect while its cut-up is erased: the cuts stay plain, both
  // on the sheet and in a reopened file. Only restoring the cut-up brings the line back.
  line.Restore();
  EXPECT_EQ(DescribeCuts(sheet), plain);
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), plain);
  manager.RestoreOnePath(*path);
  EXPECT_EQ(DescribeCuts(sheet), cuts);

  left->Erase();
  line.Restore();
  const std::vector<std::string> without_left = DescribeCuts(sheet);
  // The one path left is the contour of the right part. The line needs its part as well as its
  // cut-up, so it is not cut although it has just been restored.
  EXPECT_EQ(without_left.size(), 1U);
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), without_left);
}

TEST_P(SpecialCutupLine, ComesBackAfterItsPartWhenItsCutupDoes) {
  // The line is erased before the parts are joined, so restoring the cut-up has to put it back
  // among parts that have been grouped meanwhile. The same steps on the live sheet and on the
  // reopened one have to end in the same order of cuts.
  path->GetEndPosPath().FPath->Erase();
  JoinIntoGroup({left, right});
  const auto reopened = JobFromXml(JobToXml(*document));
  for (TWyxNestResult* edited : {&sheet, &SheetOf(*reopened)}) {
    TSpecialCutupManager& cutups = edited->GetSpecialCutupManager();
    cutups.EraseOnePath(cutups.GetCutupPath(0));
    cutups.RestoreOnePath(cutups.GetCutupPath(0));
  }
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet));
}

TEST_P(SpecialCutupLine, DoesNotComeBackWithoutItsCutupAfterReopening) {
  sheet.NestToPathEditMode();
  // The user takes the stand-in of the line away, and the line with it.
  sheet.GetNestMemento()->CheckAndGetNewCutup(path->GetEndPosPath().FPath.get())->Erase();
  const auto job = JobFromXml(JobToXml(*document));
  TWyxNestResult& edited = SheetOf(*job);
  // The cut-up is erased in a reopened file, in which its line was already gone. After one more
  // save and the return to nest mode, neither the live sheet nor the last file may show the line
  // without its cut-up.
  edited.GetSpecialCutupManager().EraseOnePath(edited.GetSpecialCutupManager().GetCutupPath(0));
  const auto reopened = JobFromXml(JobToXml(*job));
  edited.PathEditToNestMode();
  SheetOf(*reopened).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(edited), plain);
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), plain);
}

TEST_P(SpecialCutupKind, AFileWrittenBeforeLoadsToTheSameCuts) {
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(AsWrittenBefore(JobToXml(*document))))), cuts);
  sheet.NestToPathEditMode();
  const std::string text = JobToXml(*document);
  const std::string bound_to_left = " Part=\"" + std::to_string(left->GetHandle()) + "\"";
  // Makes sure that the current file names the left part of nest mode in the cut-up list although
  // it was saved in path-edit mode. If it did not, the rewriting would have nothing to change and
  // the rest of the test would prove nothing.
  ASSERT_NE(text.find(bound_to_left, text.find("<SpecialCutupList")), std::string::npos);
  ASSERT_EQ(AsWrittenBefore(text).find(bound_to_left, text.find("<SpecialCutupList")), std::string::npos);
  const auto before = JobFromXml(AsWrittenBefore(text));
  EXPECT_EQ(DescribeCuts(SheetOf(*before)), DescribeCuts(sheet));
  SheetOf(*before).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*before)), cuts);
}

TEST_P(SpecialCutupKind, IsErasedAndRestoredInEitherMode) {
  sheet.NestToPathEditMode();
  // An edited path is not worked out anew.
  static_cast<void>(TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode())->GetPath());
  const auto loaded = JobFromXml(JobToXml(*document));
  for (TWyxNestResult* edited : {&sheet, &SheetOf(*loaded)}) {
    TSpecialCutupManager& cutups = edited->GetSpecialCutupManager();
    const bool is_borrow_edge = GetParam().LineType == ltBorrowEdgePierce;
    // The second argument chooses between borrow-edge cut-ups and the other kinds. The two calls
    // that must find nothing come first, since after the matching call there would be nothing left
    // to find in any case.
    EXPECT_THAT(cutups.EraseAll(false, !is_borrow_edge), IsEmpty());
    EXPECT_THAT(cutups.EraseAll(true, is_borrow_edge), IsEmpty());
    ASSERT_THAT(cutups.EraseAll(false, is_borrow_edge), SizeIs(1));
    EXPECT_NEAR(Cuts(*edited).Length(), 600, kSlack);
    // The cut-up is erased in one mode, checked in the other, then restored after switching back
    // and checked in both again. The manager is the same one throughout, so the erased state has
    // to survive each switch.
    edited->PathEditToNestMode();
    EXPECT_NEAR(Cuts(*edited).Length(), 600, kSlack);
    edited->NestToPathEditMode();
    cutups.RestoreOnePath(cutups.GetCutupPath(0));
    EXPECT_THAT(DescribeCuts(*edited), UnorderedElementsAreArray(cuts));
    edited->PathEditToNestMode();
    EXPECT_THAT(DescribeCuts(*edited), UnorderedElementsAreArray(cuts));
  }
}

TEST_P(SpecialCutupKind, IsNoLongerCutOnceTheManagerForgetsIt) {
  // Forgetting differs from erasing: the manager no longer knows the cut-up, so it cannot be
  // restored, and a line to the plate becomes a shape like any other. That is why the length of
  // 600 is expected only between two parts.
  manager.Clear();
  // A line to the plate stays on the sheet, by itself.
  if (!GetParam().ToPlate) {
    EXPECT_NEAR(Cuts(sheet).Length(), 600, kSlack);
  }
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), DescribeCuts(sheet));
  sheet.NestToPathEditMode();
  const auto reopened = JobFromXml(JobToXml(*document));
  sheet.PathEditToNestMode();
  SheetOf(*reopened).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet)) << "saved in path-edit mode";
}

TEST_P(SpecialCutupKind, IsCutWhenAddedInPathEditModeAfterTheManagerForgotTheOthers) {
  // Erased before the manager is cleared, so that a line to the plate is not left on the sheet and
  // 600 is right for all kinds.
  path->Erase();
  sheet.NestToPathEditMode();
  manager.Clear();
  EXPECT_NEAR(Cuts(sheet).Length(), 600, kSlack);
  const TNestResultNestMemento& memento = *sheet.GetNestMemento();
  // In path-edit mode a cut-up is bound to the copies of the parts, so both ends are looked up
  // from the parts of nest mode.
  TWyxNestedPart* copy = memento.CheckNewPartByOriPart(left.get());
  const TKind& kind = GetParam();
  ASSERT_NE(kind.ToPlate ? AddCutup(sheet, kind.Param(), {{30, 65}, {0, 65}}, copy, nullptr)
                         : AddCutup(sheet, kind.Param(), {{130, 65}, {160, 65}}, copy,
                                    memento.CheckNewPartByOriPart(right.get())),
            nullptr);
  EXPECT_THAT(DescribeCuts(sheet), UnorderedElementsAreArray(cuts));
  const auto reopened = JobFromXml(JobToXml(*document));
  sheet.PathEditToNestMode();
  SheetOf(*reopened).PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet)) << "saved in path-edit mode";
}

TEST_P(SpecialCutupKind, IsCutWithAGroup) {
  TGsPartGroupNode& group = JoinIntoGroup({left, right});
  EXPECT_THAT(DescribeCuts(sheet), UnorderedElementsAreArray(cuts));
  TWyxShapeList group_path;
  // The group's path is cloned, so what is saved as the whole group's path does not share shapes
  // with the path that the group works out for itself.
  for (const auto& shape : group.GetConstPath()) group_path.push_back(CloneOf(*shape));
  SaveAsWholeGroup(group, group_path);
  sheet.NestToPathEditMode();
  EXPECT_THAT(DescribeCuts(sheet), UnorderedElementsAreArray(cuts));
}

TEST_P(SpecialCutupKind, IsCutOnceInAGeneratedPath) {
  // The fixture took the generator away, so the noted one is registered again for the length of
  // this test. Without it `GeneratePathByPathEdit` would have no generator to call on.
  const TScopedService<INestGroupPathGenerator> generator(registered);
  const double length = Cuts(sheet).Length();
  sheet.NestToPathEditMode();
  EXPECT_NEAR(Cuts(sheet).Length(), length, kSlack);
  ASSERT_TRUE(
      sheet.GeneratePathByPathEdit(*TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode())));
  // The total has to stay the same through the switch and the generation. If the cut-up went into
  // the generated path and were added once more afterwards, the length would grow by the cut-up.
  EXPECT_NEAR(Cuts(sheet).Length(), length, kSlack);
  ExpectSoundCuts(sheet);
  path->Erase();
  EXPECT_NEAR(Cuts(sheet).Length(), 600, kSlack);
}

TEST_P(SpecialCutupKind, ChopsANestedSheet) {
  const auto job = New<TCADNestDocument>();
  TWyxNestResult& nested = NestSampleSheet(*job);
  const std::vector<TWyxNestedPart*> parts = nested.GetNestedParts();
  TSpecialCutupPaths added;
  // From the middle of each part's first edges to the nearest point of the next part, or of the plate.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Towards the plate there is a single round for each part. Between parts `j` stays below `i`,
    // so each pair is tried once. No more are added after six cut-ups.
    for (std::size_t j = 0; j < (GetParam().ToPlate ? 1 : i) && added.size() < 6; ++j) {
      TWyxNestedPart* other = GetParam().ToPlate ? nullptr : parts[j];
      // A part that already has a cut-up is passed over, which spreads the cut-ups over the sheet.
      const bool is_taken = std::ranges::any_of(
          added, [&](const auto* earlier) { return earlier->CheckPath(parts[i]) || earlier->CheckPath(other); });
      const TGeLoop outline = parts[i]->GetOutline();
      // Tries the parameters 0.3, 0.7, 1.1, 1.5 and so on along the outline, until one place gives
      // a cut-up.
      for (double param = 0.3; !is_taken && param < outline.EndParam(); param += 0.4) {
        const TPoint2D from = outline.EvalPoint(param);
        const TWyxCurve* curve = other ? GetNearestPartCurve(*other, from) : As<TWyxCurve>(nested.GetPlateShape());
        const TLine2D line{from, curve->GetClosedPointTo(from).Point};
        // Gaps under 8 or over 50 are skipped. `AddCutup` may still refuse a line within that
        // range, and then the next place is tried.
        if (line.Length() < 8 || line.Length() > 50) continue;
        if (TSpecialCutupPath* made = AddCutup(nested, GetParam().Param(), line, parts[i], other)) {
          added.push_back(made);
          break;
        }
      }
    }
  }
  // Guards the loop itself: if nearly all the places were refused, the checks below would have too
  // little to look at.
  EXPECT_GE(added.size(), 3U);
  ExpectSoundCuts(nested);
  for (const TSpecialCutupPath* made : added) EXPECT_TRUE(Chops(nested, *made));
}

TEST_F(SpecialCutup, TwoCirclesTakeTheSmallestRadiusAndCrossOnOneSide) {
  const TSpecialCutupPath* path = Add(kTwoCircles);
  ASSERT_NE(path, nullptr);
  // The tries go in steps of 2 from radius 8, which overlaps too little.
  EXPECT_EQ(As<TWyxCircle>(path->GetEnds()[0].Shape)->ToCircle2D(), (TCircle2D{{140, 65}, 10}));
  const TGeosShape in_gap = Cuts(sheet).Intersection(TGeosShape::Polygon(TVPolyline2D::FromRect({136, 0, 154, 99})));
  // Compares "something is cut below y = 65" with "nothing is cut above it". The two agree only if
  // the cuts in the middle of the gap keep to exactly one side.
  EXPECT_EQ(in_gap.Intersection(TGeosShape::Polygon(TVPolyline2D::FromRect({0, 0, 200, 65}))).Length() > 0,
            in_gap.Intersection(TGeosShape::Polygon(TVPolyline2D::FromRect({0, 65, 200, 99}))).Length() == 0);
  // The top of the first circle lies at y = 75, so the first point is 0.05 off it and within the
  // 0.1 allowed. The second point is inside the circle and 5 away from its rim: only the curve
  // itself counts as a hit.
  EXPECT_TRUE(path->CheckPointAt({140, 75.05}, 0.1));
  EXPECT_FALSE(path->CheckPointAt({135, 65}, 0.1));
}

TEST_F(SpecialCutup, GoesIntoAHoleAndNotIntoItsPart) {
  // The hole is centred on (400, 200) with radius 80, and the disc of radius 50 is moved to the
  // same centre. That leaves a ring of scrap 30 wide, which the circles cross on the right, from x
  // = 480 to 450, and the lines on the left, from 320 to 350.
  const auto frame = sheet.PlacePart(AddHoledPart(*document, 200, 200, {{{100, 100}, 80}}), 0, {300, 100});
  const auto disc = sheet.PlacePart(AddDiscPart(*document, 50), 0, {350, 150});
  disc->TranslateBy(TPoint2D{400, 200} - disc->GetBoundBox().Center());
  const TSpecialCutupPath* circles = AddCutup(sheet, {}, {{480, 200}, {450, 200}}, frame.get(), disc.get());
  const TSpecialCutupPath* lines =
      AddCutup(sheet, kTwoLines.Param(), {{320, 200}, {350, 200}}, frame.get(), disc.get());
  ASSERT_TRUE(circles && lines);
  ExpectSoundCuts(sheet);
  // Path 1 is the pair of lines, added second. While they are there, a chain could run from the
  // circles' first end round the hole, over the lines and round the disc to the other end, so they
  // have to go before the circles are tested.
  manager.EraseOnePath(manager.GetCutupPath(1));
  EXPECT_TRUE(Chops(sheet, *circles));
}

TEST_F(SpecialCutup, KeepsThePocketsThatTheKerfPartsFromAContour) {
  // A chamber behind a mouth that is narrower than the kerf.
  const auto outline = MakeLoop({{0, 0},
                                 {60, 0},
                                 {60, 60},
                                 {30.1, 60},
                                 {30.1, 50},
                                 {40, 50},
                                 {40, 30},
                                 {20, 30},
                                 {20, 50},
                                 {29.9, 50},
                                 {29.9, 60},
                                 {0, 60}});
  const auto placement = sheet.PlacePart(AddPart(*document, {outline}), 0, {30, 200});
  // The mouth is 0.2 wide, from 29.9 to 30.1, and a compensation of 0.5 on both sides closes it.
  // The chamber's cut thereby becomes a loop apart from the outer one, which the cut-up must not
  // drop.
  CutContoursOf(*placement).front()->SetToolCompensation(0.5, 0, kCompensateByFill);
  ASSERT_NE(AddCutup(sheet, {}, {{29.5, 230}, {0, 230}}, placement.get(), nullptr), nullptr);
  // The chamber's lower edge lies at y = 230 on the sheet, and the compensation moves its cut up
  // to 230.5. A cut has to pass there, although the cut-up is made on the outer edge at x = 29.5.
  EXPECT_LT(Cuts(sheet).Distance(TGeosShape::Point({60, 230.5})), kSlack);
  ExpectSoundCuts(sheet);
}

TEST_F(SpecialCutup, LeadsStayInTheScrapWhenTheCircleIsLargerThanItsPart) {
  // The part's edges are 8 long, shorter than the diameter of even the smallest circle tried,
  // which is 16. The circle therefore reaches past the edge's corners, where a lead of length 3
  // could easily end up in the part.
  const auto small = sheet.PlacePart(AddRectPart(*document, 8, 8), 0, {60, 200});
  CutContoursOf(*small).front()->SetLeadParam(0.5, {kLineLead, 3, kPi / 2}, {});
  ASSERT_NE(AddCutup(sheet, {}, {{60, 204}, {0, 204}}, small.get(), nullptr), nullptr);
  ExpectSoundCuts(sheet);
}

TEST_F(SpecialCutup, OneWithoutRoomIsSavedWhereItsPartsHaveTakenIt) {
  ASSERT_NE(Add(kTwoCircles), nullptr);
  const auto intruder = sheet.PlacePart(AddRectPart(*document, 20, 80), 0, {135, 25});
  // The intruder moves along with the parts, so the cut-up stays without room at the new place
  // too. The file is written in that state, and erasing the intruder afterwards shows whether the
  // file kept the cut-up at the place to which its parts have carried it.
  for (TWyxNestedPart* moved : {intruder.get(), left.get(), right.get()}) moved->TranslateBy({0, 200});
  const auto stored = JobFromXml(JobToXml(*document));
  intruder->Erase();
  TWyxNestResult& loaded = *TNestingJob(stored).Sheets().front();
  loaded.GetNestedParts().back()->Erase();
  EXPECT_EQ(DescribeCuts(loaded), DescribeCuts(sheet));
  EXPECT_NE(DescribeCuts(sheet), plain);
}

TEST_F(SpecialCutup, OneThatItsTurnedPartWouldLayAlongItsEdgeIsNotCut) {
  // The turn about (80, 65) leaves the part between x = 55 and 105 and between y = 15 and 115. The
  // end at (30, 65) goes to (80, 15), so the straight line from (0, 15) would run along the lower
  // edge from 55 to 80 and cut those 25 units a second time.
  for (const TKind& kind : {kCircleToPlate, kKinds[4], kKinds[6], kKinds[7]}) {
    SCOPED_TRACE(kind.Name);
    ASSERT_NE(Add(kind), nullptr);
    // The end on the part comes to the middle of its lower edge, and the end on the plate slides down alike.
    left->RotateBy(kPi / 2, left->GetBoundBox().Center());
    ExpectSoundCuts(sheet);
    const TGeosShape cut = Cuts(sheet);
    EXPECT_NEAR(cut.Length(), cut.UnionLength(0.001), kSlack) << "a stretch is cut twice";
    left->RotateBy(-kPi / 2, left->GetBoundBox().Center());
    // The next kind needs the sheet without cut-ups, and the turn back has already put the part
    // where `Add` expects it.
    manager.EraseAll(false, false);
  }
}

TEST_F(SpecialCutup, ABorrowedEdgeIsCutOnceWhereverTheContourBegins) {
  const TSpecialCutupPath* path = Add(kBorrowEdge);
  ASSERT_NE(path, nullptr);
  TWyxCurve& contour = *CutContoursOf(*left).front();
  // At the contact point, then in the middle of the contour's cut, before and after it.
  for (const TPoint2D start : {TPoint2D{130, 65}, TPoint2D{80, 40}, TPoint2D{80, 90}}) {
    SCOPED_TRACE(testing::Message() << "begins at " << start.X << ", " << start.Y);
    contour.SetStartPos(start);
    ExpectSoundCuts(sheet);
    EXPECT_TRUE(Chops(sheet, *path));
    const TGeosShape cut = Cuts(sheet);
    EXPECT_NEAR(cut.Length(), cut.UnionLength(0.001), kSlack) << "a stretch is cut twice";
  }
}

TEST_F(SpecialCutup, ABorrowedEdgeEntersAKerfedContourWhereTheKerfPasses) {
  constexpr double kKerf = 0.2;
  const auto set_kerf = [&](double kerf) {
    for (const auto& placement : {left, right}) {
      CutContoursOf(*placement).front()->SetToolCompensation(kerf, 0, kerf > 0 ? kCompensateByFill : kCompensateNone);
    }
  };
  const TGeosShape contours = ContoursInRow(kKerf);
  struct TCase {
    const char* Where;
    TLine2D Line;
    TWyxInsert* Second;
    bool KerfFirst;
  };
  // `KerfFirst` tells whether the contours are compensated before the cut-up is made or only
  // afterwards. In the first case the line has to start on the shifted contour, at x = 29.8
  // instead of 30. In the second the cut-up has to follow the contour when the kerf is set.
  for (const TCase& test :
       std::vector<TCase>{{"at the corner", {{30 - kKerf, 40}, {0, 0}}, nullptr, true},
                          {"mid-edge", {{30 - kKerf, 65}, {0, 65}}, nullptr, true},
                          {"at the corner, kerf after", {{30, 40}, {0, 0}}, nullptr, false},
                          {"mid-edge, kerf after", {{30, 65}, {0, 65}}, nullptr, false},
                          {"between corners", {{130 + kKerf, 40}, {160 - kKerf, 40}}, right.get(), true},
                          {"between corners, kerf after", {{130, 40}, {160, 40}}, right.get(), false}}) {
    SCOPED_TRACE(test.Where);
    set_kerf(test.KerfFirst ? kKerf : 0);
    const TSpecialCutupPath* path = AddCutup(sheet, kBorrowEdge.Param(), test.Line, left.get(), test.Second);
    ASSERT_NE(path, nullptr);
    // From here on all the cases have the same kerf, so the same grown contours serve as the
    // expected result for each of them.
    set_kerf(kKerf);
    ASSERT_TRUE(path->IsCut());
    const TGeosShape cut = Cuts(sheet);
    // Checks the covered stretches: the contours and the way in, with nothing missing and nothing
    // added. The next check compares the plain length, as the union alone would hide a stretch
    // that is cut twice.
    EXPECT_NEAR(cut.UnionLength(0.001), contours.Union(BorrowedWayIn(*path)).UnionLength(0.001), kSlack);
    EXPECT_NEAR(cut.Length(), cut.UnionLength(0.001), kSlack) << "a stretch is cut twice";
    EXPECT_TRUE(Chops(sheet, *path));
    EXPECT_EQ(DescribeCuts(*TNestingJob(JobFromXml(JobToXml(*document))).Sheets().front()), DescribeCuts(sheet));
    manager.EraseAll(false, true);
  }
}

TEST_F(SpecialCutup, NoneIsBoundToAGroupThatIsCutAsAWhole) {
  TGsPartGroupNode& whole = JoinIntoGroup({Place(30, 200), Place(130, 200)});
  // The two parts share the edge at x = 130. The path saved for the group cuts it once as a line
  // and then the outline round both, so the single parts have no contour cuts of their own to
  // which a cut-up could be bound.
  SaveAsWholeGroup(whole, {New<TWyxLine>(TPoint2D{130, 200}, TPoint2D{130, 250}), MakeRect({30, 200, 230, 250})});
  const auto cuts = DescribeCuts(sheet);
  // Tries all the kinds with the group's member as the only part or as the second one. The line to
  // the plate leaves its left edge at (30, 225), and the other one comes up from the left part's
  // top at (60, 90) to the group's lower edge.
  const auto refuses = [&](TWyxInsert* member) {
    for (const TKind& kind : kKinds) {
      const bool is_refused = kind.ToPlate ? !AddCutup(sheet, kind.Param(), {{30, 225}, {0, 225}}, member, nullptr)
                                           : !AddCutup(sheet, kind.Param(), {{60, 90}, {60, 200}}, left.get(), member);
      EXPECT_TRUE(is_refused) << kind.Name;
    }
  };
  refuses(whole.GetGroup().front().get());
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  sheet.NestToPathEditMode();
  const auto path_edit_cuts = DescribeCuts(sheet);
  // The same refusal has to hold in path-edit mode, where the copies that stand for a whole group
  // are picked out by their type.
  for (const auto& copy : sheet.GetNestMemento()->GetNewNestedParts()) {
    if (As<TWyxNestedGroupParts>(copy)) refuses(copy.get());
  }
  EXPECT_EQ(DescribeCuts(sheet), path_edit_cuts);
}

TEST_F(SpecialCutup, ABorrowedEdgeBeginsTheContourThatItEntersWhereItMeetsIt) {
  const TGeosShape contours = ContoursInRow(0);
  struct TCase {
    const char* Where;
    TKind Kind;
    TWyxNestedPart* Entered;
    TPoint2D Start;
  };
  for (const TCase& test :
       std::vector<TCase>{{"the later part, set to begin on its far side", kBorrowEdge, right.get(), {260, 65}},
                          {"the later part, set to begin at a corner", kBorrowEdge, right.get(), {160, 40}},
                          {"from the plate, set to begin on the top", kKinds[9], left.get(), {80, 90}}}) {
    SCOPED_TRACE(test.Where);
    const TSpecialCutupPath* path = Add(test.Kind);
    ASSERT_NE(path, nullptr);
    // Set only after the cut-up has been made, and away from the place where the borrowed edge
    // arrives. The cut-up has to override this start: honouring it would need a second pierce or
    // would leave a stretch of the contour uncut.
    CutContoursOf(*test.Entered).front()->SetStartPos(test.Start);
    const double wanted = contours.Union(BorrowedWayIn(*path)).UnionLength(0.001);
    const auto job = JobFromXml(JobToXml(*document));
    TWyxNestResult& reopened = *TNestingJob(job).Sheets().front();
    // The file is written after the start was moved, so the reopened sheet has to reach the same
    // result from what was saved, without the steps that led there.
    for (TWyxNestResult* cut : {&sheet, &reopened}) {
      EXPECT_TRUE(cut->GetSpecialCutupManager().GetAllSpecialCutupPaths().front()->IsCut());
      const TGeosShape cuts = Cuts(*cut);
      EXPECT_NEAR(cuts.UnionLength(0.001), wanted, kSlack);
      EXPECT_NEAR(cuts.Length(), cuts.UnionLength(0.001), kSlack) << "a stretch is cut twice";
      ExpectSoundCuts(*cut);
    }
    EXPECT_TRUE(Chops(sheet, *path));
    manager.EraseAll(false, true);
  }
}

TEST_F(SpecialCutup, ABorrowedEdgeSaysThatItIsNotCutWhileItsPartsAreCutTheOtherWayRound) {
  const TSpecialCutupPath* path = Add(kBorrowEdge);
  ASSERT_NE(path, nullptr);
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  // A borrowed edge leaves the earlier part and enters the later one. With the right part first
  // the order no longer fits, so only the two contours remain, 600 in all. Moving the left part
  // back in front has to bring the cut-up back unasked.
  sheet.GetTopNode().MoveFirst(*right->GetNode());
  const auto job = JobFromXml(JobToXml(*document));
  TWyxNestResult& reopened = *TNestingJob(job).Sheets().front();
  for (TWyxNestResult* cut : {&sheet, &reopened}) {
    EXPECT_FALSE(cut->GetSpecialCutupManager().GetAllSpecialCutupPaths().front()->IsCut());
    EXPECT_NEAR(Cuts(*cut).Length(), 600, kSlack);
  }
  sheet.GetTopNode().MoveFirst(*left->GetNode());
  EXPECT_TRUE(path->IsCut());
  EXPECT_EQ(DescribeCuts(sheet), cuts);
}

TEST_F(SpecialCutup, AnImpossibleOneIsRefused) {
  // Placed 3 above the right part, whose top edge is at y = 90. This leaves a gap too narrow for
  // circles.
  const auto near = Place(160, 93);
  const auto far = Place(290, 40);
  const auto bent = sheet.PlacePart(AddLPart(*document, 100, 100, 20), 0, {30, 200});
  const auto slit =
      sheet.PlacePart(AddPart(*document, {New<TWyxLine>(TPoint2D{0, 0}, TPoint2D{0, 50})}), 0, {160, 190});
  const std::vector<std::string> before = DescribeCuts(sheet);
  struct TCase {
    const char* Why;
    TSpecialCutupParam Param;
    TLine2D Line;
    TWyxInsert* First;
    TWyxInsert* Second;
  };
  const TLine2D gap{{130, 65}, {160, 65}};
  const TLine2D across{{130, 65}, {290, 65}};
  // Each case breaks one condition. A pierce of radius 16 at the middle of the gap reaches past
  // the 15 on either side, and the line across runs from x = 130 to 290 right through the part
  // between 160 and 260. With one part given at both ends, neither end is cut earlier than the
  // other.
  for (const TCase& test : std::vector<TCase>{
           {"too narrow", {}, {{200, 90}, {200, 93}}, right.get(), near.get()},
           {"no cross width", {.FCrossWidth = 0}, gap, left.get(), right.get()},
           {"off the contour", {}, {{131, 65}, {160, 65}}, left.get(), right.get()},
           {"no part", {}, {{0, 10}, {10, 0}}, nullptr, nullptr},
           {"an inner corner", {}, {{50, 220}, {50, 500}}, bent.get(), nullptr},
           {"circles across a part", {}, across, left.get(), far.get()},
           {"lines across a part", kTwoLines.Param(), across, left.get(), far.get()},
           {"a line through its own part", {.LineType = ltOneCutLine}, {{130, 65}, {0, 65}}, left.get(), nullptr},
           {"a pierce in the parts",
            {.LineType = ltBorrowEdgePierce, .CircleRadius = 16},
            gap,
            left.get(),
            right.get()},
           {"no cutting order", kBorrowEdge.Param(), {{130, 260}, {50, 260}}, bent.get(), bent.get()},
           {"into an open contour away from its beginning",
            kBorrowEdge.Param(),
            {{130, 210}, {160, 210}},
            bent.get(),
            slit.get()}}) {
    EXPECT_EQ(AddCutup(sheet, test.Param, test.Line, test.First, test.Second), nullptr) << test.Why;
  }
  // A refusal must leave nothing behind. One comparison after all the cases is enough, since a
  // trace of any of them would show here.
  EXPECT_EQ(DescribeCuts(sheet), before);
}

TEST_F(SpecialCutup, OneThatWouldCutAStretchOfAnotherAgainIsRefused) {
  struct TCase {
    const char* Why;
    TLineType First;
    TLine2D FirstLine;
    TLineType Second;
    TLine2D SecondLine;
    bool Possible = false;
  };
  const TLine2D corner_to_corner{{160, 40}, {130, 40}};
  const TLine2D corner_to_plate{{160, 40}, {160, 0}};
  for (const TCase& test : std::vector<TCase>{
           {"two lines, then one line at the corner", ltTwoCutLine, corner_to_corner, ltOneCutLine, corner_to_plate},
           {"one line, then two lines at the corner", ltOneCutLine, corner_to_plate, ltTwoCutLine, corner_to_corner},
           {"two lines, then one line beside them",
            ltTwoCutLine,
            corner_to_corner,
            ltOneCutLine,
            {{200, 40}, {200, 0}},
            true}}) {
    // Each begins on the right part, and ends on the left one or on the plate.
    const auto pick = [this](TLineType kind, const TLine2D& line) {
      // The end's height tells the two lines apart: y = 40 belongs to the left part's corner and y
      // = 0 to the plate's edge. The right part holds the first end in all the cases.
      return AddCutup(sheet, {.LineType = kind}, line, right.get(), line.EndPoint.Y > 0 ? left.get() : nullptr);
    };
    ASSERT_NE(pick(test.First, test.FirstLine), nullptr) << test.Why;
    const std::vector<std::string> cuts = DescribeCuts(sheet);
    const TSpecialCutupPath* second = pick(test.Second, test.SecondLine);
    // The third case is the counterpart of the first: the same pair of kinds, with the second line
    // moved 40 along the edge and away from the shared corner. It has to be accepted, so the
    // refusal depends on the overlap and not on the kinds.
    EXPECT_EQ(second != nullptr, test.Possible) << test.Why;
    const TGeosShape cut = Cuts(sheet);
    EXPECT_NEAR(cut.Length(), cut.UnionLength(), kSlack) << test.Why << ": a stretch is cut twice";
    if (!second) {
      EXPECT_EQ(DescribeCuts(sheet), cuts) << test.Why << ": refused, yet cut otherwise";
    }
    manager.Clear();
  }
}

TEST_F(SpecialCutup, ACircleReachesARemnantLineAndKeepsClearOfOtherLines) {
  const auto remnant = AddLooseLine(sheet, {290, 0}, {290, 500}, kRemnantLayer);
  const auto is_possible = [&] {
    // A new generator for each call, so the second call sees the line that was added in between.
    // The end point is looked at only if the check has succeeded, because `&&` stops at the first
    // false.
    TNewSpecialCutup generator({}, sheet, sheet.GetPlateShapeList());
    return generator.CheckLineLegalByPart({{260, 65}, {290, 70}}, {right.get(), nullptr},
                                          {CutContoursOf(*right).front(), remnant.get()}) &&
           generator.GetSecondShape()->GetEndPoint() == TPoint2D{290, 70};
  };
  EXPECT_TRUE(is_possible());
  // This line lies at x = 285, between the part and the remnant line at 290, and is not on the
  // remnant layer. The circle cannot reach its goal without crossing it.
  AddLooseLine(sheet, {285, 0}, {285, 500});
  EXPECT_FALSE(is_possible());
}

TEST_F(SpecialCutup, TheLaterPartBeginsInTheCircleThatTheEarlierOneOpens) {
  // Tells the constructor which curve is cut first. `generate` captures it by reference, so the
  // same call fails while the table is empty and works once both curves have been added.
  TNewSpecialCutup::TCurveOrder order;
  const TCrossCurves curves{CutContoursOf(*left).front(), CutContoursOf(*right).front()};
  const auto generate = [&] {
    return TNewSpecialCutup({}, sheet, {}, order, {{130, 65}, {160, 65}}, {140, 65}, curves, {left.get(), right.get()},
                            true);
  };
  EXPECT_THROW(generate(), EListError);
  order.Add(curves.first, 1);
  order.Add(curves.second, 2);
  manager.AddSpecialCutupPath(generate());
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  EXPECT_NE(cuts, plain) << "the later part is set to begin elsewhere";

  const auto pierces = [this] {
    std::vector<bool> found;
    // True stands for a path that needs a full pierce. A path that begins in an opening already
    // cut is marked with `GetFastPierce` and counts as false.
    for (const auto& shape : PathsOf(sheet)) found.push_back(!shape->GetFastPierce());
    return found;
  };
  curves.second->SetStartPos({160, 65});
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  EXPECT_THAT(pierces(), testing::ElementsAre(true, false, false, false, false, false));
  // With the first contour starting at the contact point it is no longer split there, so there is
  // one path fewer: five instead of six.
  curves.first->SetStartPos({130, 65});
  EXPECT_THAT(pierces(), testing::ElementsAre(true, false, false, false, false));
  // The pierce was given as (140, 65), and the cut starts on its circle of radius 1, on the side
  // of the earlier part: 140 - 1 = 139.
  EXPECT_THAT(PathsOf(sheet)[0].GetPathStart(), IsPoint(TPoint2D{139, 65}));

  sheet.GetTopNode().MoveFirst(*right->GetNode());
  // With the right part cut first, nothing is open yet where it would begin. The cut-up drops out
  // and both contours are pierced for themselves, which gives two paths.
  EXPECT_THAT(pierces(), testing::ElementsAre(true, true)) << "the circle is not there yet";
  sheet.GetTopNode().MoveFirst(*left->GetNode());
  EXPECT_THAT(pierces(), SizeIs(5));
}

TEST_F(SpecialCutup, AGroupPiercesAgainWhenItIsMovedAheadOfItsLender) {
  TGsPartGroupNode& group = JoinIntoGroup({right, Place(160, 200)});
  ASSERT_NE(Add(kBorrowEdge), nullptr);
  // Three contours make 900, and the way between the first two adds 14 + 2π + 15, about 35.3. A
  // total above 930 therefore shows that the borrowed edge is really being cut before the order is
  // changed.
  ASSERT_GT(Cuts(sheet).Length(), 930);
  sheet.GetTopNode().MoveFirst(group);
  EXPECT_NEAR(Cuts(sheet).Length(), 900, kSlack);
}

TEST_F(SpecialCutup, AVirtualEndIsCutOnThePartItself) {
  // The left part as it will lie on the next feed of a coil.
  const auto likeness = CloneOf(*left);
  likeness->TranslateBy({260, 0});
  TNewSpecialCutup::TCyclicParts parts;
  TNewSpecialCutup::TPartOffsets offsets;
  parts.Add(likeness.get(), left.get());
  // The likeness lies 260 to the right of the part for which it stands. The offset leads back, so
  // that what is found on the likeness can be cut on the part itself.
  offsets.Add(likeness.get(), {-260, 0});
  TNewSpecialCutup generator({}, sheet, sheet.GetPlateShapeList());
  generator.SetCyClicSpecialParts(parts, offsets);
  ASSERT_TRUE(generator.CheckLineLegalByPart({{260, 65}, {290, 65}}, {right.get(), likeness.get()},
                                             {CutContoursOf(*right).front(), CutContoursOf(*likeness).front()}));
  const TSpecialCutupPath& path = manager.AddSpecialCutupPath(generator);
  EXPECT_EQ(path.GetEndPosPath().FPart.Get(), left.get());
  EXPECT_EQ(path.GetIsVirtual(), 1);
  // On the likeness the second circle has radius 10 and touches x = 290, so it covers 270 to 290.
  // Shifted by -260 it covers 10 to 30 and touches the left edge of the real part.
  EXPECT_THAT(path.GetEndPosPath().FPath->GetBoundBox(), IsBox(TRect2D{10, 55, 30, 75}));
  ExpectSoundCuts(sheet);
  EXPECT_EQ(DescribeCuts(*TNestingJob(JobFromXml(JobToXml(*document))).Sheets().front()), DescribeCuts(sheet));
}

TEST_F(SpecialCutup, OneThatIsMadeInPathEditModeIsThereInNestMode) {
  sheet.NestToPathEditMode();
  // Path-edit mode works on copies. `left` is exchanged for its copy so that `Add` binds the
  // cut-up to that, while `original` keeps the part of nest mode for the last check.
  const auto original = std::exchange(left, Share(*sheet.GetNestedParts().front()));
  ASSERT_NE(Add(kCircleToPlate), nullptr);
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  sheet.PathEditToNestMode();
  EXPECT_THAT(DescribeCuts(sheet), UnorderedElementsAreArray(cuts));
  // The line made in path-edit mode has to come directly after its part in the cutting order of
  // nest mode. `PriorNode` shows that it was not merely added at the end.
  EXPECT_EQ(sheet.GetTopNode().PriorNode(*manager.GetCutupPath(0).GetEndPosPath().FPath->GetNode()),
            original->GetNode());
}

TEST(ContourSplice, JoinedCurvesKeepTheirArcsAndJoints) {
  const auto line = New<TWyxLine>(TPoint2D{0, 0}, TPoint2D{10, 0});
  const auto arc = New<TWyxArc>(TArc2D::CreateCenter({10, 5}, {10, 0}, {10, 10}, true));
  line->AddMicroConnect(0.2, 1);
  // The same half circle in three forms: as an arc, as a polyline and as a Bézier curve. Only the
  // last may turn the joined curve into a `TWyxPolyBezier`; the other two have to keep their arcs.
  const std::vector<std::shared_ptr<TWyxCurve>> forms{arc, CurveToLwPolyline(*arc), ArcOrLineToPolyBezier(*arc)};
  for (const auto& form : forms) {
    form->AddMicroConnect(form->ParamOfPoint({15, 5}), 2);
    // The same line serves all three rounds, so joining has to leave it as it was. The result is
    // 10 + 5π long, the line and a half circle of radius 5, and carries the line's joint first and
    // the arc's joint second.
    const auto joined = ConnectCurveWith(*line, *form);
    EXPECT_EQ(As<TWyxPolyBezier>(joined) != nullptr, form == forms.back());
    EXPECT_NEAR(joined->GetCurveLength(), 10 + 5 * kPi, kCoincidence);
    ASSERT_THAT(joined->GetMiconList(), SizeIs(2));
    EXPECT_THAT(joined->EvalPoint(joined->GetMiconList()[1].StartParam), IsPoint(TPoint2D{15, 5}));
  }
}

TEST_F(SpecialCutup, AreCopiedToAnIdenticalArrangement) {
  ASSERT_TRUE(Add(kTwoCircles) && Add(kCircleToPlate));
  const TWyxNestedGroup originals({left, right});

  TWyxNestResult& same = AddSheet(*document);
  const TWyxNestedGroup copies({same.PlacePart(CloneOf(*left)), same.PlacePart(CloneOf(*right))});
  const TWyxCurve& line = *manager.GetCutupPath(1).GetEndPosPath().FPath;
  const auto line_copy = CloneOf(line);
  same.GetShapes().Add(line_copy);
  // Here the line to the plate was copied by the caller, and the map tells which copy stands for
  // which line. The copied cut-up has to take that shape over instead of making another one.
  TCopySpecialCutupRelation::CopySpecialCutupWithNspf(originals, copies, same, {{&line, line_copy}});
  EXPECT_THAT(DescribeCuts(same), UnorderedElementsAreArray(DescribeCuts(sheet)));

  TWyxNestResult& other = AddSheet(*document);
  const TWyxNestedGroup turned({other.PlacePart(part, kPi / 2, {300, 30}), other.PlacePart(part, kPi / 2, {300, 160})});
  TCopySpecialCutupRelation::CopySpecialCutup(originals, turned, other, true);
  const TSpecialCutupPaths copied = other.GetSpecialCutupManager().GetAllSpecialCutupPaths();
  // Of the two cut-ups only the one between the parts is copied this way; the one to the plate is
  // left out.
  ASSERT_THAT(copied, SizeIs(1));
  // A quarter turn takes the contact point, which is (100, 25) within the part, to (-25, 100).
  // Placed at (300, 30) it comes to (275, 130), the middle of the turned part's upper edge.
  EXPECT_THAT(copied[0]->GetStartPosPath().FPoint, IsPoint(TPoint2D{275, 130}));
  EXPECT_TRUE(Chops(other, *copied[0]));
  ExpectSoundCuts(other);

  TWyxNestResult& flipped = AddSheet(*document);
  TWyxNestPart& twin = *part.DoMirror();
  const TWyxNestedGroup mirrored({flipped.PlacePart(twin, 0, {330, 40}), flipped.PlacePart(twin, 0, {200, 40})});
  TCopySpecialCutupRelation::CopySpecialCutup(originals, mirrored, flipped, true);
  const TSpecialCutupPath& image = flipped.GetSpecialCutupManager().GetCutupPath(0);
  // Mirroring puts the contact on the part's left edge. The first part therefore stands on the
  // right, from x = 330, and the second one ends at 300, which keeps the gap of 30.
  EXPECT_THAT(image.GetStartPosPath().FPoint, IsPoint(TPoint2D{330, 65}));
  EXPECT_TRUE(Chops(flipped, image));
  ExpectSoundCuts(flipped);
}

TEST_F(SpecialCutup, AnErasedOneIsCopiedAsErased) {
  ASSERT_TRUE(Add(kTwoCircles) && Add(kCircleToPlate));
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  manager.EraseAll(false, false);
  TWyxNestResult& same = AddSheet(*document);
  const TWyxNestedGroup copies({same.PlacePart(CloneOf(*left)), same.PlacePart(CloneOf(*right))});
  // No line is given as already copied. The copies have to arrive erased, so both sheets show only
  // their contours, but restoring them has to give the full cuts, including the one to the plate.
  TCopySpecialCutupRelation::CopySpecialCutupWithNspf(TWyxNestedGroup({left, right}), copies, same, {});
  EXPECT_EQ(DescribeCuts(same), plain);
  EXPECT_EQ(DescribeCuts(sheet), plain);
  for (TSpecialCutupPath* copy : same.GetSpecialCutupManager().GetAllPathsWithErased()) copy->Restore();
  EXPECT_THAT(DescribeCuts(same), UnorderedElementsAreArray(cuts));
}

TEST_F(SpecialCutup, ALineThatIsReadAfterItsCutupIsCutOnce) {
  ASSERT_NE(Add(kCircleToPlate), nullptr);
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  TXmlDocument stored("SpecialCutupList");
  manager.SaveToXmlNode(stored.Root());
  const auto line = manager.GetCutupPath(0).GetEndPosPath().FPath;
  manager.Clear();
  // `line` still holds the shape after it has left the sheet. This sets up the order of reading in
  // which the list of cut-ups comes first and the line later.
  sheet.GetShapes().Remove(*line);

  manager.LoadFromXmlNode(stored.Root());
  sheet.GetShapes().Add(line);
  // Ties the shape to the loaded cut-up. If the link were missing, the line would be cut both by
  // itself and with the cut-up, and the erasing below would leave it on the sheet.
  EXPECT_NE(manager.SetCutupLine(*line), nullptr);
  EXPECT_THAT(DescribeCuts(sheet), UnorderedElementsAreArray(cuts));
  manager.EraseAll(false, false);
  EXPECT_EQ(DescribeCuts(sheet), plain);
}

TEST_F(SpecialCutup, CirclesArePickedAgainByTheirCurvesAndShown) {
  TNewSpecialCutup generator({}, sheet, sheet.GetPlateShapeList());
  const TCrossCurves curves{CutContoursOf(*left).front(), CutContoursOf(*right).front()};
  const TLine2D gap{{130, 65}, {160, 65}};
  // A first pick at y = 50. The box checked below is that of the later pick at y = 65, so it also
  // shows that the generator replaces an earlier result when it is used again.
  ASSERT_TRUE(generator.CheckLineLegalByPart({{130, 50}, {160, 50}}, {left.get(), right.get()}, curves));
  EXPECT_FALSE(generator.CheckLineLegalByCurve(gap, {curves.first, nullptr}));
  ASSERT_TRUE(generator.CheckLineLegalByCurve(gap, curves));
  EXPECT_THAT(generator.GetFirstShape()->GetBoundBox(), IsBox(TRect2D{130, 55, 150, 75}));

  TCADPreviewCanvas canvas(200, 200);
  canvas.CalcViewport({120, 40}, {170, 90});
  CreateSpecialCutupPath(generator)->DrawPath(canvas);
  // The highest point of the first circle, with centre (140, 65) and radius 10. Its pixel shows
  // that the circle was drawn, and the check of `Color` shows that drawing leaves the canvas with
  // its black pen.
  const TPoint2D top = canvas.GetViewport().WcsToScreen({140, 75});
  EXPECT_EQ(canvas.GetBitmap().GetPixel(static_cast<int>(top.X), static_cast<int>(top.Y)), TColor{0x00FFFF});
  EXPECT_EQ(canvas.Color, clBlack);
}

TEST_F(SpecialCutup, LinesThatComeBackTogetherKeepTheirOrderOnTheReturn) {
  const TKind two_lines{"TwoLinesToPlate", ltTwoCutLine, true};
  ASSERT_NE(AddCutup(sheet, two_lines.Param(), {{30, 50}, {0, 50}}, left.get(), nullptr), nullptr);
  ASSERT_NE(AddCutup(sheet, two_lines.Param(), {{30, 80}, {0, 80}}, left.get(), nullptr), nullptr);
  const std::vector<std::string> cuts = DescribeCuts(sheet);
  sheet.NestToPathEditMode();
  // The first is blocked, then neither is cut with the copy of their part gone, and nothing blocks the first.
  const auto intruder = sheet.PlacePart(AddRectPart(*document, 20, 10), 0, {5, 45});
  ASSERT_TRUE(manager.GetCutupPath(0).IsBlocked());
  sheet.GetNestMemento()->CheckNewPartByOriPart(left.get())->Erase();
  intruder->Erase();
  const auto reopened = JobFromXml(JobToXml(*document));
  sheet.PathEditToNestMode();
  TWyxNestResult& loaded = *TNestingJob(Share(*reopened)).Sheets().front();
  loaded.PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  EXPECT_EQ(DescribeCuts(loaded), cuts);
}

}  // namespace
}  // namespace sheetnest

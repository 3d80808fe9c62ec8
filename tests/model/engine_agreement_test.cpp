/*
 * Edits a small job at random and checks after each edit that its stored amounts match a fresh
 * recount and that the collision engine agrees with the placements' hit tests. TPlacementEditor
 * owns the job and one random generator. Step draws from it to change the job and the engine check
 * draws its probe points from it too, so one draw more or less changes the rest of a seed's run.
 * Step can replace the engine or the whole document, so both are fetched anew for each check.
 */
#include <functional>
#include <random>

#include "model/fresh_recount.h"
#include "model/sheet_fixture.h"
#include "support/geos_oracle.h"

namespace sheetnest {
namespace {

/// Points nearer than this to a contour are left out: the engine and the hit test sample curves each their own way.
constexpr double kBorderClearance = 0.05;
/// The side of the square that asks the engine about a point.
constexpr double kProbeSide = 0.02;

/// Moves, turns, transforms, erases and restores placements at random, resets the engine and reopens the job.
class TPlacementEditor {
 public:
  explicit TPlacementEditor(unsigned seed) : FRandom(seed) {
    AddRectPart(*FDocument, 60, 30, 40);
    AddLPart(*FDocument, 50, 40, 10, 40);
    AddHoledPart(*FDocument, 40, 40, {{{15, 20}, 8}}, 40);
    AddDiscPart(*FDocument, 12, 40);
    AddSheet(*FDocument, 600, 400, 6);
    AddSheet(*FDocument, 300, 300, 6);
  }

  // The reference holds until the next Step, which may put a reopened document in place of this
  // one.
  [[nodiscard]] TCADNestDocument& Document() const { return *FDocument; }

  void Step() {
    // Items also holds erased sheets, which gives the Restore edit below something to work on.
    auto* sheet = Pick<TWyxNestResult>(FDocument->GetNestResults().Items());
    // Erased sheets are not saved.
    if (!sheet) return static_cast<void>(FDocument->GetNestResults().NewPlate(FDocument->GetNestPlates().GetPlate(0)));
    auto* placement = Pick<TWyxNestedPart>(sheet->GetShapes().Items());
    const auto with_placement = [&](const std::function<void(TWyxNestedPart&)>& edit) {
      if (placement) edit(*placement);
    };
    // The shares are percentages and must add up to 100. With a smaller sum some draws would
    // change nothing, and with a larger one the last edits would lose part of their share.
    const std::vector<std::pair<int, std::function<void()>>> edits{
        {24, [&] { PlaceOn(*sheet); }},
        {10, [&] { with_placement([&](TWyxNestedPart& p) { p.TranslateBy(Point(-100, 100)); }); }},
        {10, [&] { with_placement([&](TWyxNestedPart& p) { p.RotateBy(Number(-7, 7), Point(0, 400)); }); }},
        {12, [&] { with_placement([&](TWyxNestedPart& p) { Transform(p); }); }},
        {8, [&] { with_placement([](TWyxNestedPart& p) { p.Erase(); }); }},
        {8, [&] { with_placement([](TWyxNestedPart& p) { p.Restore(); }); }},
        {2, [&] { with_placement([&](TWyxNestedPart& p) { sheet->GetShapes().Remove(p); }); }},
        {3, [&] { sheet->Erase(); }},
        {4, [&] { sheet->Restore(); }},
        {3, [&] { sheet->SetAmount(static_cast<int>(Number(0, 4))); }},
        {2, [&] { FDocument->GetNestResults().NewPlate(FDocument->GetNestPlates().GetPlate(0)); }},
        {4, [&] { FDocument->ResetEngine(); }},
        {4, [&] { FDocument->ResetEngineAndLogId(); }},
        {6, [&] { FDocument = JobFromXml(JobToXml(*FDocument)); }},
    };
    // Takes each share off the draw until it falls below zero. A draw of 30 becomes 6 after the
    // placing edit and -4 after the moving one, so the placement is moved. Returning at once
    // matters when the job is reopened, because sheet and placement belong to the document just
    // replaced.
    int share = static_cast<int>(FRandom() % 100);
    for (const auto& [percent, edit] : edits) {
      if ((share -= percent) < 0) return edit();
    }
  }

  /// Points within each live placement and anywhere on its sheet.
  std::vector<TPoint2D> ProbePoints(const TWyxNestResult& sheet) {
    const TRect2D plate = sheet.GetPlateRect();
    std::vector<TPoint2D> points;
    for (int i = 0; i < 6; ++i) points.push_back(Point(plate.XMin, plate.XMax, plate.YMin, plate.YMax));
    for (const TWyxNestedPart* placement : sheet.GetNestedParts()) {
      const TRect2D box = placement->GetBoundBox();
      // Stops after three points inside the placement, or after 30 tries if the shape fills little
      // of its box. The misses are kept too, as they ask about the space close to the outline.
      for (int found = 0, tries = 0; found < 3 && tries < 30; ++tries) {
        const TPoint2D point = Point(box.XMin, box.XMax, box.YMin, box.YMax);
        if (placement->HitInShape(point)) ++found;
        points.push_back(point);
      }
    }
    return points;
  }

 private:
  double Number(double from, double to) { return std::uniform_real_distribution(from, to)(FRandom); }
  TPoint2D Point(double from, double to) { return {Number(from, to), Number(from, to)}; }
  TPoint2D Point(double x_from, double x_to, double y_from, double y_to) {
    return {Number(x_from, x_to), Number(y_from, y_to)};
  }

  template <class T, class Items>
  T* Pick(const Items& items) {
    // The empty check must come before the remainder, which would divide by zero.
    return items.empty() ? nullptr : As<T>(items[FRandom() % items.size()]);
  }

  void PlaceOn(TWyxNestResult& sheet) {
    auto* part = Pick<TWyxNestOriginPart>(FDocument->GetNestParts().Items());
    TWyxNestPart& placed = FRandom() % 3 == 0 ? static_cast<TWyxNestPart&>(part->GetMirrorPart()) : *part;
    sheet.PlacePart(placed, Number(0, 7), Point(0, 350));
  }

  /// Turns and moves go through; a scale, a reflection or a shear is refused and leaves the placement where it was.
  void Transform(TWyxNestedPart& placement) {
    const TPoint2D center = Point(0, 400);
    TMatrix2D reflection;
    reflection.SetToMirroringLine(center, center + TPoint2D::FromPolar(1, Number(0, 7)));
    struct TMotion {
      TMatrix2D Matrix;
      bool IsRigid = false;
    };
    // All motions are built before one is picked, so the number of draws does not depend on the
    // choice. Moving center to the origin and back keeps it in place while scaling. The flip maps
    // y to 400 - y, so 100 lands on 300.
    const std::vector<TMotion> motions{
        {TMatrix2D().Rotate(Number(-7, 7), center).Translate(Point(-50, 50)), true},
        {TMatrix2D().Translate(-center).Scale(2, 2).Translate(center)},
        {TMatrix2D().Translate(-center).Scale(0.5, 0.5).Rotate(1).Translate(center)},
        {reflection},
        {TMatrix2D().Scale(1, -1).Translate({0, 400})},
        {TMatrix2D{.XY = 0.3}},
    };
    const TMotion& motion = motions[FRandom() % motions.size()];
    if (motion.IsRigid) return static_cast<void>(placement.TransformBy(motion.Matrix));
    const TRect2D box = placement.GetBoundBox();
    const double rotation = placement.GetRotation();
    EXPECT_THROW(placement.TransformBy(motion.Matrix), EGraphics);
    EXPECT_THAT(placement.GetBoundBox(), IsBox(box));
    EXPECT_EQ(placement.GetRotation(), rotation);
    EXPECT_TRUE(placement.IsOriginalSize());
  }

  std::mt19937 FRandom;
  std::shared_ptr<TCADNestDocument> FDocument = New<TCADNestDocument>();
};

/// The engine, asked about a tiny square at each point, and the placements' hit tests give the same answer.
void ExpectEngineAgreesWithHitTests(TPlacementEditor& editor) {
  // The probe part has a document of its own, so that it adds nothing to the amounts of the job
  // under test.
  const auto probes = New<TCADNestDocument>();
  const auto probe = Share(AddRectPart(*probes, kProbeSide, kProbeSide));
  TNestEngine& engine = *editor.Document().GetNestEngine();
  for (const TWyxNestResult* sheet : editor.Document().GetNestResults().Live<TWyxNestResult>()) {
    TVPolyline2DList contours;
    for (const TWyxNestedPart* placement : sheet->GetNestedParts()) {
      const TWyxNestedPart::TAllShapes all = placement->GetAllShapes(kPlacedOutlineTolerance / 10);
      contours.insert(contours.end(), all.LayerLines.begin(), all.LayerLines.end());
      contours.insert(contours.end(), all.InnerLines.begin(), all.InnerLines.end());
    }
    const TGeosShape borders = TGeosShape::Lines(contours);
    for (const TPoint2D point : editor.ProbePoints(*sheet)) {
      // A sheet without contours has no border to keep clear of. The square's corners lie about
      // 0.014 from its centre, well within the clearance of 0.05, so a point that passes has the
      // whole square on one side of each border.
      if (!contours.empty() && borders.Distance(TGeosShape::Point(point)) < kBorderClearance) continue;
      const bool hit = std::ranges::any_of(sheet->GetNestedParts(), [&](const TWyxNestedPart* placement) {
        return placement->HitInShape(point);
      });
      // Shifts the square by half its side to centre it on the point: (100, 50) puts its corner at
      // (99.99, 49.99).
      const TNestPlacement at{probe, point - TPoint2D{kProbeSide / 2, kProbeSide / 2}, 0};
      EXPECT_EQ(engine.DetectCollisionWithNestedPartsPlate(at, *sheet, false), hit)
          << "at " << point.X << ", " << point.Y << " on " << sheet->GetPortionName();
    }
  }
}

TEST(EngineAgreement, CollisionsHitTestsAndAmountsAgreeAfterEveryEdit) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    // Odd seeds run with mode 1 and even seeds with mode 0, so the utilization is recounted under
    // both.
    const TScopedValue by_box(CADConfig().UtilizationMode, static_cast<int>(seed % 2));
    TPlacementEditor editor(seed);
    for (int step = 0; step < 150; ++step) {
      editor.Step();
      ExpectFreshRecountAgrees(editor.Document());
      ExpectEngineAgreesWithHitTests(editor);
      ASSERT_FALSE(HasFailure()) << "seed " << seed << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace sheetnest

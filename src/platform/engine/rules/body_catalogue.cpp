/*
 * Turns parts, parts already placed and obstacles into the bodies, poses and pieces of a job. A
 * body comes first, its members shifted so that the middle of its box is the origin, and poses
 * then refer to it by index. Units and bodies grow in step, so that one index serves both. Work on
 * parts is kept under the part's address, so a part that comes again reuses its contours and its
 * turned boxes.
 */
#include "platform/engine/rules/body_catalogue.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/engine/search/cover_grid.h"

namespace sheetnest {
namespace {

/// Holes below this share of their part do not make two poses look different.
constexpr double kMinorHoleShare = 0.05;
// Looks are compared in whole steps of 1/100000 of a unit, which absorbs most of the rounding
// noise of a turn.
constexpr double kLookSteps = 1e5;

using TLook = std::vector<std::pair<std::int64_t, std::int64_t>>;

/// Points that are the same for two poses that cover the same ground anywhere on the sheet. They are taken about their
/// own middle, since a body turns about the middle of its box, which a turn other than a quarter moves.
TLook LookOf(const TBodyMember& member, double angle) {
  const TMatrix2D matrix = TMatrix2D(member.Placement).Rotate(angle);
  std::vector<TPoint2D> points;
  for (const TLABHPolygon& polygon : *member.Contours) {
    const double minor = kMinorHoleShare * std::abs(polygon.front().Area());
    for (const TLABPolyline& loop : polygon) {
      if (std::abs(loop.Area()) < minor) continue;
      // A circle counts by its centre alone, since the ends of its arcs would move with a turn
      // that leaves its outline unchanged. A plain disc thus has the same look at every angle.
      if (loop.IsCircle()) {
        points.push_back(matrix.Apply(loop.GetBound().Center()));
        continue;
      }
      for (const TLABSegline& segment : loop) {
        points.push_back(matrix.Apply(segment.StartPoint()));
        // The midpoint tells an arc from a straight line between the same ends.
        points.push_back(matrix.Apply(segment.EvalPoint(0.5)));
      }
    }
  }
  TPoint2D middle;
  for (const TPoint2D point : points) middle += point / static_cast<double>(points.size());
  TLook look;
  for (const TPoint2D point : points) {
    const TPoint2D scaled = (point - middle) * kLookSteps;
    look.emplace_back(std::llround(scaled.X), std::llround(scaled.Y));
  }
  // Sorting removes the order of the points: a square after a quarter turn has the same corners,
  // but starts from another one.
  std::ranges::sort(look);
  return look;
}

}  // namespace

double AreaOf(const TLABHPolygonList& contours) {
  double area = 0;
  for (const TLABHPolygon& polygon : contours) {
    // The first loop adds and the others subtract, whichever way they run: an outline of 100 with
    // a hole of 20 gives 80.
    for (const TLABPolyline& loop : polygon) area += (&loop == &polygon.front() ? 1 : -1) * std::abs(loop.Area());
  }
  return area;
}

TLABHPolygonList SolidContours(INestPart& part) {
  TLABHPolygonList contours = part.GetOriShape();
  std::erase_if(contours, [](const TLABHPolygon& polygon) { return polygon.empty() || polygon.front().empty(); });
  for (TLABHPolygon& polygon : contours) {
    std::erase_if(polygon, [](const TLABPolyline& loop) { return loop.empty(); });
    // Without its holes the part counts as solid in area, look and material. Empty outlines are
    // gone by now, so the loop that stays is the outer one.
    if (part.GetPartParam().ForbidInsert) polygon.resize(1);
  }
  return contours;
}

const std::shared_ptr<const TLABHPolygonList>& TBodyCatalogue::ContoursOf(INestPart& part) {
  auto& contours = FContours[&part];
  if (!contours) contours = std::make_shared<TLABHPolygonList>(SolidContours(part));
  return contours;
}

TRect2D TBodyCatalogue::BoxOf(const std::vector<TNestGroupMember>& members, double angle) {
  const TMatrix2D turn = TMatrix2D().Rotate(angle);
  TRect2D box;
  for (const TNestGroupMember& member : members) {
    // The key is the total rotation, so a member at 1 turned by 2 shares its box with one at 0
    // turned by 3. The box leaves out the translation, which is turned and added for each member
    // below.
    const auto [turned, is_new] = FTurnedBoxes.try_emplace({member.Part.get(), member.Rotation + angle});
    for (std::size_t i = 0; is_new && i < ContoursOf(*member.Part)->size(); ++i) {
      TLABPolyline outline = (*ContoursOf(*member.Part))[i].front();
      outline.Transform(TMatrix2D().Rotate(member.Rotation + angle));
      turned->second.Extend(outline.GetBound());
    }
    box.Extend(turned->second.Translated(turn.Apply(member.Translation)));
  }
  return box;
}

TRect2D TBodyCatalogue::BoxOf(int body, double angle) { return BoxOf(FJob.Units[body].Members, angle); }

int TBodyCatalogue::AddBody(TJobUnit unit) {
  const TRect2D box = BoxOf(unit.Members, 0);
  TBody body;
  for (TNestGroupMember& member : unit.Members) {
    // A box from (0, 0) to (10, 4) moves its members by (-5, -2). This must come before the
    // placement matrix is made, and `AddPlacedPart` reads the shift back from the unit.
    if (box.IsValid()) member.Translation -= box.Center();
    body.Members.push_back({ContoursOf(*member.Part), PlacementMatrix(member.Rotation, member.Translation)});
    body.Gap = std::max(body.Gap, GapOf(*member.Part));
    body.Area += AreaOf(*ContoursOf(*member.Part));
  }
  body.Material = SampleMaterial(body.Members);
  FJob.Units.push_back(std::move(unit));
  FJob.Problem.Bodies.push_back(std::move(body));
  return static_cast<int>(FJob.Units.size()) - 1;
}

int TBodyCatalogue::AddPose(int body, double angle) {
  const std::vector<TBodyMember>& members = FJob.Problem.Bodies[body].Members;
  TPoint2D centroid;
  // Only a body of one polygon gets a centroid, taken from its outer loop without regard to holes;
  // others keep the default.
  if (members.size() == 1 && members[0].Contours->size() == 1) {
    centroid = members[0].Placement.Apply(members[0].Contours->front().front().GetGravityCenter()).Rotated(angle);
  }
  FJob.Problem.Poses.push_back({body, angle, BoxOf(body, angle), centroid});
  return static_cast<int>(FJob.Problem.Poses.size()) - 1;
}

void TBodyCatalogue::AddPoses(int body, const std::vector<double>& angles, std::vector<int>& poses) {
  const TProblem& problem = FJob.Problem;
  const std::vector<TBodyMember>& members = problem.Bodies[body].Members;
  std::set<TLook> looks;
  // Poses already in the list count too, even those of other bodies, so a part that looks like an
  // earlier one adds no pose of its own.
  for (const int pose : poses) {
    looks.insert(LookOf(problem.Bodies[problem.Poses[pose].Body].Members.front(), problem.Poses[pose].Angle));
  }
  for (const double angle : angles) {
    const TRect2D box = BoxOf(body, angle);
    const auto holds_it = [&](const TStock& stock) { return PositionRange(box, stock.Box).IsValid(); };
    if (!box.IsValid() || std::ranges::none_of(problem.Stocks, holds_it)) continue;
    // A look describes a single member, so bodies of several members skip the test and keep every
    // angle that fits some stock.
    if (members.size() > 1 || looks.insert(LookOf(members.front(), angle)).second)
      poses.push_back(AddPose(body, angle));
  }
}

TPiece TBodyCatalogue::AddPlacedPart(const TNestedPartParam& placed) {
  const auto [body, is_new_body] = FPlacedBodies.try_emplace(placed.Part.get());
  if (is_new_body) body->second = AddBody({{{placed.Part}}});
  const auto [pose, is_new_pose] = FPlacedPoses.try_emplace({body->second, placed.Rotation});
  if (is_new_pose) pose->second = AddPose(body->second, placed.Rotation);
  // The negated shift is the middle of the box in the part's own coordinates. With a middle of (5,
  // 2), no rotation and a translation of (100, 50), the piece lies at (105, 52).
  const TPoint2D middle = -FJob.Units[body->second].Members.front().Translation;
  return {TPiece::kFixed, pose->second, PlacementMatrix(placed.Rotation, placed.Translation).Apply(middle)};
}

TPiece TBodyCatalogue::AddObstacle(const TVHPolygon& polygon) {
  TLABHPolygon contours;
  for (TVPolyline2D loop : polygon) {
    loop.Close();
    contours.push_back(TLABPolyline::FromPoints(loop));
  }
  const TRect2D box = polygon.GetBound();
  auto contour_list = std::make_shared<TLABHPolygonList>();
  contour_list->push_back(std::move(contours));
  const TBodyMember member{std::move(contour_list), PlacementMatrix(0, -box.Center())};
  TProblem& problem = FJob.Problem;
  // The pose takes the index that the body will get, so it must be pushed before the body is.
  problem.Poses.push_back({static_cast<int>(problem.Bodies.size()), 0, box.Translated(-box.Center())});
  problem.Bodies.push_back(
      {.Members = {member}, .IsObstacle = true, .Area = polygon.Area(), .Material = SampleMaterial({member})});
  FJob.Units.emplace_back();
  return {TPiece::kFixed, static_cast<int>(problem.Poses.size()) - 1, box.Center()};
}

}  // namespace sheetnest

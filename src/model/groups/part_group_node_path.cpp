/*
 * Keeps a group's cutting path in step with its members and turns it into the shapes that are
 * exported. A change raises a flag, and the next read compares the members with the placements
 * anchored when the path last fitted, then moves the path, drops it or leaves it. A missing path
 * is worked out on reading, and replacing a path anchors it anew. Export goes on from there to the
 * special cut-ups and the split at the plate sides, whose cached results must be cleared when
 * their source changes.
 */
#include "coedge/fit_precision.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/group_path_generator.h"
#include "model/groups/part_group_node.h"
#include "model/groups/parts_group.h"
#include "model/sheets/nest_result.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

/// A curve this near is the one that was meant.
constexpr double kHitDistance = 0.0001;

/// Whether the two take the box's corners to the same places.
bool MoveAlike(const TMatrix2D& a, const TMatrix2D& b, const TRect2D& box) {
  // Maps that agree at the corners agree throughout the box, so the tolerance is judged at the
  // size of the part: a turn of 0.0001 rad shifts a point 2000 from its centre by 0.2. An invalid
  // box falls back to a unit square.
  for (const TPoint2D corner : TVPolyline2D::FromRect(box.IsValid() ? box : TRect2D{0, 0, 1, 1})) {
    if (!a.Apply(corner).Equals(b.Apply(corner))) return false;
  }
  return true;
}

void BuildGroupPath(const TWyxNestedGroup& group, TWyxShapes& path) {
  const auto generator = AppSys().Supports<INestGroupPathGenerator>();
  if (generator && !group.empty()) generator->GenerateCoedgePathDefault(group, path);
  // The members' own shapes step in both when there is no generator and when it has added nothing.
  if (!path.IsEmpty()) return;
  // Labels, special cut-ups and the split are left out: the export adds them.
  for (const auto& member : group) member->ExportOwnShapesTo(path);
}

/// A shape of a placement or of the sheet, which a path only borrows.
bool IsBorrowed(const TWyxShape& shape) { return shape.GetHomeList() && shape.GetHomeList()->GetOwner(); }

}  // namespace

// The block and its change count are kept so that a new drawing in the same place is noticed too.
// Clearing the lead and the flag declares earlier moves dealt with, so pending motion must be
// applied before this is called.
void TGsPartGroupNode::AnchorPath() const {
  FAnchors.clear();
  for (const auto& member : FGroup) {
    TWyxBlock* block = member->GetRefBlock();
    FAnchors.push_back({member->GetBlockTransform(), block, block ? block->GetChangeCount() : 0});
  }
  FSequenceAnchors.clear();
  for (const auto& shape : GetPathSequence()) {
    const auto* line = As<TWyxCurve>(shape);
    FSequenceAnchors.push_back({shape.get(), line ? TLine2D{line->GetStartPoint(), line->GetEndPoint()} : TLine2D{}});
  }
  FPathLead = {};
  FMembersChanged = false;
}

void TGsPartGroupNode::MemberChanged() {
  FMembersChanged = true;
  FCutMembersPath.reset();
  FSpecialCutupPaths.reset();
  FExportPathShapes.reset();
}

std::optional<TMatrix2D> TGsPartGroupNode::CommonMotion() const {
  if (FGroup.empty() || FAnchors.size() != FGroup.size() || !FAnchors.front().Placement.CheckConformal()) {
    return std::nullopt;
  }
  // Undoes the first member's old placement and applies its new one. If it went from (10, 0) to
  // (25, 5), the motion is (15, 5), and a member anchored at (40, 0) must now lie at (55, 5).
  const TMatrix2D motion = FAnchors.front().Placement.Inverse().Multiply(FGroup.front()->GetBlockTransform());
  for (std::size_t i = 0; i < FGroup.size(); ++i) {
    const TWyxBlock* block = FGroup[i]->GetRefBlock();
    const TAnchor& anchor = FAnchors[i];
    if (block != anchor.Block.Get()) return std::nullopt;
    if (!block) continue;
    if (block->GetChangeCount() != anchor.BlockChanges ||
        !MoveAlike(TMatrix2D(anchor.Placement).Multiply(motion), FGroup[i]->GetBlockTransform(),
                   block->GetBoundBox())) {
      return std::nullopt;
    }
  }
  return SequenceFollows(motion) ? std::optional(motion) : std::nullopt;
}

// Entries must match in number, order and identity. Curves must also have their ends where the
// motion takes them; for other shapes identity is enough.
bool TGsPartGroupNode::SequenceFollows(const TMatrix2D& motion) const {
  const auto follows = [&motion](const std::shared_ptr<TWyxShape>& shape, const TSequenceAnchor& anchor) {
    if (shape.get() != anchor.Shape.Get()) return false;
    const auto* line = As<TWyxCurve>(shape);
    return !line || (motion.Apply(anchor.Ends.StartPoint).Equals(line->GetStartPoint()) &&
                     motion.Apply(anchor.Ends.EndPoint).Equals(line->GetEndPoint()));
  };
  return std::ranges::equal(GetPathSequence(), FSequenceAnchors, follows);
}

void TGsPartGroupNode::FollowMembers() const {
  if (!std::exchange(FMembersChanged, false)) return;
  const std::optional<TMatrix2D> motion = CommonMotion();
  // A path that nobody has touched follows the members' technology too.
  if (!motion || !FPathIsEdited) DropPath();
  // Anchors and lead stay when the members have not moved: TranslatePaths may have run ahead of
  // the members' own move, which must still be set off against it.
  if (motion && MoveAlike(*motion, {}, GetBoundbox())) return;
  if (motion) {
    // The lead is taken off before the motion is applied. After TranslatePaths by (10, 0) and a
    // move of the members by (10, 0), the path shifts by -10 + 10 = 0; without TranslatePaths it
    // shifts by 10.
    MovePath(TMatrix2D().Translate(-FPathLead).Multiply(*motion));
    FTranInfo = motion->Apply(FTranInfo);
    FRotation += motion->GetRotation();
  }
  AnchorPath();
}

void TGsPartGroupNode::MovePath(const TMatrix2D& motion) const {
  for (const auto& shape : FPath) {
    if (!IsBorrowed(*shape)) shape->Transform(motion);
  }
}

void TGsPartGroupNode::DropPath() const {
  if (FPath.IsEmpty()) return;
  FPath.Clear();
  FPathIsEdited = false;
  FPathLacksMembers = false;
  FDoneFitPrecision = false;
}

void TGsPartGroupNode::SequenceChanged() {
  FMembersChanged = true;
  // An edited path waits for FollowMembers, which keeps it only if one motion explains the members
  // and the whole sequence.
  if (!FPathIsEdited) DropPath();
  PathChanged();
}

void TGsPartGroupNode::PathChanged() {
  FCutMembersPath.reset();
  FExportPathShapes.reset();
  RefreshCutupPaths();
}

void TGsPartGroupNode::RefreshCutupPaths() {
  if (!FSpecialCutupPaths) return;
  FSpecialCutupPaths.reset();
  FExportPathShapes.reset();
  // The members stay as they are, whatever they report meanwhile.
  const TScopedValue unchanged(FMembersChanged, FMembersChanged);
  TWyxNestResult* sheet = GetSheet();
  for (const auto& member : FGroup) {
    member->RefBlockGeoChanged();
    if (sheet) sheet->RefreshSpecialCutups(*member);
  }
}

TWyxShapes& TGsPartGroupNode::GetPath() {
  static_cast<void>(GetConstPath());
  FPathIsEdited = true;
  // An edited path no longer counts as short of members; otherwise GetConstPath would work it out
  // anew, and lose the edits, once the erased members are back.
  FPathLacksMembers = false;
  FSpecialCutupPaths.reset();
  FExportPathShapes.reset();
  return FPath;
}

const TWyxShapes& TGsPartGroupNode::GetConstPath() {
  FollowMembers();
  if (FPath.IsEmpty() || IsPathShortOfMembers()) CalcPath();
  return CutsPartOfGroup() ? PathOfCutMembers() : FPath;
}

const TWyxShapes& TGsPartGroupNode::PathOfCutMembers() {
  if (!FCutMembersPath) {
    TWyxShapes path(GetDocument());
    BuildGroupPath(GetCutMembers(), path);
    FCutMembersPath = std::move(path);
  }
  return *FCutMembersPath;
}

void TGsPartGroupNode::BuildPath(TWyxShapes& path) const { BuildGroupPath(FGroup, path); }

void TGsPartGroupNode::CalcPath() {
  // Brings the saved group's place up to date against the old anchors, which ReplacePath is about
  // to overwrite.
  FollowMembers();
  TWyxShapes path(GetDocument());
  BuildPath(path);
  // Clears the old path's fit-precision mark, which ReplacePath leaves alone.
  DropPath();
  ReplacePath(std::move(path), false);
}

void TGsPartGroupNode::ReplacePath(TWyxShapes path, bool is_edited) {
  FPath = std::move(path);
  FPathIsEdited = is_edited;
  // The path generator leaves an erased member out of the edges that it finds shared.
  FPathLacksMembers = !is_edited && std::ranges::any_of(FGroup, &TWyxObject::IsErased);
  AnchorPath();
  PathChanged();
}

bool TGsPartGroupNode::IsPathShortOfMembers() const {
  return FPathLacksMembers && std::ranges::none_of(FGroup, &TWyxObject::IsErased);
}

void TGsPartGroupNode::SetPath(const TWyxShapes& shapes, bool is_ref) {
  const auto update = UpdateScope(this);
  TWyxShapes path(GetDocument());
  FollowMembers();
  if (!is_ref) {
    shapes.CopyShapesAndNodesTo(path);
  } else if (shapes.GetHasCutOrder()) {
    shapes.GetTopNode().ExportPathTo(path, false);
  } else {
    for (TWyxShape* shape : shapes.Live()) path.Add(Share(*shape));
  }
  ReplacePath(std::move(path), true);
}

void TGsPartGroupNode::SetMostfluPath() {
  const TWyxNestPartsGroup* group = GetNestPartsGroup();
  if (!group) return;
  TWyxShapes path;
  group->GetPaths().CopyShapesAndNodesTo(path);
  // Turns about the origin first, then moves: with a quarter turn and a translation of (5, 0), the
  // point (1, 0) goes to (0, 1) and on to (5, 1).
  path.Transform(TMatrix2D().Rotate(GetRotation()).Translate(GetTranInfo()));
  SetPath(path, true);
}

void TGsPartGroupNode::TranslatePaths(TPoint2D offset) {
  MovePath(TMatrix2D().Translate(offset));
  FPathLead += offset;
  PathChanged();
}

TPoint2D TGsPartGroupNode::GetTranInfo() const {
  FollowMembers();
  return FTranInfo;
}

void TGsPartGroupNode::SetTranInfo(TPoint2D translation) {
  // A move not yet followed belongs to the old value. Without this, a member move of (10, 0) made
  // before the call would be added to the new translation on the next read.
  FollowMembers();
  FTranInfo = translation;
}

double TGsPartGroupNode::GetRotation() const {
  FollowMembers();
  return FRotation;
}

void TGsPartGroupNode::SetRotation(double rotation) {
  FollowMembers();
  FRotation = rotation;
}

bool TGsPartGroupNode::GetDoneFitPrecision() const {
  FollowMembers();
  return FDoneFitPrecision;
}

void TGsPartGroupNode::SetDoneFitPrecision(bool done) {
  FollowMembers();
  FDoneFitPrecision = done;
  FExportPathShapes.reset();
}

TPoint2D TGsPartGroupNode::GetPathStart() const {
  FollowMembers();
  // Does not work out a missing path; the first member stands in for it.
  if (!FPath.IsEmpty()) return FPath.Items().front()->GetPathStart();
  return FGroup.empty() ? Org2D : FGroup.front()->GetPathStart();
}

TPoint2D TGsPartGroupNode::GetPathEnd() const {
  FollowMembers();
  if (!FPath.IsEmpty()) return FPath.Items().back()->GetPathEnd();
  return FGroup.empty() ? Org2D : FGroup.back()->GetPathEnd();
}

TNearestCurve TGsPartGroupNode::GetNearestCurve(TPoint2D point) {
  TNearestCurve nearest;
  // Only looks, so the path still follows its members as one that nobody has edited.
  for (TWyxCurve* curve : GetConstPath().Live<TWyxCurve>()) {
    if (curve->GetIsBeveLingShape() != kNoBevel) continue;
    const TClosestPoint closest = curve->GetClosedPointTo(point);
    if (closest.Distance < nearest.Distance) nearest = {curve, closest.Param, closest.Distance};
    if (nearest.Distance < kHitDistance) break;
  }
  return nearest;
}

TWyxNestResult* TGsPartGroupNode::GetSheet() const { return FGroup.empty() ? nullptr : FGroup.front()->GetPlate(); }

const TWyxShapes& TGsPartGroupNode::PathWithCutups() {
  TWyxNestResult* sheet = GetSheet();
  if (!sheet) return GetConstPath();
  for (const auto& member : FGroup) sheet->GetSpecialCutupManager().FollowCutOrder(*member);
  // Read before the cache is tested, because working out the path anew clears the connected
  // cut-ups.
  const TWyxShapes& path = GetConstPath();
  if (!FSpecialCutupPaths) FSpecialCutupPaths = sheet->ConnectSpecialCutups(path, FGroup);
  return *FSpecialCutupPaths;
}

const TWyxShapes& TGsPartGroupNode::SplitPath(const TWyxShapes& source) {
  const TToleranceOption fit = CADConfig().Coedge.FitPrecision;
  const TPlateSideState state = TPlateSideState::Of(GetSheet());
  // The source is not compared, so whatever changes the path or the cut-ups must clear this cache.
  // The tolerance counts only while the fit is on: going from 0.1 to 0.2 with the fit off keeps
  // the pieces.
  const bool is_current = FExportPathShapes && FExportPathShapes->State == state && !IsCommonPlateChange() &&
                          FExportPathShapes->FitPrecision == fit.Enabled &&
                          (!fit.Enabled || FloatEquals(FExportPathShapes->PrecisionTol, fit.Value));
  if (!is_current) {
    TWyxShapes pieces;
    TPlateSidePathProcess::Execute(source, GetSheet(), pieces);
    if (fit.Enabled && !FDoneFitPrecision) {
      pieces = TCoedgePathFitPrecisionAlgo::ForSetting(fit.Value).Execute(pieces, GetCutMembers().ToShapeList());
    }
    FExportPathShapes = TExportCache{std::move(pieces), state, fit.Enabled, fit.Value};
  }
  return FExportPathShapes->Shapes;
}

void TGsPartGroupNode::ExportPathTo(TWyxShapes& paths, bool is_ori_shape) {
  if (is_ori_shape) return GetConstPath().ExportPathTo(paths);
  // The extra shapes of the members that this node cuts go out ahead of the path.
  for (const auto& member : FGroup) {
    if (Cuts(*member)) member->ExportExtraShapesTo(paths);
  }
  const TWyxShapes& source = PathWithCutups();
  const bool is_split = CADConfig().Coedge.SplitAtPlateSides && !FGroup.empty();
  (is_split ? SplitPath(source) : source).ExportPathTo(paths);
}

}  // namespace sheetnest

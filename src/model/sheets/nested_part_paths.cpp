/*
 * Builds the cutting path of a placement and carries technology and cut order from one placement
 * to another. `ExportPathTo` works in stages: the extra shapes, then the placement's shapes with
 * the sheet's special cut-ups connected, then their split at the plate's sides. The results of the
 * last two stages are cached until `DropDerived` resets them. Curves of two placements are matched
 * by `GetRelativeCurves`, which gives indices into the other's shapes, negative for no match.
 */
#include <algorithm>
#include <unordered_map>

#include "cutups/special_cutup_manager.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_part.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

TWyxShapeList LiveOnly(TWyxShapeList shapes) {
  std::erase_if(shapes, [](const auto& shape) { return shape->IsErased(); });
  return shapes;
}

bool AreMirrorPartners(const TWyxNestPart* a, const TWyxNestPart* b) {
  return a && b && a != b && (a->GetOrigin() == b || b->GetOrigin() == a);
}

}  // namespace

const TWyxShapes& TWyxNestedPart::GetTechnologyShapes() const {
  const TWyxBlock* block = GetRefBlock();
  if (!block || HasOwnTechnology()) return GetShapes();
  // Finding the bound is what marks the outline among the block's shapes.
  static_cast<void>(block->GetBound());
  return block->GetShapes();
}

void TWyxNestedPart::ExportExtraShapesTo(TWyxShapes& paths) const {
  for (const auto& [name, shapes] : FExtraShapes) {
    for (TWyxShape* shape : shapes.Live()) paths.Hold(Share(*shape));
  }
}

void TWyxNestedPart::ExportOwnShapesTo(TWyxShapes& paths) {
  if (!RefPart()) return;
  if (!IsFlyScan()) {
    GetShapes().ExportPathTo(paths);
  } else if (IsLive()) {
    paths.Hold(Share(*this));
  } else {
    // The members of a group placement are erased, and whoever reads a path passes over what is.
    paths.Hold(CloneOf(*this));
  }
}

const TWyxShapes& TWyxNestedPart::PathWithCutups() {
  TWyxNestResult* sheet = GetPlate();
  if (!sheet) return GetShapes();
  // Comes before the cache is tested, so that a path dropped during this call is built again
  // below.
  sheet->GetSpecialCutupManager().FollowCutOrder(*this);
  if (!FWithSpecialCutupPathShapes || CADConfig().Coedge.GetBool("SpecialCutupPath")) {
    FWithSpecialCutupPathShapes = sheet->ConnectSpecialCutups(GetShapes(), {Share(*this)});
    // The split pieces were made from the former path and would otherwise be exported in place of
    // the new one.
    FExportPathShapes.reset();
  }
  return *FWithSpecialCutupPathShapes;
}

void TWyxNestedPart::ExportPathTo(TWyxShapes& paths) {
  const TWyxNestPart* part = RefPart();
  if (!part) return;
  ExportExtraShapesTo(paths);
  // A fly scan goes out as a whole, with neither cut-ups nor a split.
  if (IsFlyScan()) return ExportOwnShapesTo(paths);

  const TWyxShapes& source = PathWithCutups();
  if (!CADConfig().Coedge.SplitAtPlateSides || part->GetPartCategory() == pcBevelPart) {
    return source.ExportPathTo(paths);
  }
  const TPlateSideState state = TPlateSideState::Of(GetPlate());
  // The pieces fit one state of the plate's sides. They are made again when that state differs,
  // even if the placement itself has not changed.
  if (!FExportPathShapes || FExportPathShapes->State != state || IsCommonPlateChange()) {
    TWyxShapes pieces;
    TPlateSidePathProcess::Execute(source, GetPlate(), pieces);
    FExportPathShapes = TSplitCache{std::move(pieces), state};
  }
  FExportPathShapes->Shapes.ExportPathTo(paths);
}

void TWyxNestedPart::CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const {
  TWyxInsert::CopyTechTo(dest, optimize_lead_in);
  auto* twin = As<TWyxNestedPart>(dest);
  if (!twin || !AreMirrorPartners(RefPart(), twin->RefPart())) return;

  const TWyxShapes& sources = GetShapes();
  const TWyxShapeList targets = LiveOnly(twin->GetShapes().Items());
  std::vector<int> source_of = twin->GetRelativeCurves(targets, *this);
  if (source_of.empty()) {
    // Without a match by geometry the curves are paired by position. Three targets and two sources
    // give 0, 1, -1, and the third target is left as it is.
    for (int i = 0; i < std::ssize(targets); ++i) source_of.push_back(i < sources.GetCount() ? i : -1);
  }
  if (source_of.size() != targets.size()) return;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (source_of[i] >= 0) sources[source_of[i]].CopyTechTo(*targets[i], optimize_lead_in);
  }
}

void TWyxNestedPart::CopyPathOrderFrom(const TWyxNestedPart& source) {
  // Both placements then show the same shapes of the same block, so their order cannot differ.
  if (GetRefBlock() == source.GetRefBlock() && !HasOwnTechnology() && !source.HasOwnTechnology()) return;
  const TWyxShapeList own = LiveOnly(GetShapes().SequenceSave());
  const std::vector<int> counterparts = GetRelativeCurves(own, source);
  if (counterparts.size() != own.size()) return;

  std::unordered_map<const TWyxShape*, std::shared_ptr<TWyxShape>> own_of;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (counterparts[i] >= 0) own_of[&source.GetShapes()[counterparts[i]]] = own[i];
  }
  TWyxShapeList order;
  for (const auto& shape : source.GetShapes().SequenceSave()) {
    // Walks the source's order and picks the matching shape of this placement: a source order C,
    // A, B with the matches c, a, b gives c, a, b. Shapes without a match do not enter the list.
    if (const auto found = own_of.find(shape.get()); found != own_of.end()) order.push_back(found->second);
  }
  if (order != own) GetShapes().SequenceLoad(order);
}

std::shared_ptr<TWyxInsert> TWyxNestedPart::GetInstantShape() const {
  TWyxBlock* block = GetRefBlock();
  if (!block) return nullptr;
  auto insert = block->NewInsert(GetInsertPoint(), GetRotation());
  CopyTechTo(*insert, true);
  return insert;
}

}  // namespace sheetnest

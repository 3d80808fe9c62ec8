/*
 * Clones cut-up paths from the originals' sheet onto another arrangement of the same parts.
 * TCutupSource gathers the paths and maps each original to its copy; the two copying methods then
 * choose which paths qualify, attach a clone of each to the copied parts and hand it to the target
 * sheet's manager. The first method can also move the clones, using Gettransform, while the second
 * leaves them in place and relinks their plate ends to copied lines.
 */
#include "model/groups/cutup_relation_copy.h"

#include "cutups/special_cutup_manager.h"
#include "model/groups/relation_copy.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

/// The cut-ups of the originals' sheet, and which copy stands for each original.
class TCutupSource {
 public:
  // The check comes first because the loop uses the originals' index on both lists. The paths are
  // taken from the sheet of the first original alone, so the originals are expected to lie on one
  // sheet. Without originals or a sheet there are no paths. Erased paths are kept here, and each
  // copying method decides about them.
  TCutupSource(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies) {
    CheckCorrespond(originals, copies);
    for (std::size_t i = 0; i < originals.size(); ++i) FCopyOf.emplace(originals[i].get(), copies[i].get());
    if (TWyxNestResult* sheet = originals.empty() ? nullptr : originals.front()->GetPlate()) {
      FPaths = sheet->GetSpecialCutupManager().GetAllPathsWithErased();
    }
    std::erase_if(FPaths, std::mem_fn(&TSpecialCutupPath::IsBlocked));
  }

  [[nodiscard]] const TSpecialCutupPaths& Paths() const { return FPaths; }

  /// Null for an end on the plate or on another part.
  [[nodiscard]] TWyxNestedPart* CopyAt(const TCutupEnd& end) const {
    const auto found = FCopyOf.find(end.Position.FPart.Get());
    return found == FCopyOf.end() ? nullptr : found->second;
  }

  [[nodiscard]] std::unique_ptr<TSpecialCutupPath> CloneOnto(const TSpecialCutupPath& path,
                                                             TWyxNestResult& sheet) const {
    auto clone = path.ClonePath();
    clone->SetNestResult(&sheet);
    // Index 0 is the start of the path, which the flag tells the clone. An end without a copied
    // part is set to null.
    for (int i = 0; i < 2; ++i) clone->SetNestPart(CopyAt(path.GetEnds()[i]), i == 0);
    return clone;
  }

 private:
  std::unordered_map<const TWyxShape*, TWyxNestedPart*> FCopyOf;
  TSpecialCutupPaths FPaths;
};

}  // namespace

void TCopySpecialCutupRelation::CopySpecialCutup(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                                                 TWyxNestResult& sheet, bool update_points) {
  const TCutupSource source(originals, copies);
  for (const TSpecialCutupPath* path : source.Paths()) {
    const auto& [start, end] = path->GetEnds();
    if (path->IsErased() || !source.CopyAt(start) || !source.CopyAt(end)) continue;
    if (update_points && path->GetIsVirtual() != 0) continue;
    auto clone = source.CloneOnto(*path, sheet);
    // Gettransform reads the parts of the clone, so CloneOnto must have attached them before.
    if (update_points) clone->TransformPos(Gettransform(*path, *clone));
    sheet.GetSpecialCutupManager().Add(std::move(clone));
  }
}

void TCopySpecialCutupRelation::CopySpecialCutupWithNspf(const TWyxNestedGroup& originals,
                                                         const TWyxNestedGroup& copies, TWyxNestResult& sheet,
                                                         const TShapeDic& shapes) {
  const TCutupSource source(originals, copies);
  const auto is_copied = [&source](const TCutupEnd& end) { return source.CopyAt(end) != nullptr; };
  const auto is_on_other_part = [&](const TCutupEnd& end) { return end.Position.FPart && !is_copied(end); };
  for (const TSpecialCutupPath* path : source.Paths()) {
    const TCutupEnds& ends = path->GetEnds();
    // At least one end must lie on a copied part, and neither may lie on a part outside the group.
    // A path from a copied part to the plate passes; one from plate to plate, or from a copied
    // part to a foreign one, does not.
    if (std::ranges::none_of(ends, is_copied) || std::ranges::any_of(ends, is_on_other_part)) continue;
    auto clone = source.CloneOnto(*path, sheet);
    for (int i = 0; i < 2; ++i) {
      // Only plate ends are looked up, since CloneOnto has already tied the others to their parts.
      // A line that is missing from the map leaves the clone's curve untouched.
      const auto line = is_copied(ends[i]) ? shapes.end() : shapes.find(ends[i].Position.FPath.get());
      if (line == shapes.end()) continue;
      if (auto* curve = As<TWyxCurve>(line->second)) clone->setPathCurve(Share(*curve), i == 0);
    }
    if (path->IsErased()) clone->Erase();
    sheet.GetSpecialCutupManager().Add(std::move(clone));
  }
}

// The first end that has a part on both sides decides. One end is enough, because the copies form
// the same arrangement and so both ends move alike.
TMatrix2D TCopySpecialCutupRelation::Gettransform(const TSpecialCutupPath& original, const TSpecialCutupPath& copy) {
  for (int i = 0; i < 2; ++i) {
    const auto* from = As<TWyxNestedPart>(original.GetEnds()[i].Position.FPart.Get());
    const auto* to = As<TWyxNestedPart>(copy.GetEnds()[i].Position.FPart.Get());
    if (from && to) return PlacementTransform(*from, *to, from->RefPart() != to->RefPart());
  }
  return {};
}

}  // namespace sheetnest

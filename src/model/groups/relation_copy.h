#pragma once

#include <vector>

#include "model/groups/coedge_relation_recorder.h"
#include "model/groups/part_group_node.h"

namespace sheetnest {

class TWyxNestResult;

// Copying what is known of one arrangement onto an identical one. `originals` and `copies` correspond by position;
// lists of unequal length throw `EListError`.

/// Throws that error.
void CheckCorrespond(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies);

/// What carries the original placement onto its copy. With `mirrored` the copy places the twin of the original's part.
[[nodiscard]] TMatrix2D PlacementTransform(const TWyxNestedPart& original, const TWyxNestedPart& copy, bool mirrored);

/// Records between the copies every relation that holds between their originals.
void CopyCoedgeRelations(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                         const TCoedgeRelationRecorder& original_relations, TCoedgeRelationRecorder& copy_relations);

/// The sets of two or more of the parts that are joined through shared edges, each in the order of `parts`.
[[nodiscard]] std::vector<TWyxNestedGroup> FindCoedgeClusters(const TWyxNestedGroup& parts,
                                                              const TCoedgeRelationRecorder& relations);

/// Gives each group node of the copies the path of the originals' node, where it cuts the copies of exactly the parts
/// that the originals' node cuts.
/// Mirroring keeps labels readable. Answers the originals' nodes that were met, whatever their size.
std::vector<TGsNode*> CopyGroupPaths(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies, bool mirrored);

struct TCopyCoedgeRelation {
  static void MaintainOrder(TWyxNestedGroup& group, const TWyxNestedGroup& reference) {
    sheetnest::MaintainOrder(group, reference);
  }

  /// Gives copies that lie on `sheet` the relations, group nodes and paths of the originals. The relations go into the
  /// sheet's recorder and into `copy_relations`, which may be the same. Copies whose originals are related, or are cut
  /// by one group node, are cut by one group node too. A new node takes the place in the cutting order of its earliest
  /// member. `original_nodes`, when given, receives the answer of `CopyGroupPaths`.
  static void MaintainOriCoedgeRelation(const TWyxNestedGroup& originals, const TWyxNestedGroup& copies,
                                        const TCoedgeRelationRecorder& original_relations,
                                        TCoedgeRelationRecorder& copy_relations, TWyxNestResult& sheet, bool mirrored,
                                        std::vector<TGsNode*>* original_nodes = nullptr);
};

}  // namespace sheetnest

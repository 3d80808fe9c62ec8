/*
 * Turns matched edges between shapes into inserts that hold one common cutting path each.
 * `Combine` splits the results into linked sets, feeds each set's shapes and shared lines to a
 * path generator, and copies the generated shapes into a new block. Both the grouping and the
 * making of the insert are virtual, so a subclass can change either step.
 */
#include "platform/cutting/coedge_combine.h"

#include "containers/group_set.h"
#include "platform/cutting/path_generator.h"
#include "platform/kernel/block.h"

namespace sheetnest {

std::shared_ptr<TWyxInsert> TCoedgeCombine::CreateInsert() const { return New<TWyxInsert>(); }

std::vector<TCoedgeResults> TCoedgeCombine::GroupMatchLines(const TCoedgeResults& results) const {
  TGroupSet<const TWyxShape*> groups;
  for (const TCoedgeResult& result : results) groups.AddGroup({result.ShapeB.get(), result.ShapeA.get()});
  std::vector<TCoedgeResults> sets(groups.GroupCount());
  // Sets are filled in a second pass, because a later result can link shapes that earlier ones
  // left apart.
  for (const TCoedgeResult& result : results) sets[groups.QueryGroup(result.ShapeA.get())].push_back(result);
  return sets;
}

std::vector<std::shared_ptr<TWyxInsert>> TCoedgeCombine::Combine(const TCoedgeResults& results) const {
  std::vector<std::shared_ptr<TWyxInsert>> inserts;
  for (const TCoedgeResults& set : GroupMatchLines(results)) {
    TUnicursalPathGenerator generator(TCoedgeParam::CreateEmpty());
    TCollection<const TWyxShape*> added;
    for (const TCoedgeResult& result : set) {
      for (const auto& shape : {result.ShapeB, result.ShapeA}) {
        // A shape that shares edges with several others occurs in several results, but is handed
        // over as a source once.
        if (added.Add(shape.get())) generator.AddSrcShape(shape);
      }
      generator.AddLineResult(result);
    }
    const auto block = New<TWyxBlock>();
    generator.Generate()->GetShapes().CopyShapesAndNodesTo(block->GetShapes());
    inserts.emplace_back(CreateInsert())->SetRefBlock(block);
  }
  return inserts;
}

}  // namespace sheetnest

#pragma once

#include <utility>
#include <vector>

#include "containers/ordered_map.h"
#include "model/groups/nested_group.h"

namespace sheetnest {

/// Which placed parts share an edge. The relation is symmetric, and is walked in the order of recording.
class TCoedgeRelationRecorder {
 public:
  using TRelation = std::pair<TWyxNestedPart*, TWyxNestedPart*>;

  void Clear();
  /// Records a part without partners, unless it is recorded.
  void AddSinglePart(TWyxNestedPart& part);
  /// Nothing when either is null.
  void AddRelation(TWyxNestedPart* a, TWyxNestedPart* b);
  void RemoveRelation(TWyxNestedPart& a, TWyxNestedPart& b);
  void RemovePart(TWyxNestedPart& part);
  /// Makes the given parts the part's partners.
  void AddOrReplace(TWyxNestedPart& part, TWyxNestedGroup partners);
  /// Adds the pairs of `GetAllRelations` to another recorder.
  void CopyRelation(const TWyxNestedGroup* filter, TCoedgeRelationRecorder& dest) const;

  /// Every pair once; with a filter, those that have at least one part in it.
  [[nodiscard]] std::vector<TRelation> GetAllRelations(const TWyxNestedGroup* filter = nullptr) const;
  /// The part's direct partners.
  [[nodiscard]] TWyxNestedGroup GetOriCoedgeRelation(const TWyxNestedPart& part) const;
  /// The part, then everything joined to it through shared edges, depth first.
  [[nodiscard]] TWyxNestedGroup GetCoedgeGroup(TWyxNestedPart& part) const;
  [[nodiscard]] TWyxNestedGroup GetKeyParts() const;
  /// The part's direct partners, of type `kCircleGroup` for a round part; null for a part that is not recorded.
  [[nodiscard]] const TWyxNestedGroup* FindPartners(const TWyxNestedPart& part) const;

 private:
  struct TEntry {
    std::shared_ptr<TWyxNestedPart> Part;
    TWyxNestedGroup Partners;
  };

  void AddPartner(TWyxNestedPart& part, TWyxNestedPart& partner);
  void RemovePartner(const TWyxNestedPart& part, const TWyxNestedPart& partner);

  TOrderedMap<const TWyxNestedPart*, TEntry> FNestedPartCoedgeGroupDict;
};

}  // namespace sheetnest

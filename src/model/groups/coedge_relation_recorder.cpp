/*
 * Keeps an ordered map from each placed part to the list of its partners. AddRelation and
 * RemoveRelation write both directions, and RemovePart and AddOrReplace rely on that symmetry:
 * they find the lists that name a part by reading the part's own list. An entry shares ownership
 * of its part, so the raw pointer that serves as its key stays valid.
 */
#include "model/groups/coedge_relation_recorder.h"

#include <unordered_set>

namespace sheetnest {
namespace {

// The sizes are tested from the outside in, so each front() is reached only after its list is
// known to hold an item.
bool IsRound(const TWyxNestPart* part) {
  if (!part) return false;
  const TLABHPolygonList& shape = part->GetOriShape();
  return shape.size() == 1 && shape.front().size() == 1 && shape.front().front().size() == 1 &&
         shape.front().front().IsCircle();
}

}  // namespace

void TCoedgeRelationRecorder::Clear() { FNestedPartCoedgeGroupDict.Clear(); }

void TCoedgeRelationRecorder::AddSinglePart(TWyxNestedPart& part) {
  if (FNestedPartCoedgeGroupDict.ContainsKey(&part)) return;
  FNestedPartCoedgeGroupDict.Add(&part, {Share(part), TWyxNestedGroup(IsRound(part.RefPart()) ? kCircleGroup : 0)});
}

// An existing entry keeps its type and partners, and a partner that is already listed is not added
// again.
void TCoedgeRelationRecorder::AddPartner(TWyxNestedPart& part, TWyxNestedPart& partner) {
  FNestedPartCoedgeGroupDict.TryAdd(&part, {Share(part), TWyxNestedGroup()});
  TWyxNestedGroup& partners = FNestedPartCoedgeGroupDict.At(&part).Partners;
  if (!partners.Contains(&partner)) partners.push_back(Share(partner));
}

void TCoedgeRelationRecorder::RemovePartner(const TWyxNestedPart& part, const TWyxNestedPart& partner) {
  if (TEntry* entry = FNestedPartCoedgeGroupDict.TryGetValue(&part)) {
    std::erase_if(entry->Partners, [&partner](const auto& listed) { return listed.get() == &partner; });
  }
}

void TCoedgeRelationRecorder::AddRelation(TWyxNestedPart* a, TWyxNestedPart* b) {
  if (!a || !b) return;
  AddPartner(*a, *b);
  AddPartner(*b, *a);
}

void TCoedgeRelationRecorder::RemoveRelation(TWyxNestedPart& a, TWyxNestedPart& b) {
  RemovePartner(a, b);
  RemovePartner(b, a);
}

void TCoedgeRelationRecorder::RemovePart(TWyxNestedPart& part) {
  for (const auto& partner : GetOriCoedgeRelation(part)) RemovePartner(*partner, part);
  FNestedPartCoedgeGroupDict.Remove(&part);
}

// When partners A and B are replaced by B and C, A forgets the part, B keeps it in its old place
// and C gains it. The group comes by value, so resetting the part's own entry cannot change the
// list being walked.
void TCoedgeRelationRecorder::AddOrReplace(TWyxNestedPart& part, TWyxNestedGroup partners) {
  for (const auto& former : GetOriCoedgeRelation(part)) {
    if (!partners.Contains(former.get())) RemovePartner(*former, part);
  }
  FNestedPartCoedgeGroupDict.AddOrSetValue(&part, {Share(part), TWyxNestedGroup(partners.GetType())});
  for (const auto& partner : partners) {
    // This has to come before AddRelation, which would give a round part without an entry one of
    // type 0.
    AddSinglePart(*partner);
    AddRelation(&part, partner.get());
  }
}

void TCoedgeRelationRecorder::CopyRelation(const TWyxNestedGroup* filter, TCoedgeRelationRecorder& dest) const {
  for (const auto& [a, b] : GetAllRelations(filter)) dest.AddRelation(a, b);
}

// Each pair is stored in both directions, so a partner whose own entry has been walked is left
// out. For a chain A, B, C the result is (A, B) and (B, C), and C adds nothing. An entry that the
// filter skips is not marked as walked: with only B wanted, the result is (B, A) and (B, C).
std::vector<TCoedgeRelationRecorder::TRelation> TCoedgeRelationRecorder::GetAllRelations(
    const TWyxNestedGroup* filter) const {
  std::unordered_set<const TWyxNestedPart*> wanted;
  if (filter) {
    for (const auto& part : *filter) wanted.insert(part.get());
  }
  std::unordered_set<const TWyxNestedPart*> walked;
  std::vector<TRelation> relations;
  for (const auto& [key, entry] : FNestedPartCoedgeGroupDict) {
    if (entry.Partners.empty() || (filter && !wanted.contains(key))) continue;
    for (const auto& partner : entry.Partners) {
      if (!walked.contains(partner.get())) relations.emplace_back(entry.Part.get(), partner.get());
    }
    walked.insert(key);
  }
  return relations;
}

const TWyxNestedGroup* TCoedgeRelationRecorder::FindPartners(const TWyxNestedPart& part) const {
  const TEntry* entry = FNestedPartCoedgeGroupDict.TryGetValue(&part);
  return entry ? &entry->Partners : nullptr;
}

TWyxNestedGroup TCoedgeRelationRecorder::GetOriCoedgeRelation(const TWyxNestedPart& part) const {
  // Reading through the base type copies the parts alone, so the result has type 0 even for a
  // round part.
  const TNestedPartList* partners = FindPartners(part);
  return partners ? TWyxNestedGroup(*partners) : TWyxNestedGroup();
}

// Partners are pushed in reverse so that the first is popped first, as in a recursive walk. With A
// joined to B and C, and B also to D, the order is A, B, D, C. A part can wait on the stack more
// than once; the test after popping drops the repeats. A part that is not recorded comes back
// alone.
TWyxNestedGroup TCoedgeRelationRecorder::GetCoedgeGroup(TWyxNestedPart& part) const {
  TWyxNestedGroup group;
  std::unordered_set<const TWyxNestedPart*> reached;
  // A row of thousands of parts is too deep a walk for the call stack.
  std::vector<TWyxNestedPart*> pending{&part};
  while (!pending.empty()) {
    TWyxNestedPart* next = pending.back();
    pending.pop_back();
    if (!reached.insert(next).second) continue;
    group.push_back(Share(*next));
    if (const TWyxNestedGroup* partners = FindPartners(*next)) {
      for (auto partner = partners->rbegin(); partner != partners->rend(); ++partner) pending.push_back(partner->get());
    }
  }
  return group;
}

TWyxNestedGroup TCoedgeRelationRecorder::GetKeyParts() const {
  TWyxNestedGroup parts;
  for (const auto& [key, entry] : FNestedPartCoedgeGroupDict) parts.push_back(entry.Part);
  return parts;
}

}  // namespace sheetnest

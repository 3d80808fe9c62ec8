#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/document/nest_table.h"
#include "model/parts/nest_part.h"

namespace sheetnest {

using TGetPartNameFunc = std::function<std::string(const TWyxNestPart& part)>;

/// "A" to "Z", then "A1" to "Z1", and so on.
[[nodiscard]] std::string NameSuffixOf(int counter);

/// The part definitions of a document.
class TWyxNestParts : public TWyxNestTable {
 public:
  /// Adds a clone of the part and answers it. A source without an object name is given one. With `move_to_origin` the
  /// clone's box begins at the origin; with `take_infos` the source loses its info records, else they are copied.
  /// A table that is full or has no document raises `OnAddPartOverstep` and answers null.
  TWyxNestPart* AddPart(TWyxNestPart& source, int amount, bool move_to_origin, bool take_infos);
  /// Adds a part, moved to the origin, whose drawing is the shape or, for an insert that is no fly scan, its shapes.
  TWyxNestPart* AddShape(const TWyxShape& shape, int amount, const std::string& name);
  /// As `AddPart`, taking the info records; the new part stands right after `after`, or last when that is null.
  TWyxNestPart* InsertPartAfter(TWyxNestPart& source, const TWyxNestPart* after, int amount, bool move_to_origin);
  /// Whether it holds `MaxNestPartCount` live parts.
  [[nodiscard]] bool IsFull() const;

  /// Erased parts included.
  [[nodiscard]] TWyxNestPart& GetPart(int index) const { return Cast<TWyxNestPart>(GetItem(index)); }
  /// The first live part of that portion name, in any letter case; null when there is none.
  [[nodiscard]] TWyxNestPart* PartByName(std::string_view name) const;
  /// The host's name for the part, else today's date made unique.
  [[nodiscard]] std::string GetAutoPartName(const TWyxNestPart& part);
  /// The suffix, possibly empty, that sets the name apart from every portion name. No suffix is given out twice.
  [[nodiscard]] std::string CheckNameUnion(const std::string& name);
  /// Collects the keys of the part's JSON user data in the table's `TLabelParamData`. False when it has none.
  bool CheckandAddLabelParam(const TWyxNestPart& part);
  void ChangeLabelKeyWord(TWyxObject* sender);
  /// Whether its items are being read, so that some may still be missing.
  [[nodiscard]] bool IsLoading() const { return FLoading; }

  void Clear() override;
  [[nodiscard]] std::string GetFilerName() const override { return "NestParts"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  TGetPartNameFunc OnGetAutoPartName;
  TWyxNotifyEvent OnAddPartOverstep;

 protected:
  void Added(TWyxObject& item) override;
  void Deleting(TWyxObject& item) override;

 private:
  void NameClone(const TWyxNestPart& source, TWyxNestPart& part);
  [[nodiscard]] bool HasLivePartNamed(std::string_view name) const;
  void IndexName(TWyxNestPart& part);
  void ForgetName(const TWyxNestPart& part);

  // Portion names in upper case, of erased parts too.
  std::unordered_map<std::string, std::vector<TWyxNestPart*>> FPartsByName;
  std::unordered_map<const TWyxNestPart*, std::string> FIndexedNames;
  int FAutoPartIdx = 0;
  bool FLoading = false;
};

/// Parts on their way into a document.
class TWyxNestPartList : public std::vector<std::shared_ptr<TWyxNestPart>> {
 public:
  using vector::vector;
  TWyxNestPartList() = default;
  TWyxNestPartList(const TWyxNestPartList&) = default;
  TWyxNestPartList(TWyxNestPartList&&) = default;
  TWyxNestPartList& operator=(const TWyxNestPartList&) = default;
  TWyxNestPartList& operator=(TWyxNestPartList&&) = default;
  virtual ~TWyxNestPartList() = default;

  /// Adds each part with its own amount, moved to the origin, until the table is full. Answers the parts that the
  /// table made, in the order of the list.
  virtual std::vector<TWyxNestPart*> AddToDoc(TCADNestDocument& document);
};

/// Parts together with the drawing blocks that their inserts refer to.
class TWyxNestPartListExt : public TWyxNestPartList {
 public:
  [[nodiscard]] TWyxCADBlockTable& GetExtBlocks() const { return *FExtBlocks; }
  /// Null gives an empty table.
  void SetExtBlocks(std::shared_ptr<TWyxCADBlockTable> blocks);
  /// Moves the blocks into the document, under new names where theirs are taken, and binds the parts' inserts to them.
  void AddBlocksToDoc(TCADDocument& document);

  std::vector<TWyxNestPart*> AddToDoc(TCADNestDocument& document) override;

 private:
  std::shared_ptr<TWyxCADBlockTable> FExtBlocks = New<TWyxCADBlockTable>();
};

}  // namespace sheetnest

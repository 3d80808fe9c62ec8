#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/document/edit_mode.h"
#include "platform/kernel/document.h"

namespace sheetnest {

class TNestEngine;
class TNestTags;
class TWyxNestEntity;
class TWyxNestGroupTable;
class TWyxNestParts;
class TWyxNestPlates;
class TWyxNestResults;
class TWyxNestResult;
class TWyxNestedPart;

/// Kept for the host.
struct TMulTextureMsgRec {
  TGUID MulTexureGUID;
  bool IsAutoCreateDoc = false;

  void Default() { *this = {}; }
};

/// One nesting job: its parts, plates, sheets, saved part groups and tags.
class TCADNestDocument : public TCADDocument {
 public:
  TCADNestDocument();
  ~TCADNestDocument() override;

  [[nodiscard]] TWyxNestParts& GetNestParts() const { return *FNestParts; }
  [[nodiscard]] TWyxNestPlates& GetNestPlates() const { return *FNestPlates; }
  /// The sheets, which are the document's tasks.
  [[nodiscard]] TWyxNestResults& GetNestResults() const { return *FNestResults; }
  [[nodiscard]] TWyxNestGroupTable& GetNestPartsGroup() const { return *FNestPartsGroup; }
  [[nodiscard]] TNestTags& GetNestTags() const { return *FNestTags; }
  /// Null only while the document is being cleared.
  [[nodiscard]] TNestEngine* GetNestEngine() const { return FNestEngine.get(); }
  /// A new engine, which knows every placement that the former one knew.
  void ResetEngine();
  /// Starts the engine id counter again and gives the parts, the sheets and every placement on them new ids from it,
  /// erased ones included; then `ResetEngine`.
  void ResetEngineAndLogId();
  /// Whether it has no live sheet.
  [[nodiscard]] bool IsBlankResult() const;
  /// Whether a live placement other than `except`, on any of its sheets, has that engine id.
  [[nodiscard]] bool HasPlacementId(std::int64_t id, const TWyxNestedPart& except) const;
  /// Whether one of its sheets other than `except`, erased or not, has that engine id.
  [[nodiscard]] bool HasSheetId(std::int64_t id, const TWyxNestResult& except) const;

  [[nodiscard]] std::string GetSessionName() const;
  void SetSessionName(const std::string& name);

  [[nodiscard]] TEditMode GetEditMode() const { return FEditMode; }
  void SetEditMode(TEditMode mode);
  // Each switches every live sheet, and throws when the document is not in the other mode.
  void NestToPathEditMode();
  void PathEditToNestMode();

  // These three raise the events below, except while the document is being loaded or cleared.
  void NestAmountChanged(TWyxNestEntity* entity);
  void NestListAdd(TWyxDocPortion& portion);
  void NestListDelete(TWyxDocPortion& portion);
  void NestProgress(const std::string& text, int total, int step) const;

  /// Erases the hidden group parts that no saved group refers to and no live sheet holds. Saving does so.
  void ClearIsHintPart() const;

  /// Leaves the document in nest mode; a host that then loads the sheets' mementos sets the mode.
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  TWyxNotifyEvent OnNestAmountChanged;
  TWyxNotifyEvent OnNestAdd;
  TWyxNotifyEvent OnNestDelete;
  TMulTextureMsgRec MulTextureMsg;

 protected:
  void InitPortionTables() override;
  void Initialize() override;
  void FreeObjects() override;
  void LoadDefinitions(TXmlNode node) override;
  void ResolvePathEditBlockReferences(TBlockReferences& references) override;

 private:
  void Notify(const TWyxNotifyEvent& event, TWyxObject* sender) const;
  void RenewEngineIds();

  std::unique_ptr<TNestEngine> FNestEngine;
  std::shared_ptr<TWyxNestParts> FNestParts;
  std::shared_ptr<TWyxNestPlates> FNestPlates;
  std::shared_ptr<TWyxNestResults> FNestResults;
  std::shared_ptr<TWyxNestGroupTable> FNestPartsGroup;
  std::shared_ptr<TNestTags> FNestTags;
  TEditMode FEditMode = emNest;
  int FEditModeMsgHandle = 0;
};

}  // namespace sheetnest

#pragma once

#include <string>

#include "templates/category_management.h"

namespace sheetnest {

// Category ids that name no category of the service.
inline constexpr int kAllMaterialCategory = -1;
inline constexpr int kRecentlyUsedCategory = -2;

/// Pages through and searches the catalogue, and remembers what was used last. The category management must outlive it.
class TTemplateManagement {
 public:
  /// With `is_all_material`, pages run over the whole material type, whatever category is asked for.
  TTemplateManagement(TCategoryManagement& category_management, int page_size, bool is_all_material);

  /// The service is asked only for another page than the last, or when that one came back empty.
  TTemplateList GetTemplatelist(int category_id, int page_num);
  /// Of the last category and the keyword.
  [[nodiscard]] int GetTemplateCount() const;
  [[nodiscard]] int LastCategoryID() const { return FCategoryID; }
  [[nodiscard]] int LastPageNum() const { return FPageNum; }

  [[nodiscard]] const std::string& KeyWord() const { return FKeyWord; }
  /// Begins a new search at page 0, and passes the keyword on to the category management.
  void SetKeyWord(const std::string& keyword);

  void AddToRecentlyUsedTemplate(const TTemplateEntry& entry) { FRecentlyUsedTemplate.AddTemplate(entry); }
  void LoadRecentlyUsedTemplate(const std::string& file) { FRecentlyUsedTemplate.LoadTemPlateFromFile(file); }
  void SaveRecentlyUsedTemplate(const std::string& file) const { FRecentlyUsedTemplate.SaveTemplateToFile(file); }

  [[nodiscard]] TJson ToJson() const;

 private:
  void ReadTemplate();

  TOnlineTemplates FTemplates;
  TOnlineTemplates FRecentlyUsedTemplate;
  TCategoryManagement& FCategoryManagement;
  int FCategoryID;
  int FPageNum = 0;
  int FPageSize;
  std::string FKeyWord;
  bool FIsAllMaterial;
};

}  // namespace sheetnest

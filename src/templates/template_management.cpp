/*
 * Keeps one page of the catalogue in memory and asks the service again when the category or page
 * changes, the keyword is set or the page is empty. A separate list of recently used templates
 * goes through files instead of the service. The count is not kept but asked for on each call,
 * with the category and keyword last set.
 */
#include "templates/template_management.h"

#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

std::string MaterialTypeName(int material_type) {
  // The service knows standard parts by this spelling here, though not in its category tree.
  if (material_type == kStandardPartMaterial) return "standar-part";
  return material_type == kReportMaterial ? "fast-report" : "test";
}

}  // namespace

TTemplateManagement::TTemplateManagement(TCategoryManagement& category_management, int page_size, bool is_all_material)
    : FTemplates(category_management.MaterialType()),
      FRecentlyUsedTemplate(category_management.MaterialType()),
      FCategoryManagement(category_management),
      FCategoryID(is_all_material ? kAllMaterialCategory : 0),
      FPageSize(page_size),
      FKeyWord(category_management.KeyWord()),
      FIsAllMaterial(is_all_material) {}

TTemplateList TTemplateManagement::GetTemplatelist(int category_id, int page_num) {
  // Leaves the current page and category alone, so a return to them needs no new request.
  if (category_id == kRecentlyUsedCategory) return FRecentlyUsedTemplate.GetTemplateList();
  // Compared before the new values are stored, since the old ones tell which page the list holds.
  if (category_id != FCategoryID || page_num != FPageNum) FTemplates.Clear();
  FCategoryID = category_id;
  FPageNum = page_num;
  if (FTemplates.Count() == 0) ReadTemplate();
  return FTemplates.GetTemplateList();
}

void TTemplateManagement::ReadTemplate() {
  const auto service = AppSys().Supports<IOnlineResources>();
  if (!service) return;
  const std::string type_name = MaterialTypeName(FCategoryManagement.MaterialType());
  const TJson page = FIsAllMaterial ? service->GetTemplates(type_name, FPageNum, FPageSize, FKeyWord)
                                    : service->GetTemplatesByCategory(FCategoryID, FPageNum, FPageSize, FKeyWord);
  // Loading appends, so the list has to be empty by now; the caller sees to that.
  FTemplates.LoadTemplateFromJson(page);
}

int TTemplateManagement::GetTemplateCount() const {
  const auto service = AppSys().Supports<IOnlineResources>();
  if (!service) return 0;
  return FIsAllMaterial ? service->GetTemplateCount(MaterialTypeName(FCategoryManagement.MaterialType()), FKeyWord)
                        : service->GetTemplateCountByCategory(FCategoryID, FKeyWord);
}

void TTemplateManagement::SetKeyWord(const std::string& keyword) {
  FKeyWord = keyword;
  // The empty list makes the next request read again, even for the same category and page.
  FTemplates.Clear();
  FPageNum = 0;
  FCategoryManagement.SetKeyWord(FKeyWord);
}

TJson TTemplateManagement::ToJson() const {
  return {{"FTemplates", FTemplates.ToJson()},
          {"FRecentlyUsedTemplate", FRecentlyUsedTemplate.ToJson()},
          {"FCategoryManagement", FCategoryManagement.ToJson()},
          {"FCategoryID", FCategoryID},
          {"FPageNum", FPageNum},
          {"FPageSize", FPageSize},
          {"FKeyWord", FKeyWord},
          {"FIsAllMaterial", FIsAllMaterial}};
}

}  // namespace sheetnest

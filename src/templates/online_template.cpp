/*
 * Turns the service's JSON, or a file of the same form, into template objects and back, and
 * fetches their pictures and streams on demand. A list creates the class that fits its material
 * type and lets the new object fill itself from one array element. Two JSON forms exist side by
 * side: the catalogue's keys, which are both read and saved, and the field names that ToJson
 * shows, which nothing here reads back. The order of a list matters, because adding puts an entry
 * in front and saving cuts off the end.
 */
#include "templates/online_template.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/messages.h"
#include "platform/base/error_log.h"
#include "platform/base/errors.h"
#include "platform/base/files.h"

namespace sheetnest {
namespace {

constexpr std::size_t kMaxSavedTemplates = 16;

// Takes the non-empty strings alone: ["a", "", 3] adds "a", and a value that is no array adds
// nothing.
void AppendTexts(const TJson& array, std::vector<std::string>& texts) {
  if (!array.is_array()) return;
  for (const TJson& element : array) {
    if (element.is_string() && !element.get_ref<const std::string&>().empty())
      texts.push_back(element.get<std::string>());
  }
}

// The keys must match those that LoadTemplateFromJson reads, or a saved list would come back
// without the field.
TJson CatalogueJson(const TTemplateEntry& entry) {
  return {{"materialName", entry.TemplateName},
          {"id", entry.TemplateID},
          {"materialVersion", entry.MaterialVersion},
          {"downloadCount", entry.DownloadCount},
          {"usageCount", entry.UsageCount},
          {"materialDesc", entry.Desc},
          {"tags", entry.Tags},
          {"materialPics", entry.ImagePath}};
}

}  // namespace

TShapeStreamPtr DownloadShapeStream(IOnlineResources* service, int template_id) {
  std::string stream;
  // Whatever a failed download left in the buffer is dropped.
  if (!service || !service->DownloadToStream(template_id, stream)) return nullptr;
  return std::make_shared<const std::string>(std::move(stream));
}

TJson OpaqueJson(bool present) { return present ? TJson::object() : TJson(); }

void TOnlineTemplate::LoadTemplateFromJson(const TJson& json) {
  TemplateName = JsonString(json, "materialName");
  if (TemplateName.empty()) return;
  TemplateID = JsonInteger(json, "id");
  MaterialVersion = JsonString(json, "materialVersion");
  DownloadCount = JsonInteger(json, "downloadCount");
  UsageCount = JsonInteger(json, "usageCount");
  AppendTexts(JsonMember(json, "tags"), Tags);
  Desc = JsonString(json, "materialDesc");
  AppendTexts(JsonMember(json, "materialPics"), ImagePath);
}

TJson TOnlineTemplate::ToJson() const {
  return {{"FMaterialName", TemplateName},
          {"FMaterialDesc", Desc},
          {"FImagePath", ImagePath},
          {"FMaterialID", TemplateID},
          {"FMaterialVersion", MaterialVersion},
          {"FTags", Tags},
          {"FDownloadCount", DownloadCount},
          {"FUsageCount", UsageCount}};
}

TShapeStreamPtr TOnlineShapeTemplate::GetFileStream() {
  // The temporary pointer to the service lives until the end of the statement, and so outlasts the
  // download.
  if (!FFileStream) FFileStream = DownloadShapeStream(AppSys().Supports<IOnlineResources>().get(), TemplateID);
  return FFileStream;
}

TJson TOnlineShapeTemplate::ToJson() const {
  TJson json = TOnlineTemplate::ToJson();
  // Shows what has been fetched so far and starts no download.
  json["FFileStream"] = OpaqueJson(FFileStream != nullptr);
  return json;
}

void TOnlineReportTemplate::BufferImage() {
  const auto service = AppSys().Supports<IOnlineResources>();
  if (!service || !FImgList.empty()) return;
  // Kept only when complete: after an exception the next call starts again.
  std::vector<TPicturePtr> pictures;
  // A picture that did not come keeps its place as null, so that positions match those in
  // ImagePath.
  for (const std::string& path : ImagePath) pictures.push_back(service->DownloadImage(path));
  FImgList = std::move(pictures);
}

std::string TOnlineReportTemplate::DownloadFile() const {
  const auto service = AppSys().Supports<IOnlineResources>();
  return service ? service->DownloadFile(TemplateID).value_or("") : "";
}

TJson TOnlineReportTemplate::ToJson() const {
  TJson json = TOnlineTemplate::ToJson();
  TJson& pictures = json["FImgList"] = TJson::array();
  for (const TPicturePtr& picture : FImgList) pictures.push_back(OpaqueJson(picture != nullptr));
  return json;
}

std::shared_ptr<TOnlineTemplate> TOnlineTemplates::CreateTemplate() const {
  switch (FMaterialType) {
    case kPlainMaterial:
      return std::make_shared<TOnlineTemplate>();
    case kStandardPartMaterial:
      return std::make_shared<TOnlineShapeTemplate>();
    case kReportMaterial:
      return std::make_shared<TOnlineReportTemplate>();
    default:
      throw Exception(SuBaseTemplate0);
  }
}

void TOnlineTemplates::AddTemplate(const TTemplateEntry& entry) {
  const auto listed = std::ranges::find(FTemplateList, entry.TemplateID, &TTemplateEntry::TemplateID);
  if (listed != FTemplateList.end()) {
    // Brings the found element to the front and shifts those before it by one: adding 9 to 5, 7, 9
    // gives 9, 5, 7. The listed object stays as it is, and the other fields of the entry are
    // ignored.
    std::rotate(FTemplateList.begin(), listed, listed + 1);
    return;
  }
  const auto copy = CreateTemplate();
  // Copies the catalogue fields only; the new object has no stream or pictures yet.
  static_cast<TTemplateEntry&>(*copy) = entry;
  FTemplateList.insert(FTemplateList.begin(), copy);
}

bool TOnlineTemplates::LoadTemplateFromJson(const TJson& json) {
  // A missing answer is not logged, unlike one of the wrong kind.
  if (json.is_null()) return false;
  if (!json.is_array()) {
    TCerr::W("### Fail ### Load Template From Json Fail. Json = " + JsonToString(json));
    return false;
  }
  for (const TJson& element : json) FTemplateList.emplace_back(CreateTemplate())->LoadTemplateFromJson(element);
  return true;
}

bool TOnlineTemplates::LoadTemPlateFromFile(const std::string& file_name) {
  return LoadTemplateFromJson(ParseJson(ReadFile(file_name)));
}

void TOnlineTemplates::SaveTemplateToFile(const std::string& file_name) const {
  TJson json = TJson::array();
  // AddTemplate puts the latest in front, so of 20 entries the last four are left out.
  for (std::size_t i = 0; i < std::min(FTemplateList.size(), kMaxSavedTemplates); ++i) {
    json.push_back(CatalogueJson(*FTemplateList[i]));
  }
  WriteFile(file_name, JsonToString(json, /*escape_non_ascii=*/true));
}

TJson TOnlineTemplates::ToJson() const {
  TJson templates = TJson::array();
  for (const auto& item : FTemplateList) templates.push_back(item->ToJson());
  return {{"FTemplateList", templates}, {"FMaterialType", FMaterialType}};
}

}  // namespace sheetnest

/*
 * Keeps the list of online categories, the search keyword, and two caches, of pictures and of
 * shape streams, keyed by template id. Categories come from the online service in one call and are
 * then sorted. Pictures are fetched when first asked for by entry, while the lookups by id answer
 * from the caches alone. `FCacheMutex` guards both caches, as another thread may fill them.
 */
#include "templates/category_management.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

template <class Pointer>
Pointer Cached(const std::map<int, Pointer>& cache, int template_id) {
  const auto found = cache.find(template_id);
  // Null means either that nothing is stored or that a null was stored.
  return found == cache.end() ? nullptr : found->second;
}

template <class Pointer>
TJson CacheJson(const std::map<int, Pointer>& cache) {
  TJson json = TJson::object();
  for (const auto& [template_id, item] : cache) json[std::to_string(template_id)] = OpaqueJson(item != nullptr);
  return json;
}

}  // namespace

void TCategory::LoadFromJson(const TJson& json) {
  Path = JsonString(json, "path");
  Grade = JsonInteger(json, "grade");
  CategoryID = JsonInteger(json, "id");
  IsHasChild = JsonBool(json, "hasChild");
  MaterialCount = JsonInteger(json, "materialCount");
  ParentID = JsonInteger(json, "parentId");
  Description = JsonString(json, "categoryDescription");
}

// Uses other keys than `LoadFromJson` reads, such as "FPath" for "path".
TJson TCategory::ToJson() const {
  return {{"FPath", Path},
          {"FGrade", Grade},
          {"FIsHasChild", IsHasChild},
          {"FID", CategoryID},
          {"FMaterialCount", MaterialCount},
          {"FParentID", ParentID},
          {"FDescription", Description}};
}

void TCategoryManagement::SetKeyWord(const std::string& keyword) {
  FKeyWord = keyword;
  // Called after the keyword is stored, so a listener sees the new one, and called even when the
  // text is the same.
  if (OnKeyWordChanged) OnKeyWordChanged(*this);
}

void TCategoryManagement::ReadData() {
  const auto service = AppSys().Supports<IOnlineResources>();
  if (!service) return;
  const TJson categories = service->GetCategories("standard-part");
  if (!categories.is_array()) return;
  for (const TJson& category : categories) FCateGoryList.emplace_back().LoadFromJson(category);
  // Lower grades come first, then lower ids: (2, 5), (1, 9), (1, 3) become (1, 3), (1, 9), (2, 5).
  std::ranges::stable_sort(FCateGoryList, {}, [](const TCategory& c) { return std::pair(c.Grade, c.CategoryID); });
}

TPicturePtr TCategoryManagement::GetImage(const TTemplateEntry& entry) {
  {
    // The lock ends with this block, so that a slow download does not hold up other users of the
    // caches.
    const std::lock_guard lock(FCacheMutex);
    // A stored null counts as an answer too: after a failed download, later calls return null
    // without asking the service again.
    if (FImageDic.contains(entry.TemplateID)) return FImageDic[entry.TemplateID];
  }
  const auto service = AppSys().Supports<IOnlineResources>();
  if (!service || entry.ImagePath.empty()) return nullptr;
  TPicturePtr picture = service->DownloadImage(entry.ImagePath.front());
  const std::lock_guard lock(FCacheMutex);
  // The download thread may have been quicker, or luckier.
  TPicturePtr& cached = FImageDic[entry.TemplateID];
  // Fills the entry only while it is null, so a picture stored during the download is kept and
  // returned.
  if (!cached) cached = std::move(picture);
  return cached;
}

TPicturePtr TCategoryManagement::GetImage(int template_id) const {
  const std::lock_guard lock(FCacheMutex);
  return Cached(FImageDic, template_id);
}

TShapeStreamPtr TCategoryManagement::GetShape(int template_id) const {
  const std::lock_guard lock(FCacheMutex);
  return Cached(FShapeDic, template_id);
}

void TCategoryManagement::SetImage(int template_id, TPicturePtr picture) {
  const std::lock_guard lock(FCacheMutex);
  // Replaces whatever is stored, unlike the download in `GetImage`.
  FImageDic[template_id] = std::move(picture);
}

void TCategoryManagement::SetShape(int template_id, TShapeStreamPtr stream) {
  const std::lock_guard lock(FCacheMutex);
  FShapeDic[template_id] = std::move(stream);
}

TJson TCategoryManagement::ToJson() const {
  TJson categories = TJson::array();
  for (const TCategory& category : FCateGoryList) categories.push_back(category.ToJson());
  // `CacheJson` takes no lock of its own, so it has to be held here until both caches are written.
  const std::lock_guard lock(FCacheMutex);
  return {{"FCateGoryList", categories},
          {"FImageDic", CacheJson(FImageDic)},
          {"FShapeDic", CacheJson(FShapeDic)},
          {"FKeyWord", FKeyWord},
          {"FOnKeyWordChanged", OpaqueJson(OnKeyWordChanged != nullptr)},
          {"FMaterialType", FMaterialType}};
}

}  // namespace sheetnest

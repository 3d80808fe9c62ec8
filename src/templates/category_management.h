#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "templates/online_template.h"

namespace sheetnest {

/// A node of the catalogue's category tree.
struct TCategory {
  std::string Path;
  int Grade = 0;  ///< The level in the tree.
  bool IsHasChild = false;
  int CategoryID = 0;
  int MaterialCount = 0;
  int ParentID = 0;
  std::string Description;

  void LoadFromJson(const TJson& json);
  [[nodiscard]] TJson ToJson() const;
};

/// The category tree, the keyword and the download caches of one material type. The caches may be used from any
/// thread, everything else from the host's only.
class TCategoryManagement {
 public:
  explicit TCategoryManagement(int material_type) : FMaterialType(material_type) {}

  std::function<void(TCategoryManagement& sender)> OnKeyWordChanged;

  [[nodiscard]] int MaterialType() const { return FMaterialType; }
  [[nodiscard]] const std::string& KeyWord() const { return FKeyWord; }
  void SetKeyWord(const std::string& keyword);

  /// Appends the service's categories, and sorts all by grade and then by id.
  void ReadData();
  [[nodiscard]] std::vector<TCategory> GetCategoryList() const { return FCateGoryList; }

  /// The template's first picture. It is asked for once only, also when nothing comes.
  TPicturePtr GetImage(const TTemplateEntry& entry);
  // What the caches hold for a template, or null.
  [[nodiscard]] TPicturePtr GetImage(int template_id) const;
  [[nodiscard]] TShapeStreamPtr GetShape(int template_id) const;
  void SetImage(int template_id, TPicturePtr picture);
  void SetShape(int template_id, TShapeStreamPtr stream);

  [[nodiscard]] TJson ToJson() const;

 private:
  std::vector<TCategory> FCateGoryList;
  mutable std::mutex FCacheMutex;
  std::map<int, TPicturePtr> FImageDic;
  std::map<int, TShapeStreamPtr> FShapeDic;
  std::string FKeyWord;
  int FMaterialType;
};

}  // namespace sheetnest

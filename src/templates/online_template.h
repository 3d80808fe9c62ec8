#pragma once

#include <memory>
#include <string>
#include <vector>

#include "templates/online_resources.h"

namespace sheetnest {

// The material types of the catalogue.
inline constexpr int kPlainMaterial = 0;
inline constexpr int kStandardPartMaterial = 1;
inline constexpr int kReportMaterial = 2;

/// What the catalogue says about a template.
struct TTemplateEntry {
  std::string TemplateName;
  std::string Desc;
  std::vector<std::string> ImagePath;  ///< On the server.
  int TemplateID = 0;
  std::string MaterialVersion;
  std::vector<std::string> Tags;
  int DownloadCount = 0;
  int UsageCount = 0;

  bool operator==(const TTemplateEntry&) const = default;
};

class TOnlineTemplate : public TTemplateEntry {
 public:
  virtual ~TOnlineTemplate() = default;

  /// Of an entry without a name nothing else is read. Tags and picture paths are appended.
  void LoadTemplateFromJson(const TJson& json);
  /// One member for each field.
  [[nodiscard]] virtual TJson ToJson() const;
};

/// A standard part.
class TOnlineShapeTemplate : public TOnlineTemplate {
 public:
  /// Downloaded on first use. Null when that fails; the next call tries again.
  TShapeStreamPtr GetFileStream();
  [[nodiscard]] TJson ToJson() const override;

 private:
  TShapeStreamPtr FFileStream;
};

/// A report layout.
class TOnlineReportTemplate : public TOnlineTemplate {
 public:
  /// Downloads the pictures, unless that has been done.
  void BufferImage();
  /// One for each picture path once they are buffered; null where nothing came.
  [[nodiscard]] std::vector<TPicturePtr> GetImageList() const { return FImgList; }
  /// The path of a local copy of the layout; empty on failure.
  [[nodiscard]] std::string DownloadFile() const;
  [[nodiscard]] TJson ToJson() const override;

 private:
  std::vector<TPicturePtr> FImgList;
};

using TTemplateList = std::vector<std::shared_ptr<TOnlineTemplate>>;

/// A list of templates of one material type.
class TOnlineTemplates {
 public:
  explicit TOnlineTemplates(int material_type) : FMaterialType(material_type) {}

  [[nodiscard]] int Count() const { return static_cast<int>(FTemplateList.size()); }
  [[nodiscard]] TTemplateList GetTemplateList() const { return FTemplateList; }
  void Clear() { FTemplateList.clear(); }

  /// A template of the list's type that is not in the list. Throws for an unknown material type.
  [[nodiscard]] std::shared_ptr<TOnlineTemplate> CreateTemplate() const;
  /// Moves the template of that id to the front, or puts a copy of the entry there.
  void AddTemplate(const TTemplateEntry& entry);

  /// Appends the templates of an array; false for anything else.
  bool LoadTemplateFromJson(const TJson& json);
  /// Appends. Throws `EFileError` when the file cannot be read.
  bool LoadTemPlateFromFile(const std::string& file_name);
  /// Saves the first 16 only.
  void SaveTemplateToFile(const std::string& file_name) const;

  [[nodiscard]] TJson ToJson() const;

 private:
  TTemplateList FTemplateList;
  int FMaterialType;
};

/// Null without the service, and when it fails.
[[nodiscard]] TShapeStreamPtr DownloadShapeStream(IOnlineResources* service, int template_id);

/// How `ToJson` shows a picture, a stream or an event: an empty object when there is one, else null.
[[nodiscard]] TJson OpaqueJson(bool present);

}  // namespace sheetnest

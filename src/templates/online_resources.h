#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/json.h"
#include "platform/host/application.h"

namespace sheetnest {

/// A preview picture, still in the encoding in which it was served.
struct TTemplatePicture {
  std::string Bytes;
};

// Downloads are shared and never change, so one that the host was handed outlives its place in a cache.
using TPicturePtr = std::shared_ptr<const TTemplatePicture>;
using TShapeStreamPtr = std::shared_ptr<const std::string>;

/// The host's access to the online template catalogue. JSON answers are arrays, or null when nothing came.
/// Downloads are also asked for from the download thread.
class IOnlineResources : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{DF4F1A18-BE7E-477F-B564-28A18CFD5D2E}";

  virtual TJson GetTemplates(const std::string& type_name, int page_num, int page_size, const std::string& keyword) = 0;
  virtual int GetTemplateCount(const std::string& type_name, const std::string& keyword) = 0;
  virtual TJson GetTemplatesByCategory(int category_id, int page_num, int page_size, const std::string& keyword) = 0;
  virtual int GetTemplateCountByCategory(int category_id, const std::string& keyword) = 0;
  virtual TJson GetCategories(const std::string& type_name) = 0;

  /// Null when nothing came.
  virtual TPicturePtr DownloadImage(const std::string& path) = 0;
  /// The path of the local copy.
  virtual std::optional<std::string> DownloadFile(int template_id) = 0;
  virtual bool DownloadToStream(int template_id, std::string& stream) = 0;
};

/// What the download thread needs. The host registers it under the identity of `IOnlineResources`.
class IOnlineResourcesExt : public IOnlineResources {
 public:
  static constexpr std::string_view kGuid = "{768FFBB0-C72D-4D55-BBB3-7988A628314E}";

  /// Fills `streams` by template name.
  virtual bool DownloadBatch(const std::vector<int>& template_ids, std::map<std::string, std::string>& streams) = 0;
};

}  // namespace sheetnest

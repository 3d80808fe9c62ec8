#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host/application.h"

namespace sheetnest {

/// Builds the body of a "multipart/form-data" request.
class IMultiPartFormData : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{A984FCE3-E112-4963-8E60-8C900DCAFDCF}";
  static constexpr std::string_view kCreatorName = "HttpMultiPartFormData";

  /// Sends the file's name, but not its folder. Throws `EFileError` when it cannot be read.
  virtual void AddFile(std::string_view field, const std::string& path, std::string_view charset) = 0;
  virtual void AddField(std::string_view name, std::string_view value) = 0;
  [[nodiscard]] virtual std::string Body() const = 0;
  [[nodiscard]] virtual std::string Boundary() const = 0;
};

[[nodiscard]] std::shared_ptr<IMultiPartFormData> NewMultiPartFormData();

}  // namespace sheetnest

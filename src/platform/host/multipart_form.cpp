#include "platform/host/multipart_form.h"

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

/// With the characters that would end the name or its header line written as browsers write them.
std::string Quoted(std::string_view name) {
  return '"' + ReplaceAll(ReplaceAll(ReplaceAll(name, "\"", "%22"), "\r", "%0D"), "\n", "%0A") + '"';
}

/// Random, so that no content can be made to hold it.
std::string NewBoundary() {
  const std::string guid = GUIDToString(CreateGUID());
  return guid.substr(1, guid.size() - 2);
}

class TMultiPartFormData : public IMultiPartFormData {
 public:
  void AddFile(std::string_view field, const std::string& path, std::string_view charset) override {
    AddPart(fmt::format("name={}; filename={}\r\nContent-Type: application/octet-stream; charset={}", Quoted(field),
                        Quoted(ExtractFileName(path)), charset),
            ReadFile(path));
  }
  void AddField(std::string_view name, std::string_view value) override { AddPart("name=" + Quoted(name), value); }
  [[nodiscard]] std::string Body() const override { return FParts + "--" + FBoundary + "--\r\n"; }
  [[nodiscard]] std::string Boundary() const override { return FBoundary; }

 private:
  void AddPart(std::string_view head, std::string_view content) {
    FParts += fmt::format("--{}\r\nContent-Disposition: form-data; {}\r\n\r\n", FBoundary, head);
    FParts.append(content).append("\r\n");
  }

  std::string FBoundary = NewBoundary();
  std::string FParts;
};

}  // namespace

std::shared_ptr<IMultiPartFormData> NewMultiPartFormData() { return std::make_shared<TMultiPartFormData>(); }

}  // namespace sheetnest

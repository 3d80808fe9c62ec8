#include "json_target.h"

#include <nlohmann/json.hpp>

#include "job_exercise.h"
#include "model/document/info_records.h"
#include "pictures/emf_canvas.h"
#include "platform/base/text.h"
#include "platform/kernel/open_file_errors.h"
#include "sorting/part_picker.h"
#include "sorting/sorting_document.h"
#include "support/drawing_text.h"
#include "support/sample_sheets.h"
#include "templates/category_management.h"

namespace sheetnest::fuzz {
namespace {

/// Stands in an input for the path of a drawing of suction cups, which differs from run to run.
constexpr std::string_view kCupsMark = "<cups>";

void ReadPicker(std::string_view text, const TJson& json) {
  static const std::string kCups =
      ScratchFile("cups.dxf", TDrawingText{DxfCircle({}, 10) + DxfCircle({50, 0}, 5)}.Bytes());
  TPartPicker picker;
  picker.LoadFromFile(ScratchFile("picker.json", ReplaceAll(std::string(text), kCupsMark, kCups)));
  TPartPickerLocationInfo location;
  location.FromJson(json);
  picker.RestoreDeviceLocationInfo(location);
  picker.CalcPickUpStatus(TVPolyline2D::FromRect({-20, -20, 100, 100}), {});
  std::ignore = JsonToString({picker.ToJson(), picker.SaveDeviceLocationInfo().ToJson(), location.ToJson()});
}

void ReadSorting(const TJson& json) {
  TOneResultSorting sorting("sheet");
  sorting.LoadFromJson(json);
  std::ignore = sorting.SaveToStream();
}

void ReadCatalogue(const TJson& json) {
  TOnlineTemplates templates(kStandardPartMaterial);
  templates.LoadTemplateFromJson(json);
  TCategory category;
  category.LoadFromJson(json);
  std::ignore = JsonToString({templates.ToJson(), category.ToJson()});
}

void ReadPictureOptions(const TJson& json) {
  constexpr int kSide = 200;
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 80, 40);
  part.SetUUID("lid");
  TWyxNestResult& sheet = AddSheet(*document, 100, 50);
  sheet.PlacePart(part, 0, {5, 5});
  TMetafile picture;
  TEmfCADCanvas(picture, kSide, kSide).CustomPaintThumbnail(sheet, true, json);
  std::ignore = picture.ToEmf();
}

void ReadPayloads(std::string_view text, const TJson& json) {
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 80, 40);
  part.SetExtraData(json);
  if (part.SetPicLabel(json)) std::ignore = part.GetInfo<TPicLabelInfo>()->GetContent();
  std::ignore = SaveAndReload(*document);

  const TXmlDocument xml("Info");
  xml.Root().AddCData(text);
  TJsonUserData().LoadFromXmlNode(xml.Root());
  TLabelParamData().LoadFromXmlNode(xml.Root());
  TOpenFileErrMsg().LogErrs("a.dxf", json);
}

}  // namespace

bool RunJson(std::string_view input) {
  const TJson json = ParseJson(input);
  if (json.is_null()) return false;
  Attempt([&] { ReadPicker(input, json); });
  Attempt([&] { ReadSorting(json); });
  Attempt([&] { ReadCatalogue(json); });
  Attempt([&] { ReadPictureOptions(json); });
  Attempt([&] { ReadPayloads(input, json); });
  return true;
}

std::vector<std::string> JsonSeeds() {
  const TPartPickerLocationInfo location{"Gripper", {10, 20}, 0.5, {{"left", {1, 2}, {{"cup", "1", true}}}}};
  TOneResultSorting sorting("sheet");
  sorting.SetCanSortedOrNot(7, 0, true);
  sorting.AddOrSetSortingResult(7, 0, location);
  return {
      JsonToString(location.ToJson()),
      sorting.SaveToStream(),
      R"([{"endPicker":[{"name":"Gripper","controlMethod":1,"rotaterefPoint":[1,2],"rotateLimit":[-90,90,5],
          "sortingSizeRange":{"XLimit":[50,500],"YLimit":[20,200]},"Resource":{"Drawingpath":"a","DataPath":"<cups>"},
          "Components":[{"name":"left","ID":"1","XLimit":[0,40,10],"YLimit":[0,2,1]},{"name":"right"}],
          "Partitions":[{"Name":"cup","ID":"1","MaxForce":12.7,"ShapesID":[1,2,3,4,5,6,7,8,9]}]}]}])",
      R"([{"materialName":"Flange","id":3,"materialVersion":"1","downloadCount":5,"usageCount":2,"materialDesc":"d",
          "tags":["round"],"materialPics":["a.png"]}])",
      R"({"path":"a/b","grade":2,"id":4,"hasChild":true,"materialCount":9,"parentId":1})",
      R"({"fill":1,"line_width":2,"line_color":"FF8000","thumbnail_version":0,"part_text_size":12,"text_color":"000080",
          "contain_part_text":1,"current_part_handle":0,"orientation":"nvLandscape","part_text":{"lid":"盖 1"}})",
      R"({"Data":"label","CodeID":"A]]>1","Order":{"n":[1,2.5,null]},"UnreadEntity":2,"MissingFonts":true,
          "MissingFontsNameStr":"a,b","ViewPortWarning":true,"InnerWarning":"w"})",
  };
}

}  // namespace sheetnest::fuzz

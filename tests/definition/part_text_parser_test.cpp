/*
 * Checks how text drawn inside a part becomes that part's attributes. The first test gives plain
 * lines to the parser and compares the key and value pairs it returns. The second puts text shapes
 * into a document, has them applied to a part, and reads back name, amount, material and
 * thickness. Both depend on process-wide settings, so labels, units, number format and host
 * procedures are set for the test's scope and put back afterwards.
 */
#include "definition/part_text_parser.h"

#include <gmock/gmock.h>

#include "model/document/info_records.h"
#include "platform/base/scope_guard.h"
#include "platform/host/number_format.h"
#include "platform/host/unit_config.h"
#include "platform/kernel/config.h"
#include "platform/kernel/text_shape.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

using TValues = TPartTextParser::TValues;

class PartTextParser : public testing::Test {
  // The amount label is configured with a full-width colon, yet the lines below match it with an
  // ASCII one.
  TScopedValue<TPartTextConfig> FLabels{CADConfig().PartText, {false, true, "Name", "数量：", "Mat", "THK"}};
};

TEST_F(PartTextParser, ReadsEachKeyFromTheFirstLineWithItsLabel) {
  // The first line that carries a label decides, even when nothing follows it: "数量:" hides the 5
  // of the next line. Unreadable or overflowing numbers fall back to 1 for the amount and 0 for
  // the thickness.
  const std::pair<std::vector<std::string>, TValues> cases[] = {
      {{"数量:3 NAME=支架 A1 mat S235"}, {{"Name", "支架 A1"}, {"Amount", "3"}, {"Material", "S235"}}},
      {{"name: first", "name: second"}, {{"Name", "first"}}},
      {{"数量:", "数量:5"}, {}},
      {{"Name: ", "Names"}, {}},
      {{"数量: abc"}, {{"Amount", "1"}}},
      {{"数量: 1,2，00 pcs"}, {{"Amount", "1200"}}},
      {{"数量:99999999999", "THK:" + std::string(400, '9')}, {{"Amount", "1"}, {"Thickness", "0"}}},
      {{"THK: 1.5.2"}, {{"Thickness", "1.5"}}},
  };
  for (const auto& [lines, values] : cases) EXPECT_EQ(TPartTextParser::ParseText(lines, true), values) << lines[0];
  // With false as second argument a line is not split, so THK stays within the name.
  EXPECT_EQ(TPartTextParser::ParseText({"Name:A THK:2"}, false), (TValues{{"Name", "A THK:2"}}));

  // The comma is now the decimal sign, full-width form included, and the point groups thousands.
  const TScopedValue german(NumberFormat(), {",", "."});
  EXPECT_EQ(TPartTextParser::ParseText({"THK 1.000，25"}, true), (TValues{{"Thickness", "1000.25"}}));
}

TEST_F(PartTextParser, AppliesTheTextsInsideThePartWithTheHostsMaterials) {
  const TScopedValue inches(AppSys().GetUnitConfig().IsInch, true);
  AppSys().RegisterProc("LoadTextures", [](const TVariant&) { return std::vector<std::string>{"Steel"}; });
  AppSys().RegisterProc("AddTexture",
                        [](const TVariant& name) { return std::get<std::string>(name) == "Wood" ? 1 : 0; });
  const TScopeExit withdraw([] {
    AppSys().RegisterProc("LoadTextures", {});
    AppSys().RegisterProc("AddTexture", {});
  });
  // The host's own spelling wins for STEEL. Brass is unknown, but AddTexture answers 0 and the
  // name is kept; for Wood it answers 1 and the material stays empty.
  for (const auto& [written, material] : {std::pair{"STEEL", "Steel"}, {"Brass", "Brass"}, {"Wood", ""}}) {
    const auto document = New<TCADNestDocument>();
    TWyxShapes& model = document->GetActiveModel().GetShapes();
    // Added first, so its name would win if texts outside the 100 x 50 part were read.
    model.Add(New<TWyxText>("Name: outside", TPoint2D{200, 5}));
    model.Add(New<TWyxText>("Name: 2\" lid\r\n数量：4\nTHK=1.5", TPoint2D{5, 5}));
    model.Add(New<TWyxText>(std::string("Mat:") + written, TPoint2D{5, 25}));
    TWyxNestPart& part = AddRectPart(*document, 100, 50);
    TPartTextParser::ParseTextAsPartAttr(part, *document, true);

    EXPECT_EQ(part.GetObjectName(), "2\" lid");
    EXPECT_EQ(part.GetAmount(), 4);
    const auto* info = part.GetInfo<TNestBaseInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Material, material);
    // 1.5 inches times 25.4 is 38.1 mm.
    EXPECT_DOUBLE_EQ(info->Thickness, 38.1);
  }
}

}  // namespace
}  // namespace sheetnest

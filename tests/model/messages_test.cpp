/*
 * Checks that a locale replaces just those message texts whose keys stand in its own section, and
 * only when it is enabled.
 */
#include "model/messages.h"

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/host/application.h"
#include "platform/host/locale_resource.h"

namespace sheetnest {
namespace {

TEST(Messages, AnEnabledLocaleReplacesExactlyTheTextsWhoseKeysItHas) {
  // The messages are global variables. Declared before no_locale, these two are put back after the
  // locale is gone.
  const TScopedValue plate(SPlate, SPlate);
  const TScopedValue modify(SCADModifyPlateSizeCmd, SCADModifyPlateSizeCmd);
  const TScopeExit no_locale([] { AppSys().SetLocale(nullptr); });
  constexpr std::string_view kLocale = R"([NestStrings]
    SPlate=Sheet
    SCADModityPlateSizeCmd=Resize plate
    SCADModifyPlateSizeCmd=not its key
    SRemnantName=never localised
    [Other]
    SPlaced=another section)";

  // The second argument disables the locale, so the text stays as built in.
  AppSys().SetLocale(std::make_shared<TKvLocaleResource>(kLocale, false));
  EXPECT_EQ(SPlate, "排版");

  AppSys().SetLocale(std::make_shared<TKvLocaleResource>(kLocale));
  EXPECT_EQ(SPlate, "Sheet");
  EXPECT_EQ(SCADModifyPlateSizeCmd, "Resize plate");
  EXPECT_EQ(SRemnantName, "余料板");
  EXPECT_EQ(SPlaced, "已排入%d 个");
  EXPECT_EQ(SAutoNest, "SAutoNest");
}

}  // namespace
}  // namespace sheetnest

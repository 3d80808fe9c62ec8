/*
 * Checks the services around the application: its registries, locale texts, stored settings, unit
 * conversion and number formats. The registries are driven from several threads and from within
 * their own callbacks. Settings go through real files in a temporary folder, with a second object
 * standing for the program after a restart.
 */
#include "platform/host/application.h"

#include <thread>

#include <gmock/gmock.h>

#include "platform/base/errors.h"
#include "platform/base/files.h"
#include "platform/host/locale_resource.h"
#include "platform/host/number_format.h"
#include "platform/host/settings.h"
#include "platform/host/unit_config.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

/// Asks the application object for its successor while it is being replaced.
struct TNosyService : virtual IInterface {
  static constexpr std::string_view kGuid = "{0000000A-0000-0000-0000-000000000000}";
  explicit TNosyService(TAppSystem& app) : App(app) {}
  // This runs when the registry drops its last reference. If that happened while a plain mutex of
  // the registry was held, the lookup would block on it.
  ~TNosyService() override { std::ignore = App.FindService(kGuid); }

  TAppSystem& App;
};

TEST(Application, RegistriesMayBeUsedFromManyThreadsAndFromTheirOwnCallbacks) {
  TAppSystem app;
  // The procedure writes a parameter and registers another procedure while it is itself being
  // called, so the call must not hold a lock that these need.
  app.RegisterProc("Store", [&app](const TVariant& value) {
    app.SetParam("Stored", value);
    app.RegisterProc("Other", nullptr);
    return app.GetParam("Stored");
  });
  {
    // The threads are joined when this block ends, so the checks after it see a registry that
    // nobody else is changing.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&app] {
        for (int i = 0; i < 200; ++i) {
          app.RegisterService<TNosyService>(std::make_shared<TNosyService>(app));
          EXPECT_TRUE(app.Supports<TNosyService>());
          // The threads overwrite one another's parameter, but they store the same 7, so the
          // answer does not depend on their order.
          EXPECT_EQ(app.CallProc("Store", 7), TVariant(7));
        }
      });
    }
  }
  // Registering null removes the service. Its destructor still calls the application, which
  // therefore has to be alive here.
  app.RegisterService<TNosyService>(nullptr);
  EXPECT_FALSE(app.Supports<TNosyService>());
  EXPECT_EQ(app.CallProc("Other"), TVariant());
  EXPECT_FALSE(app.CreateNamedObject("Unknown"));
}

TEST(Application, LocaleProceduresRunForEachLocaleAlsoWhenRegisteredLate) {
  TAppSystem app;
  std::string runs;
  app.RegisterLocaleProc([&runs] { runs += 'a'; });
  app.SetLocale(std::make_shared<TKvLocaleResource>(""));
  app.RegisterLocaleProc([&runs] { runs += 'b'; });
  app.SetLocale(std::make_shared<TKvLocaleResource>(""));
  // The first locale runs a, the late registration runs b at once because a locale is already set,
  // and the second locale runs a and b in order.
  EXPECT_EQ(runs, "abab");
}

TEST(LocaleResource, ReadsSectionsQuotesAndEscapes) {
  // The text starts with a UTF-8 byte order mark and mixes line ends. Spaces around a bare value
  // are dropped, quotes keep them, the first equals sign ends the key, and an unknown escape such
  // as \q stays as written.
  const TKvLocaleResource locale(
      "\xEF\xBB\xBF[Texts]\r\n Sum = a=b \r\n;Hidden=x\nPadded=\" x \"\nLines=a\\nb\\\\n\\q\nBlank=\n[Other]\nElse=y");
  const std::pair<const char*, const char*> cases[] = {{"SUM", "a=b"}, {"Padded", " x "},   {"Lines", "a\nb\\n\\q"},
                                                       {"Blank", ""},  {";Hidden", "kept"}, {"Else", "kept"}};
  for (const auto& [key, expected] : cases) {
    // A key that is missing leaves the text untouched, which sets it apart from Blank, whose value
    // is present but empty.
    std::string text = "kept";
    locale.ReadStr("texts", key, text);
    EXPECT_EQ(text, expected) << key;
  }
}

TEST(Settings, CommittedValuesSurviveARestartAndADamagedFileChangesNothing) {
  const TTempFolder folder;
  TDialogSettings first;
  first.SetFileName(folder.File("settings.xml"));
  const TSettingsSection written = first.GetDialogSettings("Report");
  written.WriteString("Currency", " ¥\n");
  written.WriteFloat("Price", 0.1 + 0.2);
  written.WriteBool("Real", false);
  written.Commit();
  // Written after the commit, so it must not reach the file that the second object reads.
  written.WriteInteger("Late", 1);

  TDialogSettings second;
  second.SetFileName(folder.File("settings.xml"));
  WriteFile(folder.File("damaged.xml"), "<Settings>");
  EXPECT_THROW(second.SetFileName(folder.File("damaged.xml")), EFileError);
  const TSettingsSection read = second.GetDialogSettings("Report");
  EXPECT_EQ(read.ReadString("Currency"), " ¥\n");
  // The sum is 0.30000000000000004, so the file has to carry 17 significant digits for an exact
  // match.
  EXPECT_EQ(read.ReadFloat("Price"), 0.1 + 0.2);
  EXPECT_FALSE(read.ReadBool("Real", true));
  // Text that is no number yields the default.
  EXPECT_EQ(read.ReadInteger("Currency", -1), -1);
  EXPECT_FALSE(read.ValueExists("Late"));
  EXPECT_FALSE(second.GetDialogSettings("Import").ValueExists("Price"));
}

TEST(Units, InchesConvertLengthsOnceAndAreasTwice) {
  const TUnitConfig inches{.IsInch = true};
  EXPECT_DOUBLE_EQ(inches.LocalToMetric(1.5), 38.1);
  EXPECT_DOUBLE_EQ(inches.MetricToLocalD(10, 2), 0.39);
  // 1000 / (25.4 * 25.4) is 1.5500.
  EXPECT_DOUBLE_EQ(inches.GetLocalArea(1000, 4), 1.55);
  EXPECT_DOUBLE_EQ(TUnitConfig().GetLocalArea(12.34567, 4), 12.3457);
}

TEST(NumberFormat, ADecimalCommaDoesNotMistakeGroupingForAFraction) {
  const TNumberFormat german{",", "."};
  EXPECT_EQ(german.Localize("1.5; 2"), "1,5; 2");
  EXPECT_EQ(german.TryParse("1,5"), 1.5);
  // The dot groups thousands here, so reading this as 1.5 would be wrong by a factor of a
  // thousand.
  EXPECT_FALSE(german.TryParse("1.500"));
}

}  // namespace
}  // namespace sheetnest

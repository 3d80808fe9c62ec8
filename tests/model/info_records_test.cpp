/*
 * Checks the small records attached to a document and its objects. They are filled, sent through
 * XML text and compared, or read from a bare snippet to see which values are filled in for missing
 * ones. The session counter and the dialog settings outlive a single test, so the tests that use
 * them first bring them into a known state.
 */
#include "model/document/info_records.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "model/messages.h"
#include "platform/base/scope_guard.h"
#include "platform/host/settings.h"
#include "support/sample_parts.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

// The record is built with its defaults before loading, so a snippet needs to hold only the values
// a test is about.
template <class Record>
Record Read(std::string_view xml) {
  Record record;
  record.LoadFromXmlNode(TXmlDocument::Parse(xml).Root());
  return record;
}

// Goes through the written text and not just the node tree, so that escaping and number formats
// are tested as well.
template <class Record>
Record Reread(const Record& record) {
  const TXmlDocument xml("Record");
  record.SaveToXmlNode(xml.Root());
  return Read<Record>(xml.ToString());
}

TEST(InfoRecords, ComeBackWithTheirDocument) {
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 10, 10);
  // The text holds markup, the end mark of a CDATA section and a character outside ASCII, each of
  // which could break careless XML writing.
  const TJson data = ParseJson(R"({"Order": "<a> ]]> 钢", "Batch": 7})");
  part.SetExtraData(data);
  // Without a "Data" entry the label is refused and nothing is attached.
  EXPECT_FALSE(part.SetPicLabel(data));
  EXPECT_TRUE(part.SetPicLabel(ParseJson(R"({"Data": "picture"})")));
  part.GetOrAttachInfo<TResultExportInfo>().SetExportInfoJs(data);
  part.GetOrAttachInfo<TNestBaseInfo>().AddBaseInfo("Brass", "N2", 2.5);
  part.GetOrAttachInfo<TMaterialInfo>().PlatePrice = 12.5;
  part.GetOrAttachInfo<TNestReportInfo>().ClientName = "Client";
  part.GetOrAttachInfo<TNestSessionInfo>().SessionID = "id";
  part.SetUUID("first");
  TEditedPartDataInfo::SetOriPartUUID(part);
  part.SetUUID("second");
  // The second call changes nothing: the record keeps the first id, so it still names the part
  // from which the editing began.
  TEditedPartDataInfo::SetOriPartUUID(part);

  const auto reloaded = SaveAndReload(*document);
  const TWyxNestPart& read = reloaded->GetNestParts().GetPart(0);
  // One record for each kind set above; the refused label and the repeated id add none.
  ASSERT_EQ(read.GetInfoList().size(), 8);
  EXPECT_EQ(read.GetInfo<TJsonUserData>()->GetData(), data);
  EXPECT_EQ(read.GetInfo<TPicLabelInfo>()->GetContent(), "picture");
  EXPECT_EQ(read.GetInfo<TResultExportInfo>()->GetExportInfoJs(), data);
  EXPECT_EQ(read.GetInfo<TNestBaseInfo>()->GasValue, "N2");
  EXPECT_EQ(read.GetInfo<TMaterialInfo>()->PlatePrice, 12.5);
  EXPECT_EQ(read.GetInfo<TNestReportInfo>()->ClientName, "Client");
  EXPECT_EQ(read.GetInfo<TNestSessionInfo>()->SessionID, "id");
  EXPECT_EQ(read.GetInfo<TEditedPartDataInfo>()->Data, "first");
  EXPECT_THAT(reloaded->GetNestParts().GetInfo<TLabelParamData>()->GetData(), ElementsAre("Order", "Batch"));
}

TEST(InfoRecords, APartListRowIsNamedAfterItsFileWithTheDefaultMaterial) {
  // Both slash and backslash end a folder name, whatever the platform, and a path without a folder
  // is its own name.
  for (const auto& [path, name] :
       {std::pair{"/jobs/bolt.dxf", "bolt.dxf"}, {R"(C:\jobs\nut.dxf)", "nut.dxf"}, {"washer", "washer"}, {"", ""}}) {
    const TNestPartInfo row = TNestPartInfo::Create(path);
    EXPECT_EQ(row.FilePath, path);
    EXPECT_EQ(row.PartName, name);
    EXPECT_EQ(row.Amount, 1);
    EXPECT_EQ(row.Material, SuNestInfo1);
    EXPECT_EQ(row.Thickness, 1);
    EXPECT_EQ(row.Gas, "Air");
    EXPECT_EQ(row.NestPart, nullptr);
  }
}

TEST(InfoRecords, UserDataIsEmptyOnlyWithoutAnyValue) {
  // A null counts as no value, and text that is not valid JSON reads as empty data instead of
  // failing the load.
  const std::vector<std::pair<std::string, bool>> cases{
      {R"({"a": 1, "b": null})", false}, {R"({"b": null})", true}, {"{}", true}, {"{broken", true}};
  for (const auto& [text, empty] : cases)
    EXPECT_EQ(Read<TJsonUserData>("<R>" + text + "</R>").IsEmpty(), empty) << text;
}

TEST(InfoRecords, LabelKeysAreListedOnceInAnyCase) {
  TLabelParamData keys;
  keys.addStr("width");
  // "Width" is already there as "width" and the first spelling stays. A key whose value is null is
  // not listed.
  keys.addJsonKey(ParseJson(R"({"Width": 1, "Unset": null, "Height": 2})"));
  EXPECT_THAT(Reread(keys).GetData(), ElementsAre("width", "Height"));
  EXPECT_THAT(Reread(TLabelParamData()).GetData(), ElementsAre());
}

TEST(InfoRecords, OnlyAutoSessionNameAdvancesTheCounter) {
  // The explicit 7 sets the counter, so the test does not depend on earlier ones. A new record
  // only shows the number that comes next: 008 is still free for the following call. That call,
  // given 0, takes it, and the next record shows 009.
  EXPECT_THAT(TNestSessionInfo::AutoSessionName(7), EndsWith("007"));
  EXPECT_THAT(TNestSessionInfo().SessionName, EndsWith("008"));
  EXPECT_THAT(TNestSessionInfo::AutoSessionName(0), EndsWith("008"));
  EXPECT_THAT(TNestSessionInfo().SessionName, EndsWith("009"));
}

TEST(InfoRecords, MissingValuesAreDerivedOrTakenFromOlderNames) {
  // The misspelt attribute is read only where the correct one is absent.
  EXPECT_EQ(Read<TMaterialInfo>(R"(<R MeterialName="Old"/>)").MaterialName, "Old");
  EXPECT_EQ(Read<TMaterialInfo>(R"(<R MeterialName="Old" MaterialName="New"/>)").MaterialName, "New");
  EXPECT_EQ(Read<TMaterialInfo>("<R/>").MaterialName, "SPSS");

  auto report = Read<TNestReportInfo>(R"(<R CutPrice="4" PricePerKg="10"/>)");
  EXPECT_EQ(report.WastePrice, 60);
  // A negative price is stored as it is and replaced on reading. That differs from a missing one:
  // the waste price reads as 60 when absent, but as 5 when it was negative.
  report.CoverPrice = report.BendingPrice = report.WastePrice = -1;
  report = Reread(report);
  EXPECT_THAT((std::vector{report.CoverPrice, report.BendingPrice, report.WastePrice}), ElementsAre(4, 2, 5));
}

TEST(InfoRecords, ReportSettingsAreKeptAndMigratedOnce) {
  DialogSettings().Clear();
  const TScopeExit forget([] { DialogSettings().Clear(); });
  const TSettingsSection section = DialogSettings().GetDialogSettings("TDlgReport");
  section.WriteBool("IsContourCount", true);
  section.WriteBool("ExcludeMarkContour", true);

  TNestReportInfo report;
  // Making the first record turned the two older flags into this one value. It is read again at
  // the end, after a save with a changed flag and another new record, to show that it is not
  // worked out a second time.
  EXPECT_EQ(section.ReadInteger("PunchStatisticalType"), 2);
  report.IsContourCount = false;
  report.IgnoreMarkLength = true;
  report.SaveConfig();
  EXPECT_TRUE(TNestReportInfo().IgnoreMarkLength);
  EXPECT_EQ(section.ReadInteger("PunchStatisticalType"), 2);
}

}  // namespace
}  // namespace sheetnest

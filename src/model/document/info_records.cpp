#include "model/document/info_records.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "model/messages.h"
#include "model/parts/nest_part.h"
#include "platform/base/date_time.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/host/settings.h"

namespace sheetnest {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kReportSection = "TDlgReport";
constexpr double kWasteShare = 0.6;
/// What a saved bending or waste price that was negative becomes, as a share of the price that it derives from.
constexpr double kUnsetPriceShare = 0.5;

std::atomic<int> session_counter = 1;

std::string SessionNameOf(int counter) { return fmt::format("{}{:03}", FormatDateTime("YYYYMMDD"), counter); }

void WritePayload(TXmlNode node, std::string_view text) { node.AddCData(fmt::format("{0}{1}{0}", kLineBreak, text)); }

std::string ReadPayload(TXmlNode node) { return Trim(node.Text()); }

/// Reads attributes into fields that keep their values when the attribute is absent.
struct TKeepingReader {
  TXmlNode Node;

  template <class T>
  void operator()(std::string_view name, T& field) const {
    TXmlReader{Node}(name, field, T(field));
  }
};

template <class Self, class Filer>
void FileSession(Self& self, const Filer& file) {
  file("AutoTechByMaterial", self.AutoTechByMaterial);
  file("SessionName", self.SessionName);
  file("SessionID", self.SessionID);
}

template <class Self, class Filer>
void FileMaterial(Self& self, const Filer& file) {
  file("UnitPrice", self.UnitPrice);
  file("MaterialName", self.MaterialName);
  file("GasType", self.GasType);
  file("Thickness", self.Thickness);
  file("CutPrice", self.CutPrice);
  file("TimePrice", self.TimePrice);
  file("PiercePrice", self.PiercePrice);
  file("PlatePrice", self.PlatePrice);
}

template <class Filer>
void FileReport(TNestReportInfo& self, const Filer& file) {
  file("ClientName", self.ClientName);
  file("TechName", self.TechName);
  file("Density", self.Density);
  file("PricePerKg", self.PricePerKg);
  file("PiercePrice", self.PiercePrice);
  file("CutPrice", self.CutPrice);
  file("MarkPrice", self.MarkPrice);
  file("CoverPrice", self.CoverPrice);
  file("BendingPrice", self.BendingPrice);
  file("WastePrice", self.WastePrice);
  file("PricePerHour", self.PricePerHour);
  file("UnitKind", self.UnitKind);
  file("CurrencyUnit", self.CurrencyUnit);
  file("TotalPrice", self.TotalPrice);
  file("PlateType", self.PlateType);
  file("IgnoreMarkLength", self.IgnoreMarkLength);
  file("IsContourCount", self.IsContourCount);
  file("UseRealCutLength", self.UseRealCutLength);
  file("ExcludeMarkContour", self.ExcludeMarkContour);
}

template <class Self, class Filer>
void FileBaseInfo(Self& self, const Filer& file) {
  file("Thickness", self.Thickness);
  file("GasValue", self.GasValue);
  file("Material", self.Material);
}

/// Restates the older switches as the choices that the report dialog keeps now.
void MigrateReportSettings(const TNestReportInfo& report, const TSettingsSection& section) {
  enum TPunchCount { kPiercings = 0, kContours = 1, kCutContours = 2 };
  const TPunchCount contours = report.ExcludeMarkContour ? kCutContours : kContours;
  section.WriteBool("ReadPreValue", true);
  section.WriteInteger("MaterialStatisticalType", report.PlateType);
  section.WriteInteger("LengStatisticalType", report.UseRealCutLength ? 0 : 1);
  section.WriteInteger("PunchStatisticalType", report.IsContourCount ? contours : kPiercings);
}

}  // namespace

void RegisterInfoRecords() {
  TClassDict<TWyxInfo>& classes = TWyxInfo::ClassDict();
  RegisterClass<TNestSessionInfo>(classes, "NestSession");
  RegisterClass<TMaterialInfo>(classes, "Material");
  RegisterClass<TNestReportInfo>(classes, "NestReport");
  RegisterClass<TJsonUserData>(classes, "JsonUserData");
  RegisterClass<TPicLabelInfo>(classes, "Pic");
  RegisterClass<TEditedPartDataInfo>(classes, "SnipPartData");
  RegisterClass<TNestBaseInfo>(classes, "NestBaseInfo");
  RegisterClass<TResultExportInfo>(classes, "ResultExportInfo");
}

TNestSessionInfo::TNestSessionInfo() : SessionName(SessionNameOf(session_counter)) {}

std::string TNestSessionInfo::AutoSessionName(int start) {
  if (start > 0) session_counter = start;
  return SessionNameOf(session_counter++);
}

void TNestSessionInfo::LoadFromXmlNode(TXmlNode node) { FileSession(*this, TKeepingReader{node}); }

void TNestSessionInfo::SaveToXmlNode(TXmlNode node) const { FileSession(*this, TXmlWriter{node}); }

void TMaterialInfo::LoadFromXmlNode(TXmlNode node) {
  FileMaterial(*this, TKeepingReader{node});
  const std::string older_name = node.ReadString("MeterialName");
  if (node.ReadString("MaterialName").empty() && !older_name.empty()) MaterialName = older_name;
}

void TMaterialInfo::SaveToXmlNode(TXmlNode node) const { FileMaterial(*this, TXmlWriter{node}); }

TNestReportInfo::TNestReportInfo() {
  DerivePrices();
  LoadConfigFromSettings();
}

void TNestReportInfo::DerivePrices() {
  CoverPrice = CutPrice;
  BendingPrice = CutPrice;
  WastePrice = kWasteShare * PricePerKg;
}

void TNestReportInfo::LoadConfigFromSettings() {
  const TSettingsSection section = DialogSettings().GetDialogSettings(kReportSection);
  PlateType = section.ReadInteger("PlateType");
  UnitKind = section.ReadInteger("UnitKind");
  CurrencyUnit = section.ReadString("CurrencyUnit");
  UseRealCutLength = section.ReadBool("UseRealCutLength", true);
  IgnoreMarkLength = section.ReadBool("IgnoreMarkingLength");
  ExcludeMarkContour = section.ReadBool("ExcludeMarkContour");
  IsContourCount = section.ReadBool("IsContourCount");
  if (!section.ReadBool("ReadPreValue")) MigrateReportSettings(*this, section);
}

void TNestReportInfo::SaveConfig() const {
  const TSettingsSection section = DialogSettings().GetDialogSettings(kReportSection);
  section.WriteInteger("PlateType", PlateType);
  section.WriteString("CurrencyUnit", CurrencyUnit);
  section.WriteBool("UseRealCutLength", UseRealCutLength);
  section.WriteBool("IgnoreMarkingLength", IgnoreMarkLength);
  section.WriteBool("ExcludeMarkContour", ExcludeMarkContour);
  section.WriteBool("IsContourCount", IsContourCount);
  section.Commit();
}

void TNestReportInfo::LoadFromXmlNode(TXmlNode node) {
  if (!std::exchange(FInitialed, true)) DerivePrices();
  FileReport(*this, TKeepingReader{node});
}

void TNestReportInfo::SaveToXmlNode(TXmlNode node) const {
  TNestReportInfo saved = *this;
  if (CoverPrice < 0) saved.CoverPrice = CutPrice;
  if (BendingPrice < 0) saved.BendingPrice = kUnsetPriceShare * CutPrice;
  if (WastePrice < 0) saved.WastePrice = kUnsetPriceShare * PricePerKg;
  FileReport(saved, TXmlWriter{node});
}

const TJson& TJsonInfo::GetData() const {
  static const TJson kNone;
  return FData ? *FData : kNone;
}

void TJsonInfo::SetData(const TJson& data) { FData = std::make_shared<const TJson>(data); }

void TJsonInfo::LoadFromXmlNode(TXmlNode node) { SetData(ParseJson(ReadPayload(node))); }

void TJsonInfo::SaveToXmlNode(TXmlNode node) const {
  if (!GetData().is_null()) WritePayload(node, JsonToString(GetData()));
}

bool TJsonUserData::IsEmpty() const {
  const TJson& data = GetData();
  return std::all_of(data.begin(), data.end(), [](const TJson& member) { return member.is_null(); });
}

std::string TPicLabelInfo::GetContent() const {
  const TJson& content = JsonMember(GetData(), "Data");
  if (content.is_null()) return {};
  return content.is_string() ? content.get<std::string>() : JsonToString(content);
}

void TLabelParamData::addStr(const std::string& key) {
  if (FUpperKeys.insert(UpperCase(key)).second) FParamList.push_back(key);
}

void TLabelParamData::addJsonKey(const TJson& object) {
  if (!object.is_object()) return;
  for (const auto& member : object.items()) {
    if (!member.value().is_null()) addStr(member.key());
  }
}

void TLabelParamData::LoadFromXmlNode(TXmlNode node) {
  FParamList.clear();
  FUpperKeys.clear();
  for (const std::string& key : SplitLines(ReadPayload(node))) addStr(key);
}

void TLabelParamData::SaveToXmlNode(TXmlNode node) const {
  std::string lines;
  for (const std::string& key : FParamList) lines.append(key).append(kLineBreak);
  WritePayload(node, lines);
}

void TNestBaseInfo::AddBaseInfo(std::string material, std::string gas, double thickness) {
  Material = std::move(material);
  GasValue = std::move(gas);
  Thickness = thickness;
}

void TNestBaseInfo::LoadFromXmlNode(TXmlNode node) { FileBaseInfo(*this, TKeepingReader{node}); }

void TNestBaseInfo::SaveToXmlNode(TXmlNode node) const { FileBaseInfo(*this, TXmlWriter{node}); }

void TEditedPartDataInfo::SetOriPartUUID(TWyxNestPart& part) {
  auto& record = part.GetOrAttachInfo<TEditedPartDataInfo>();
  if (record.Data.empty()) record.Data = part.GetUUID();
}

void TEditedPartDataInfo::LoadFromXmlNode(TXmlNode node) { Data = ReadPayload(node); }

void TEditedPartDataInfo::SaveToXmlNode(TXmlNode node) const { WritePayload(node, Data); }

TNestPartInfo TNestPartInfo::Create(const std::string& path) {
  return {.FilePath = path,
          .PartName = ExtractFileName(path),
          .Amount = 1,
          .Material = SuNestInfo1,
          .Thickness = 1,
          .Gas = "Air"};
}

}  // namespace sheetnest

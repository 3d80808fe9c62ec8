#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/json.h"
#include "platform/kernel/info.h"

namespace sheetnest {

class TWyxNestPart;

/// Lets a load recreate the records below, except `TLabelParamData`, whose keys the parts bring back.
void RegisterInfoRecords();

/// Gives a record class its `Clone`.
template <class Record, class Base = TWyxInfo>
class TCopyableInfo : public Base {
 public:
  [[nodiscard]] std::shared_ptr<TWyxInfo> Clone() const override {
    return std::make_shared<Record>(static_cast<const Record&>(*this));
  }
};

class TNestSessionInfo : public TCopyableInfo<TNestSessionInfo> {
 public:
  /// Named as the next `AutoSessionName` would.
  TNestSessionInfo();
  /// Today's date and the process's session counter, which then advances. A `start` above 0 sets the counter first.
  static std::string AutoSessionName(int start);

  [[nodiscard]] std::string GetFilerName() const override { return "NestSession"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  bool AutoTechByMaterial = false;
  std::string SessionName;
  std::string SessionID;
};

class TMaterialInfo : public TCopyableInfo<TMaterialInfo> {
 public:
  [[nodiscard]] std::string GetFilerName() const override { return "Material"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  double UnitPrice = 100;
  std::string MaterialName = "SPSS";
  std::string GasType = "Air";
  double Thickness = 1;
  double CutPrice = 1;
  double TimePrice = 10;
  double PiercePrice = 0.1;
  double PlatePrice = 0;
};

/// The figures of a cost report. A negative cover, bending or waste price is saved as one derived from the others.
class TNestReportInfo : public TCopyableInfo<TNestReportInfo> {
 public:
  /// Reads the settings.
  TNestReportInfo();
  void LoadConfigFromSettings();
  void SaveConfig() const;

  [[nodiscard]] std::string GetFilerName() const override { return "NestReport"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  std::string ClientName = "CustomerX";
  std::string TechName = "TechNameX";
  double Density = 7800;
  double PricePerKg = 100;
  double PiercePrice = 0.1;
  double CutPrice = 1;
  double MarkPrice = 0.66;
  double CoverPrice = 0;
  double BendingPrice = 0;
  double WastePrice = 0;
  double PricePerHour = 10;
  int UnitKind = 0;
  std::string CurrencyUnit;
  double TotalPrice = 500;
  int PlateType = 0;  ///< How plates are charged.
  bool IgnoreMarkLength = false;
  bool IsContourCount = false;
  bool UseRealCutLength = true;
  bool ExcludeMarkContour = false;

 private:
  void DerivePrices();

  bool FInitialed = false;
};

/// A record whose content is one JSON value.
class TJsonInfo : public TWyxInfo {
 public:
  /// Null when there is none.
  [[nodiscard]] const TJson& GetData() const;
  void SetData(const TJson& data);

  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 private:
  std::shared_ptr<const TJson> FData;
};

/// A part's free data, whose members can be printed on labels.
class TJsonUserData : public TCopyableInfo<TJsonUserData, TJsonInfo> {
 public:
  [[nodiscard]] std::string GetFilerName() const override { return "JsonUserData"; }
  /// Whether no member holds a value.
  [[nodiscard]] bool IsEmpty() const override;
};

class TPicLabelInfo : public TCopyableInfo<TPicLabelInfo, TJsonInfo> {
 public:
  [[nodiscard]] std::string GetFilerName() const override { return "Pic"; }
  /// The member "Data", as text.
  [[nodiscard]] std::string GetContent() const;
};

class TResultExportInfo : public TCopyableInfo<TResultExportInfo, TJsonInfo> {
 public:
  [[nodiscard]] std::string GetFilerName() const override { return "ResultExportInfo"; }
  [[nodiscard]] const TJson& GetExportInfoJs() const { return GetData(); }
  void SetExportInfoJs(const TJson& data) { SetData(data); }
};

/// The keys that labels can print, each once in any letter case.
class TLabelParamData : public TCopyableInfo<TLabelParamData> {
 public:
  [[nodiscard]] const std::vector<std::string>& GetData() const { return FParamList; }
  void addStr(const std::string& key);
  /// The names of the members that hold a value.
  void addJsonKey(const TJson& object);

  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 private:
  std::vector<std::string> FParamList;
  std::unordered_set<std::string> FUpperKeys;
};

class TNestBaseInfo : public TCopyableInfo<TNestBaseInfo> {
 public:
  void AddBaseInfo(std::string material, std::string gas, double thickness);

  [[nodiscard]] std::string GetFilerName() const override { return "NestBaseInfo"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  double Thickness = 1;
  std::string GasValue;
  std::string Material;
};

/// Which part an edited part was made from.
class TEditedPartDataInfo : public TCopyableInfo<TEditedPartDataInfo> {
 public:
  /// Records the part's UUID on it, unless one is recorded.
  static void SetOriPartUUID(TWyxNestPart& part);

  [[nodiscard]] std::string GetFilerName() const override { return "SnipPartData"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  std::string Data;  ///< The UUID.
};

/// A row of the part list that import and export fill.
struct TNestPartInfo {
  /// With the default material and, given a path, named after its file.
  [[nodiscard]] static TNestPartInfo Create(const std::string& path = {});

  std::string FilePath;
  std::string PartName;
  int Amount = 0;
  std::string Material;
  double Thickness = 0;
  std::string Gas;
  std::string Fit_Texture;
  std::string Custom_info;
  TWyxNestPart* NestPart = nullptr;
};

using TNestPartInfoList = std::vector<TNestPartInfo>;

}  // namespace sheetnest

#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/kernel/portion.h"

namespace sheetnest {

/// Settings that are found by name.
class TXmlSubConfig {
 public:
  [[nodiscard]] bool GetBool(std::string_view key, bool absent = false) const;
  [[nodiscard]] double GetDouble(std::string_view key, double absent = 0) const;
  void SetBool(const std::string& key, bool value);
  void SetDouble(const std::string& key, double value);

 private:
  std::map<std::string, std::variant<bool, double>, std::less<>> FValues;
};

/// Texts that stay in every view until they are deleted.
class TCADViewMsgs {
 public:
  enum class TAlign { Near, Center, Far };
  struct TMsg {
    std::string Text;
    int X = 0;
    int Y = 0;
    TAlign Horizontal = TAlign::Near;
    TAlign Vertical = TAlign::Near;
    TColor Color = 0;
    int FontSize = 0;
  };

  /// Answers a handle, never 0.
  int AddMsg(TMsg message);
  void DeleteMsg(int handle);
  [[nodiscard]] const std::map<int, TMsg>& Messages() const { return FMessages; }

 private:
  std::map<int, TMsg> FMessages;
  int FLastHandle = 0;
};

/// A step that can be switched on, with the distance that it works to.
struct TToleranceOption {
  bool Enabled = false;
  double Value = 0;
};

struct TImportConfig {
  TToleranceOption CloseGaps{true, 0.1};
  TToleranceOption RemoveDuplicates{true, 0.01};
  /// Curves of a drawing that meet end to end are joined as it is loaded.
  TToleranceOption ConnectNear{true, 0.1};
  bool OverrideFont = false;
  std::string OverrideFontName;
  bool DropLoneTexts = false;
  int OutlineDirection = 0;  ///< 1 makes the outlines of new parts clockwise, 2 counter-clockwise.
};

struct TPartTextConfig {
  bool NameFromSingleText = false;
  bool ParseTextAttributes = false;
  std::string NameLabel;
  std::string AmountLabel;
  std::string MaterialLabel;
  std::string ThicknessLabel;
};

/// Also holds "SpecialCutupPath", "IsCommonPlateChange", "CommonPlateWithCutUp" and "EdgeFirstDis" by name.
struct TCoedgeConfig : TXmlSubConfig {
  bool SplitAtPlateSides = false;
  TToleranceOption FitPrecision{false, 1.0};
  bool NoFastPierce = false;
};

struct TManualNestConfig {
  double MinCutAccuracy = 0.01;
  double MinCoedgeLength = 0.1;
  bool AllowOutsidePlate = false;
};

/// Also holds "UserData" and "PDFWithoutPartText" by name.
struct TCADConfig : TXmlSubConfig {
  TImportConfig Import;
  TPartTextConfig PartText;
  TCoedgeConfig Coedge;
  TManualNestConfig ManualNest;
  TCADViewMsgs ViewMsgs;
  int HomeRefType = kHomeLeftBottom;
  int UtilizationMode = 0;  ///< 1 measures the box around the parts, anything else the parts.
  bool SubtractRemnants = false;
  bool SortInsideParts = false;  ///< Sorting a sheet also sorts the shapes inside each of its inserts.
  bool RotateSortDirection = false;
  bool SaveCutoffAsPolyline = false;
  bool QuietMode = false;
  int PreviewMode = 0;
};

/// Read and written on the host's main thread only.
[[nodiscard]] TCADConfig& CADConfig();

// The kernel's own texts.
inline constexpr std::string_view SRect = "Rectangle";
inline constexpr std::string_view SAreaFmt = "Area: %s";

}  // namespace sheetnest

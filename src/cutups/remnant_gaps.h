#pragma once

#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

/// How far a remnant line stops short at the ends that it was drawn with.
class TWyxRemnantInfo : public TWyxInfo {
 public:
  static constexpr std::string_view kFilerName = "RemnantInfo";

  [[nodiscard]] std::shared_ptr<TWyxInfo> Clone() const override { return std::make_shared<TWyxRemnantInfo>(*this); }
  [[nodiscard]] std::string GetFilerName() const override { return std::string(kFilerName); }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

  double FRemnantGap = 0;
  double FRemnantEndGap = 0;
};

/// The gaps of a remnant line. Start and end are those of the line as it runs now, also after it was reversed.
class TWyxRemnantHelper {
 public:
  explicit TWyxRemnantHelper(TWyxLwPolyline& line) : FLine(line) {}

  [[nodiscard]] TWyxRemnantInfo* GetRemnantInfo() const { return FLine.GetInfo<TWyxRemnantInfo>(); }
  [[nodiscard]] bool IsAddGap() const { return GetRemnantInfo() != nullptr; }
  /// A gap of 0 keeps the one that is there.
  void AddGap(double start_gap, double end_gap);
  /// Sets the ends as the line was drawn, whichever way it runs now.
  void AddGap(double value, bool is_start_need, bool is_end_need);
  [[nodiscard]] double GetStartGap() const;
  [[nodiscard]] double GetEndGap() const;

  // Where the line would begin and end without its gaps.
  [[nodiscard]] TPoint2D GetRemanantStartPt() const;
  [[nodiscard]] TPoint2D GetRemanantEndPt() const;
  [[nodiscard]] static TPoint2D GetExtendPt(const TLine2D& line, double distance);

 private:
  [[nodiscard]] bool HasGaps() const { return IsAddGap() && FLine.GetSemgentCount() > 0; }

  TWyxLwPolyline& FLine;
};

}  // namespace sheetnest

#pragma once

#include <iosfwd>

#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

enum TClipDir { cdLefttoRight = 0, cdRightToLeft = 1, cdTopToBottom = 2, cdBottomToTop = 3 };

/// A line along which a nested sheet is cut into pieces.
class TWyxCutoffLine : public TWyxLwPolyline {
 public:
  static constexpr std::string_view kFilerName = "CutoffLine";
  /// The flag bit with which a view fades the line's path.
  static constexpr int kFadedBit = 3;

  using TWyxLwPolyline::TWyxLwPolyline;
  void AfterConstruction() override;

  /// The same line as a plain polyline, for readers that do not know this class.
  [[nodiscard]] std::shared_ptr<TWyxLwPolyline> SaveAsOldShape() const;
  // The vertices in binary form, for a host's shape-pack filer. The reader throws `EFileError` for damaged data.
  void LoadCurveData(std::istream& reader);
  void SaveCurveData(std::ostream& writer) const;

  [[nodiscard]] bool GetSelected() const override { return false; }
  [[nodiscard]] bool GetIsCutOff() const override { return true; }
  [[nodiscard]] bool GetIsRemnant() const override { return false; }
  [[nodiscard]] bool GetIsRemnantOrCutup() const override { return true; }
  [[nodiscard]] TColor GetViewColor(bool is_path) const override;
  /// That of a plain polyline while the configuration says `SaveCutoffAsPolyline`.
  [[nodiscard]] std::string GetFilerName() const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override { return New<TWyxCutoffLine>(); }
};

}  // namespace sheetnest

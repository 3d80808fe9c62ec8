#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "pictures/emf_config.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/metafile.h"
#include "platform/host/application.h"

namespace sheetnest {

class TEmfCADCanvas;
class TWyxDocPortion;
class TWyxNestPart;

/// The host's labelling of the parts in a picture.
class IPartLabelService : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{4F83D3C4-1757-4EDE-BFBE-E95B2ECD67EB}";
  using TLabelTextGetter = std::function<std::string(const TWyxObject* object)>;

  /// Called when the viewport is fitted, before the shapes are drawn.
  virtual void DrawLabels(TEmfCADCanvas& canvas, TWyxDocPortion& portion) = 0;
  /// An empty getter leaves the texts to the service.
  virtual void SetLabelTextGetter(TLabelTextGetter getter) = 0;
  /// The picture shows the rectangle around the parts, not the plate.
  virtual void SetUseResultRect(bool use) = 0;
};

struct TPlainPictureOptions {
  int PenWidth = 1;
  TColor PenColor = clBlack;
  bool PartNumbers = false;
  bool Labels = false;
};

struct TReportPictureOptions {
  bool PartNumbers = false;
  bool Labels = false;
  bool ResultRect = false;  ///< Show the rectangle around the parts, and no plate.
  bool SizeMarks = false;   ///< Write the plate's size beside the corner at which cutting starts.
};

/// Records portions into a metafile, which gets the picture when the canvas goes. A side of 0 gives an empty metafile,
/// and a negative or absurd one is an `EGraphics`.
class TEmfCADCanvas : public TCADCanvas {
 public:
  using TPartIDDic = std::map<std::weak_ptr<const TWyxNestPart>, int, std::owner_less<>>;

  TEmfCADCanvas(TMetafile& metafile, int width, int height);

  [[nodiscard]] TWyxViewport& GetViewport() override { return FViewport; }
  /// Fits the world rectangle into the picture, one pixel from its edges.
  void CalcViewport(TPoint2D min, TPoint2D max);
  [[nodiscard]] TEmfFileConfig& GetEmfConfig() { return FEmfConfig; }
  /// What `PaintLabels` was told.
  [[nodiscard]] bool GetRotate90() const { return FRotate90; }

  /// Marking and cut-off lines are dashed; the plate of a sheet is drawn in dashes and dots.
  void PaintThumbnail(TWyxDocPortion& portion, bool draw_plate);
  /// With the options of `TEmfFileConfig`.
  void CustomPaintThumbnail(TWyxDocPortion& portion, bool draw_plate, const TJson& options);
  /// Fills the shape if the options ask for it.
  void DrawFillPart(const TWyxShape& shape);
  /// Writes the options' text for a placed part in the middle of it, as large as fits.
  void DrawPartTextCenter(const TWyxShape& shape);
  /// Writes the text at the middle of a closed curve, or of an insert's bound, when there is room for it.
  void TryDrawShapeLabel(const TWyxShape& shape, const std::string& text, const TMatrix2D& matrix);

  /// The numbers of the parts, which the host fills in. They are dropped with the package.
  [[nodiscard]] static TPartIDDic& PartIDDic();
  /// The number of a part or of the part that it mirrors, "~" when there is none; empty for anything but a part.
  [[nodiscard]] static std::string GetPartID(const TWyxObject* object);

  // The larger of the two sizes becomes the picture's width, and a plate that is higher than wide is turned clockwise.
  static void GetThumbnail(TWyxDocPortion& portion, TMetafile& metafile, int width, int height,
                           const TPlainPictureOptions& options);
  static void GetThumbnail(TWyxDocPortion& portion, TMetafile& metafile, int width, int height,
                           const TReportPictureOptions& options);
  /// Of exactly that size, never turned, and without labels.
  [[nodiscard]] static TMetafile GetQRThumbnail(TWyxDocPortion& portion, int width, int height);
  [[nodiscard]] static TMetafile GetPartThumbnail(TWyxNestPart& part, int width, int height, TColor color);
  /// Records the metafile's picture again, unscaled, into one of that size. It adds no label.
  static void PaintLabels(TWyxDocPortion& portion, TMetafile& metafile, int width, int height, bool rotate);

 protected:
  [[nodiscard]] TSurface& CreateHandle() override { return FMetaFileCanvas; }
  /// A picture for paper shows no state.
  void SetCanvasStyle(TCanvasStyle style) override;

 private:
  void FitTurned(const TRect2D& world, int preview_mode);
  [[nodiscard]] bool HidesTexts() const;
  void PaintShape(TWyxShape& shape, bool hide_texts);

  TMetafileCanvas FMetaFileCanvas;
  bool FRotate90 = false;
  TWyxViewport FViewport;
  int FPenWidth = 1;
  TColor FPenColor = clBlack;
  TEmfFileConfig FEmfConfig;
};

}  // namespace sheetnest

#pragma once

#include <iosfwd>
#include <string_view>

#include "pictures/emf_canvas.h"

namespace sheetnest {

/// The application parameter that is true while a report picture of high resolution is drawn.
inline constexpr std::string_view kHighResThumbnailParam = "HighResThumbnail";

class IDrawResultEmf : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{3DA099D5-C1C7-42A2-B64D-598BE4BD1493}";

  /// Writes the plain picture of a portion, with the host's labels, as an EMF file.
  virtual void GetThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height, int pen_width,
                            TColor pen_color, bool part_numbers) const = 0;
};

/// A size that gives no picture is an `EGraphics`, and nothing is written or set.
class TDrawResultEmf : public IDrawResultEmf {
 public:
  void GetThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height, int pen_width,
                    TColor pen_color, bool part_numbers) const override;
  // Each writes the report picture, and leaves `kHighResThumbnailParam` false.
  static void GetReportThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height,
                                 const TReportPictureOptions& options);
  static void GetHighResReportThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height,
                                        const TReportPictureOptions& options);
};

void RegisterPictureServices();
/// Also drops the part numbers and the fonts.
void UnregisterPictureServices();

}  // namespace sheetnest

/*
 * Offers picture drawing to the host as application services and writes the pictures to streams.
 * Each picture is first recorded in a temporary metafile and saved after its canvas has finished,
 * so an exception while drawing leaves the stream untouched. Plain and report pictures share this
 * path and differ in the type of their options.
 */
#include "pictures/picture_services.h"

#include "pictures/result_preview.h"
#include "platform/base/scope_guard.h"
#include "platform/drawing/fonts.h"

namespace sheetnest {
namespace {

template <class Options>
void WritePicture(TWyxDocPortion& portion, std::ostream& stream, int width, int height, const Options& options) {
  TMetafile metafile;
  TEmfCADCanvas::GetThumbnail(portion, metafile, width, height, options);
  metafile.SaveToStream(stream);
}

void WriteReportPicture(TWyxDocPortion& portion, std::ostream& stream, int width, int height,
                        const TReportPictureOptions& options, bool high_resolution) {
  // Comes first, so that a bad size throws before the application parameter is touched.
  CheckVisibleSize(width, height);
  AppSys().SetParam(kHighResThumbnailParam, high_resolution);
  // The parameter is seen by the whole application, so it is reset on every way out, including an
  // exception from the drawing.
  const TScopeExit reset([] { AppSys().SetParam(kHighResThumbnailParam, false); });
  WritePicture(portion, stream, width, height, options);
}

}  // namespace

void TDrawResultEmf::GetThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height, int pen_width,
                                  TColor pen_color, bool part_numbers) const {
  CheckVisibleSize(width, height);
  // Labels are always asked for; `part_numbers` decides only whether `GetPartID` supplies their
  // texts.
  WritePicture(portion, stream, width, height, TPlainPictureOptions{pen_width, pen_color, part_numbers, true});
}

void TDrawResultEmf::GetReportThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height,
                                        const TReportPictureOptions& options) {
  WriteReportPicture(portion, stream, width, height, options, false);
}

void TDrawResultEmf::GetHighResReportThumbnail(TWyxDocPortion& portion, std::ostream& stream, int width, int height,
                                               const TReportPictureOptions& options) {
  WriteReportPicture(portion, stream, width, height, options, true);
}

void RegisterPictureServices() {
  AppSys().RegisterService<IResultThumbnail>(std::make_shared<TPreviewNestResult>());
  AppSys().RegisterService<IDrawResultEmf>(std::make_shared<TDrawResultEmf>());
}

void UnregisterPictureServices() {
  AppSys().RegisterService<IResultThumbnail>(nullptr);
  AppSys().RegisterService<IDrawResultEmf>(nullptr);
  // The table is static and would otherwise carry its numbers over into the next
  // `InitializePackage`.
  TEmfCADCanvas::PartIDDic().clear();
  ReleaseFonts();
}

}  // namespace sheetnest

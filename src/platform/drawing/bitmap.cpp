/*
 * Renders drawing steps into the pixels of a bitmap with cairo, and encodes those pixels as PNG. A
 * surface hands each step to its painter, where the step's kind picks the overload that strokes
 * lines, fills loops, or turns text into outlines and fills those. The painter's cairo image lies
 * directly over the bitmap's memory, so nothing is copied back afterwards. Each group of cairo
 * calls ends in a status check that throws `EGraphics`.
 */
#include "platform/drawing/bitmap.h"

#include <cmath>

#include <cairo.h>

#include "platform/drawing/fonts.h"

namespace sheetnest {
namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFFF;
constexpr int kBytesPerPixel = 4;
constexpr int kFullChannel = 0xFF;

using TImage = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void Check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw EGraphics(std::string("Drawing failed: ") + cairo_status_to_string(status));
}

// Wraps the pixels without copying them, so they must stay in place while the image lives. A
// failure yields an image in an error state, which later status checks report.
TImage ImageOver(std::uint32_t* pixels, int width, int height) {
  return {cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, width,
                                              height, width * kBytesPerPixel),
          cairo_surface_destroy};
}

// Byte 0 is the lowest. A pixel 0xFF102030 keeps red in byte 2 and gives 0x10 for it, whereas a
// `TColor` keeps red in byte 0.
int Channel(std::uint32_t color, int byte) { return static_cast<int>(color >> (8 * byte)) & kFullChannel; }

/// Dashes and gaps in turn, in pen widths.
std::vector<double> DashesOf(TPenStyle style) {
  switch (style) {
    case TPenStyle::Dash:
      return {8, 4};
    case TPenStyle::Dot:
      return {1, 3};
    case TPenStyle::DashDot:
      return {8, 4, 1, 4};
    case TPenStyle::DashDotDot:
      return {8, 3, 1, 3, 1, 3};
    case TPenStyle::Solid:
      break;
  }
  return {};
}

/// Moves the level and upright segments to where a pen of that width covers whole pixels.
TVPolyline2D SnappedToPixels(const TVPolyline2D& line, int pen_width) {
  // The short chords of a curve stay, or it would get dents.
  constexpr double kLeastLength = 3;
  // Whole coordinates are pixel centres here, so an odd width is centred on them and an even one
  // halfway between. For 10.2, width 1 gives 10 and covers one pixel, and width 2 gives round(9.7)
  // + 0.5 = 10.5 and covers pixels 10 and 11.
  const double shift = pen_width % 2 == 0 ? 0.5 : 0;
  TVPolyline2D snapped = line;
  const auto snap = [&](std::size_t index, double TPoint2D::*axis, double value) {
    snapped[index].*axis = std::round(value - shift) + shift;
    // A closed line repeats its first point at the end, and both copies must move together or the
    // outline would come apart there.
    if (line.IsClosed() && (index == 0 || index + 1 == line.size())) snapped.front() = snapped.back() = snapped[index];
  };
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i].DistanceTo(line[i + 1]) < kLeastLength) continue;
    for (const auto axis : {&TPoint2D::X, &TPoint2D::Y}) {
      if (!FloatEquals(line[i].*axis, line[i + 1].*axis)) continue;
      snap(i, axis, line[i].*axis);
      // Both ends take the value of the first, as two nearly equal values could round to different
      // pixels and tilt the line.
      snap(i + 1, axis, line[i].*axis);
    }
  }
  return snapped;
}

}  // namespace

TBitmap::TBitmap(int width, int height) : FWidth(width), FHeight(height) {
  CheckVisibleSize(width, height);
  FPixels.assign(static_cast<std::size_t>(width) * height, kWhitePixel);
}

TColor TBitmap::GetPixel(int x, int y) const {
  if (x < 0 || x >= FWidth || y < 0 || y >= FHeight) throw EGraphics("The pixel lies outside the bitmap.");
  const std::uint32_t pixel = FPixels[static_cast<std::size_t>(y) * FWidth + x];
  return RgbColor(Channel(pixel, 2), Channel(pixel, 1), Channel(pixel, 0));
}

std::string TBitmap::ToPng() const {
  const auto append = [](void* text, const unsigned char* bytes, unsigned count) {
    static_cast<std::string*>(text)->append(reinterpret_cast<const char*>(bytes), count);
    return CAIRO_STATUS_SUCCESS;
  };
  // The image is only read.
  const TImage image = ImageOver(const_cast<std::uint32_t*>(FPixels.data()), FWidth, FHeight);
  std::string png;
  Check(cairo_surface_write_to_png_stream(image.get(), append, &png));
  return png;
}

class TBitmapSurface::TPainter {
 public:
  explicit TPainter(TImage image) : FImage(std::move(image)), FContext(cairo_create(FImage.get()), cairo_destroy) {
    cairo_translate(FContext.get(), 0.5, 0.5);
    cairo_set_line_cap(FContext.get(), CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(FContext.get(), CAIRO_LINE_JOIN_ROUND);
    Finish();
  }

  void operator()(const TStroke& stroke) {
    const int width = stroke.Pen.DrawnWidth();
    std::vector<double> dashes = DashesOf(stroke.Pen.Style);
    // Round caps lengthen each dash by half a width at both ends: a dot of width 2 has lengths 2
    // and 6 but shows as 4 drawn and 4 blank.
    for (double& length : dashes) length *= width;
    cairo_set_dash(FContext.get(), dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_line_width(FContext.get(), width);
    SetColor(stroke.Pen.Color);
    for (const TVPolyline2D& line : stroke.Lines) Trace(SnappedToPixels(line, width));
    cairo_stroke(FContext.get());
    Finish();
  }

  void operator()(const TFill& fill) { Fill(fill.Loops, fill.Color, CAIRO_FILL_RULE_EVEN_ODD); }

  void operator()(const TTextRun& run) {
    const TMatrix2D placement = TMatrix2D().Rotate(run.Angle).Scale(run.Size, -run.Size).Translate(run.Origin);
    TVPolyline2DList letters = TextOutlines(run.Text);
    for (TVPolyline2D& loop : letters) loop.Transform(placement);
    Fill(letters, run.Color, CAIRO_FILL_RULE_WINDING);
  }

 private:
  void SetColor(TColor color) {
    const auto share = [color](int byte) { return static_cast<double>(Channel(color, byte)) / kFullChannel; };
    cairo_set_source_rgb(FContext.get(), share(0), share(1), share(2));
  }

  void Trace(const TVPolyline2D& line) {
    // Without a new sub-path the first point would be joined to the last point of the line before.
    cairo_new_sub_path(FContext.get());
    for (const TPoint2D point : line) {
      const TPoint2D pixel = WithinReach(point);
      cairo_line_to(FContext.get(), pixel.X, pixel.Y);
    }
  }

  void Fill(const TVPolyline2DList& loops, TColor color, cairo_fill_rule_t rule) {
    SetColor(color);
    cairo_set_fill_rule(FContext.get(), rule);
    for (const TVPolyline2D& loop : loops) Trace(loop);
    cairo_fill(FContext.get());
    Finish();
  }

  // The flush brings pending drawing into the bitmap's memory. A context keeps its first error, so
  // one check covers all calls since the last.
  void Finish() {
    cairo_surface_flush(FImage.get());
    Check(cairo_status(FContext.get()));
  }

  TImage FImage;
  TContext FContext;
};

TBitmapSurface::TBitmapSurface(TBitmap& bitmap)
    : FPainter(std::make_unique<TPainter>(ImageOver(bitmap.FPixels.data(), bitmap.FWidth, bitmap.FHeight))) {}

TBitmapSurface::~TBitmapSurface() = default;

void TBitmapSurface::Draw(TDrawingStep step) { std::visit(*FPainter, step); }

}  // namespace sheetnest

/*
 * Draws metafiles and examines the pixels, either directly or against a second reader.
 * DifferenceInOtherReader writes the picture as EMF and our rendering as PNG, has external tools
 * turn the EMF into another PNG, and searches both images for dark pixels with no ink near them in
 * the other. Images are compared by their green channel alone.
 */
#include "support/picture_probes.h"

#include <cstdlib>
#include <cstring>

#include <cairo.h>
#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/drawing/preview_canvas.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

/// The green of each pixel, row by row.
using TShades = std::vector<std::vector<int>>;

// Green sits in bits 8 to 15 of cairo's 32-bit pixels: 0xFF204060 gives 0x40, which is 64.
int GreenOf(std::uint32_t pixel) { return static_cast<int>(pixel >> 8 & 0xFF); }

TShades ReadPng(const std::string& file) {
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
  // For a file it cannot read, cairo returns an error surface of height 0 and not null, so the
  // result has no rows.
  TShades rows(cairo_image_surface_get_height(image.get()));
  const unsigned char* line = cairo_image_surface_get_data(image.get());
  for (std::vector<int>& row : rows) {
    for (int x = 0; x < cairo_image_surface_get_width(image.get()); ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, line + x * sizeof pixel, sizeof pixel);
      row.push_back(GreenOf(pixel));
    }
    // The stride may exceed the width times four, as cairo pads its rows.
    line += cairo_image_surface_get_stride(image.get());
  }
  return rows;
}

bool HasInkNear(const TShades& rows, int x, int y) {
  // The readers space their dashes differently.
  constexpr int kReach = 6;
  constexpr int kFaint = 215;
  // The window of 13 by 13 pixels is cut off at the edges of the image.
  for (int row = std::max(y - kReach, 0); row <= y + kReach && row < std::ssize(rows); ++row) {
    for (int column = std::max(x - kReach, 0); column <= x + kReach && column < std::ssize(rows[row]); ++column) {
      if (rows[row][column] < kFaint) return true;
    }
  }
  return false;
}

std::string StrayInk(const TShades& rows, const TShades& other, std::string_view whose) {
  // Stricter than kFaint on purpose: a pixel must be clearly dark to need a partner, but a pale,
  // smoothed one will do as that partner.
  constexpr int kDark = 140;
  for (int y = 0; y < std::ssize(rows); ++y) {
    for (int x = 0; x < std::ssize(rows[y]); ++x) {
      if (rows[y][x] < kDark && !HasInkNear(other, x, y))
        return fmt::format("Only {} has ink at {}, {}. ", whose, x, y);
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> TextsOf(const TMetafile& picture) {
  std::vector<std::string> texts;
  for (const TTextRun& run : StepsOf<TTextRun>(picture)) texts.push_back(run.Text);
  return texts;
}

TBitmap Rendered(const TMetafile& picture) {
  TCADPreviewCanvas canvas(picture.GetWidth(), picture.GetHeight());
  canvas.Draw(Org2D, picture);
  return canvas.GetBitmap();
}

TColor PixelAt(const TBitmap& bitmap, TPoint2D pixel) {
  return bitmap.GetPixel(static_cast<int>(std::lround(pixel.X)), static_cast<int>(std::lround(pixel.Y)));
}

TRect2D BoxOfPixels(const TBitmap& bitmap, std::optional<TColor> color) {
  TRect2D box;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      const TColor pixel = bitmap.GetPixel(x, y);
      // A pixel counts as a point, so ink in columns 3 to 7 gives a box 4 wide, not 5.
      if (color ? pixel == *color : pixel != clWhite) box.Extend(TPoint2D{1.0 * x, 1.0 * y});
    }
  }
  return box;
}

std::string DifferenceInOtherReader(const TMetafile& picture) {
  const TTempFolder folder;
  WriteFile(folder.File("picture.emf"), picture.ToEmf());
  WriteFile(folder.File("ours.png"), Rendered(picture).ToPng());
  const std::string command = "cd '" + folder.Path() +
                              "' && emf2svg-conv -i picture.emf -o picture.svg"
                              " && rsvg-convert -b white picture.svg -o theirs.png";
  // The steps are joined by &&, so a failure in either converter, or a missing one, ends up here.
  if (std::system(command.c_str()) != 0) return "The other reader refused the file.";

  const TShades ours = ReadPng(folder.File("ours.png"));
  const TShades theirs = ReadPng(folder.File("theirs.png"));
  // The test for no rows comes first because the widths are read from row 0.
  if (ours.empty() || theirs.size() != ours.size() || theirs[0].size() != ours[0].size()) return "The sizes differ.";
  // One direction finds ink the other reader lacks, the second finds ink it adds.
  return StrayInk(ours, theirs, "our picture") + StrayInk(theirs, ours, "the other reader's");
}

}  // namespace sheetnest

/*
 * Builds one picture with strokes, fills and texts and sends it through the metafile format and
 * back, through a second reader and onto a canvas. The remaining tests damage the file or
 * interrupt a recording, and expect a refusal or an unchanged picture.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "platform/drawing/preview_canvas.h"
#include "support/picture_probes.h"

namespace sheetnest {
namespace {

/// Every kind of step, at positions that a file keeps exactly.
TMetafile Sampler() {
  TMetafile picture(400, 300);
  double y = 10.25;
  for (const TPenStyle style :
       {TPenStyle::Solid, TPenStyle::Dash, TPenStyle::Dot, TPenStyle::DashDot, TPenStyle::DashDotDot}) {
    const TPen pen{clBlue, style, style == TPenStyle::Solid ? 5 : 1};
    picture.Add(TStroke{{{{10, y}, {200, y}}, {{220, y}, {300, y + 5}, {390, y}}}, pen});
    y += 20;
  }
  // All three run the same way.
  const auto square = [](double half) {
    return TVPolyline2D::FromRect(TRect2D::AtPoint({90, 200}).InflatedRect(half));
  };
  // With equal directions a winding rule would fill everything; only the even-odd rule leaves the
  // ring between the middle and the inner square open.
  picture.Add(TFill{{square(80), square(50), square(20)}, clRed});
  // Mixes Chinese characters, markup signs and a letter beyond 16 bits, which takes two units in
  // UTF-16.
  picture.Add(TTextRun{"法兰 <A&B> 𝔸", {190, 150}, 24, 0, clBlack});
  picture.Add(TTextRun{"Y = 15", {250, 290}, 32, kPi / 2, clGreen});
  picture.Add(TStroke{{{{300, 200}, {390, 290}}}, {}});
  return picture;
}

TEST(Metafile, ReadsBackWhatItWrote) {
  const TMetafile picture = Sampler();
  std::stringstream stream;
  picture.SaveToStream(stream);
  TMetafile loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(StepsOf<TStroke>(loaded), StepsOf<TStroke>(picture));
  EXPECT_EQ(StepsOf<TTextRun>(loaded), StepsOf<TTextRun>(picture));
  EXPECT_TRUE(Rendered(loaded) == Rendered(picture));
  EXPECT_TRUE(loaded.ToEmf() == stream.str());
}

TEST(Metafile, AnotherReaderShowsTheSamePicture) { EXPECT_EQ(DifferenceInOtherReader(Sampler()), ""); }

TEST(Metafile, AFileThatIsCutShortIsRefusedAndADamagedOneDoesNoHarm) {
  const std::string file = Sampler().ToEmf();
  for (std::size_t length = 0; length < file.size(); ++length) {
    EXPECT_THROW(static_cast<void>(TMetafile::FromEmf(file.substr(0, length))), EFileError) << length;
  }
  for (std::size_t word = 0; word < file.size(); word += 4) {
    // As little-endian numbers these are -1, the largest signed multiple of four, the smallest
    // signed value and zero, which strain sizes, counts and offsets.
    for (const char* value : {"\xFF\xFF\xFF\xFF", "\xFC\xFF\xFF\x7F", "\0\0\0\x80", "\0\0\0\0"}) {
      try {
        const TMetafile damaged = TMetafile::FromEmf(std::string(file).replace(word, 4, value, 4));
        // Writing the accepted picture again also exercises the values that got past the reader.
        static_cast<void>(damaged.ToEmf());
      } catch (const EFileError&) {
        // Refusing it is as good as reading it.
      }
    }
  }
}

TEST(Metafile, IsStretchedIntoItsTargetWithItsHolesOpen) {
  TCADPreviewCanvas canvas(400, 400);
  canvas.StretchDraw({100, 200, 300, 350}, Sampler());
  const TBitmap& bitmap = canvas.GetBitmap();
  EXPECT_TRUE(BoxOfPixels(bitmap).Equals({105, 205, 295, 345}, 4));
  // The picture shrinks to half, so the squares centre on (145, 300) with half sides of 40, 25 and
  // 10. The probes lie 0, 17 and 33 from the centre: in the inner square, in the open ring and in
  // the outer one.
  EXPECT_THAT((std::vector{bitmap.GetPixel(145, 300), bitmap.GetPixel(162, 300), bitmap.GetPixel(178, 300)}),
              testing::ElementsAre(clRed, clWhite, clRed));
}

TEST(Metafile, KeepsItsPictureWhenARecordingFails) {
  TMetafile picture = Sampler();
  const auto record = [&picture] {
    // The exception destroys this canvas while the stack unwinds, so its destructor must not
    // replace the picture with the half-finished recording.
    const TMetafileCanvas recording(picture, 10, 10);
    throw EGraphics("failed");
  };
  EXPECT_THROW(record(), EGraphics);
  EXPECT_EQ(picture.Steps(), Sampler().Steps());
}

}  // namespace
}  // namespace sheetnest

/*
 * Turns UTF-8 text into letter outlines and advances through Fontconfig and FreeType. A text is
 * decoded into characters, and each one is looked up in a glyph cache; a miss walks the sorted
 * font list, opens a face if needed and flattens the glyph's curves into chords. The fonts, faces
 * and glyphs form one shared library, which the first character loads. A single mutex guards it
 * for the whole of a text and while it is released.
 */
#include "platform/drawing/fonts.h"

#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

#include "platform/base/text.h"

namespace sheetnest {
namespace {

// In font sizes. A character without a glyph keeps this advance and no loops, which makes the gap
// in the text.
constexpr double kMissingAdvance = 0.6;
constexpr int kChordsPerCurve = 8;

// Makes a C function part of the deleter's type, so the owning pointer stores no function pointer.
// Any error code the function returns is dropped.
template <auto Free>
struct TFreedBy {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

struct TGlyph {
  TVPolyline2DList Loops;
  double Advance = kMissingAdvance;
};

TPoint2D PointOf(const FT_Vector* vector) { return {static_cast<double>(vector->x), static_cast<double>(vector->y)}; }

/// Continues the last loop along the Bezier curve that begins at its end and has these further control points.
int AppendCurve(void* loops, std::initializer_list<const FT_Vector*> controls) {
  TVPolyline2D& loop = static_cast<TVPolyline2DList*>(loops)->back();
  // Copied, because the loop grows below and may move its points.
  const TPoint2D start = loop.back();
  const int chords = controls.size() == 1 ? 1 : kChordsPerCurve;
  for (int chord = 1; chord <= chords; ++chord) {
    std::vector<TPoint2D> points{start};
    for (const FT_Vector* control : controls) points.push_back(PointOf(control));
    // De Casteljau's scheme: each pass puts every point part of the way to its neighbour and drops
    // the last, until the one left lies on the curve. With (0,0), (1,2), (2,0) at chord 4 of 8,
    // the passes give (0.5,1), (1.5,1) and then (1,1).
    for (; points.size() > 1; points.pop_back()) {
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        points[i] = Lerp(points[i], points[i + 1], static_cast<double>(chord) / chords);
      }
    }
    loop.push_back(points.front());
  }
  // Anything but 0 would make FreeType stop decomposing the outline.
  return 0;
}

std::optional<TGlyph> LoadGlyph(FT_Face face, char32_t character) {
  using TVector = const FT_Vector*;
  // FreeType begins each contour with `move_to`, so the other steps find a last loop with a point
  // in it. The shift and delta left out are 0, which keeps the coordinates as they are.
  static constexpr FT_Outline_Funcs kSteps{.move_to =
                                               [](TVector to, void* loops) {
                                                 static_cast<TVPolyline2DList*>(loops)->push_back({PointOf(to)});
                                                 return 0;
                                               },
                                           .line_to = [](TVector to, void* loops) { return AppendCurve(loops, {to}); },
                                           .conic_to =
                                               [](TVector a, TVector to, void* loops) {
                                                 return AppendCurve(loops, {a, to});
                                               },
                                           .cubic_to =
                                               [](TVector a, TVector b, TVector to, void* loops) {
                                                 return AppendCurve(loops, {a, b, to});
                                               }};

  // Unscaled loading gives font units, so no size has to be set on the face. Bitmap glyphs have no
  // outline to decompose and are turned down.
  if (FT_Load_Char(face, character, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
  TGlyph glyph;
  if (face->units_per_EM == 0 || FT_Outline_Decompose(&face->glyph->outline, &kSteps, &glyph.Loops) != 0) return {};
  // With 2048 units to the em, an advance of 1024 becomes 0.5 font sizes.
  const double unit = 1.0 / face->units_per_EM;
  for (TVPolyline2D& loop : glyph.Loops) loop.Transform(TMatrix2D().Scale(unit, unit));
  glyph.Advance = static_cast<double>(face->glyph->advance.x) * unit;
  return glyph;
}

/// It has a font configuration and a font engine of its own, so that freeing it takes nothing from a host that uses the
/// same libraries.
class TFontLibrary {
 public:
  // A failure at any step leaves `FFonts` null. The library still works then, but gives the
  // missing glyph for every character.
  TFontLibrary() : FConfig(FcInitLoadConfigAndFonts()) {
    FT_Library engine = nullptr;
    if (!FConfig || FT_Init_FreeType(&engine) != 0) return;
    FEngine.reset(engine);

    const std::string name = std::string(kFontFamily) + ",sans-serif:outline=true:lang=zh-cn";
    const TOwned<FcPattern, FcPatternDestroy> wanted(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
    if (!wanted) return;
    // Fontconfig expects both substitutions before a sort: the configuration's rules first, then
    // defaults for what is still unset.
    FcConfigSubstitute(FConfig.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result{};
    // Trimming leaves out fonts that add no characters to those before them, which shortens the
    // search for a glyph.
    FFonts.reset(FcFontSort(FConfig.get(), wanted.get(), /*trim=*/FcTrue, nullptr, &result));
  }

  // Missing glyphs are cached too, so a character is searched for once. The reference outlives
  // later insertions, since a map does not move its entries.
  const TGlyph& Glyph(char32_t character) {
    auto known = FGlyphs.find(character);
    if (known == FGlyphs.end()) known = FGlyphs.emplace(character, FindGlyph(character)).first;
    return known->second;
  }

 private:
  template <class T, auto Free>
  using TOwned = std::unique_ptr<T, TFreedBy<Free>>;

  // A font that lists the character but cannot be opened, or has no outline for it, is passed over
  // for the next one.
  TGlyph FindGlyph(char32_t character) {
    for (int font = 0; FFonts && font < FFonts->nfont; ++font) {
      FcCharSet* characters = nullptr;
      if (FcPatternGetCharSet(FFonts->fonts[font], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
      FT_Face face = FcCharSetHasChar(characters, character) ? Face(font) : nullptr;
      if (auto glyph = face ? LoadGlyph(face, character) : std::nullopt) return std::move(*glyph);
    }
    return {};
  }

  /// Null for a font that cannot be opened.
  FT_Face Face(int font) {
    // The entry is made before the font is opened and stays null on failure, so a broken font is
    // not tried again.
    const auto [entry, is_new] = FFaces.try_emplace(font);
    // The string belongs to the pattern and must not be freed here.
    FcChar8* file = nullptr;
    if (is_new && FcPatternGetString(FFonts->fonts[font], FC_FILE, 0, &file) == FcResultMatch) {
      int index = 0;
      // One file may hold several faces; the index stays 0 when the pattern names none.
      FcPatternGetInteger(FFonts->fonts[font], FC_INDEX, 0, &index);
      FT_Face face = nullptr;
      if (FT_New_Face(FEngine.get(), reinterpret_cast<const char*>(file), index, &face) == 0) entry->second.reset(face);
    }
    return entry->second.get();
  }

  // Members are destroyed from the last to the first. `FFaces` must stay below `FEngine`, because
  // freeing the engine first would leave the faces' deleters with faces that are already gone.
  TOwned<FcConfig, FcConfigDestroy> FConfig;
  TOwned<FcFontSet, FcFontSetDestroy> FFonts;
  TOwned<FT_LibraryRec_, FT_Done_FreeType> FEngine;
  std::map<int, TOwned<FT_FaceRec_, FT_Done_Face>> FFaces;
  std::map<char32_t, TGlyph> FGlyphs;
};

std::mutex library_lock;
std::optional<TFontLibrary> library;

// The lock is held during the visits, so the glyph references cannot be released meanwhile. A
// visitor must not call this file's public functions, as the mutex is not recursive.
template <class Visit>
void VisitGlyphs(std::string_view text, const Visit& visit) {
  const std::scoped_lock lock(library_lock);
  for (const char32_t character : DecodeUtf8(text)) {
    // Inside the loop, so that an empty text loads no fonts.
    if (!library) library.emplace();
    visit(library->Glyph(character));
  }
}

}  // namespace

std::vector<double> TextAdvances(std::string_view text) {
  std::vector<double> advances;
  VisitGlyphs(text, [&](const TGlyph& glyph) { advances.push_back(glyph.Advance); });
  return advances;
}

double TextWidth(std::string_view text) {
  const std::vector<double> advances = TextAdvances(text);
  return std::accumulate(advances.begin(), advances.end(), 0.0);
}

TVPolyline2DList TextOutlines(std::string_view text) {
  TVPolyline2DList outlines;
  // The sum of the advances so far: after glyphs of 0.6 and 0.5, the third one's loops are shifted
  // by 1.1.
  TPoint2D origin;
  VisitGlyphs(text, [&](const TGlyph& glyph) {
    for (const TVPolyline2D& loop : glyph.Loops) outlines.emplace_back(loop).Translate(origin);
    origin.X += glyph.Advance;
  });
  return outlines;
}

void ReleaseFonts() {
  const std::scoped_lock lock(library_lock);
  library.reset();
}

}  // namespace sheetnest

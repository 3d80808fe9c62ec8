#pragma once

#include <iosfwd>
#include <vector>

#include "platform/drawing/surface.h"

namespace sheetnest {

/// A vector picture, which is stored as an enhanced metafile (EMF).
class TMetafile {
 public:
  TMetafile() = default;
  /// A blank picture. Throws as `CheckPictureSize`.
  TMetafile(int width, int height);

  [[nodiscard]] int GetWidth() const { return FWidth; }
  [[nodiscard]] int GetHeight() const { return FHeight; }
  /// A side of 0: there is no picture.
  [[nodiscard]] bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  [[nodiscard]] const std::vector<TDrawingStep>& Steps() const { return FSteps; }
  /// An empty metafile takes nothing, and none takes a step that would draw nothing.
  void Add(TDrawingStep step);

  /// The bytes of an EMF file, which keeps positions to a sixteenth of a pixel. Throws `EGraphics` when it is empty.
  [[nodiscard]] std::string ToEmf() const;
  /// Reads what `ToEmf` writes; anything else is an `EFileError`.
  [[nodiscard]] static TMetafile FromEmf(std::string_view bytes);
  // The same through streams, whose failure is an `EFileError`. A load that fails changes nothing.
  void SaveToStream(std::ostream& stream) const;
  void LoadFromStream(std::istream& stream);

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TDrawingStep> FSteps;
};

/// Records a new picture. The metafile keeps its old one until the recording ends, and for good when it is an
/// exception that ends it.
class TMetafileCanvas final : public TSurface {
 public:
  TMetafileCanvas(TMetafile& metafile, int width, int height);
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;
  ~TMetafileCanvas() override;

  void Draw(TDrawingStep step) override;

 private:
  TMetafile& FTarget;
  TMetafile FRecording;
  int FExceptions;
};

}  // namespace sheetnest

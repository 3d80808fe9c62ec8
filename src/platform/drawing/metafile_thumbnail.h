#pragma once

#include "platform/drawing/canvas.h"
#include "platform/drawing/metafile.h"

namespace sheetnest {

class TWyxBlock;

/// The canvas of a single block's vector picture.
class TCADMetaFileCanvas final : public TCADCanvas {
 public:
  /// The block, upright, with its material filled in the colour and its lines in black.
  [[nodiscard]] static TMetafile GetThumbnailEmf(TWyxBlock& block, int width, int height, TColor color);

  [[nodiscard]] TWyxViewport& GetViewport() override { return FViewport; }

 private:
  TCADMetaFileCanvas(TMetafile& metafile, int width, int height);
  [[nodiscard]] TSurface& CreateHandle() override { return FRecording; }

  TMetafileCanvas FRecording;
  TWyxViewport FViewport;
};

}  // namespace sheetnest

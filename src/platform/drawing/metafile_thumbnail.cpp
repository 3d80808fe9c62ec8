/*
 * Records a block's picture by placing an insert at its base point, fitting the viewport to its
 * bounds and drawing the fill before the lines, which thus stay on top.
 */
#include "platform/drawing/metafile_thumbnail.h"

#include "platform/kernel/block.h"

namespace sheetnest {

TCADMetaFileCanvas::TCADMetaFileCanvas(TMetafile& metafile, int width, int height)
    : TCADCanvas(width, height), FRecording(metafile, width, height) {}

TMetafile TCADMetaFileCanvas::GetThumbnailEmf(TWyxBlock& block, int width, int height, TColor color) {
  TMetafile picture;
  {
    // Its destructor delivers the recording, so the scope must close before `picture` is returned.
    TCADMetaFileCanvas canvas(picture, width, height);
    const auto insert = block.NewInsert(block.GetBasePoint(), 0);
    const TRect2D box = insert->GetBoundBox();
    canvas.FViewport.CalcViewport(box.MinPoint(), box.MaxPoint(), {1, 1}, {width - 1.0, height - 1.0});
    canvas.DrawFill(*insert, color);
    canvas.DrawShape(*insert, false);
  }
  return picture;
}

}  // namespace sheetnest

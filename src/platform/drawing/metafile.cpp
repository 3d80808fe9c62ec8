/*
 * Collects drawing steps into a picture and moves it through streams as EMF bytes. Steps are
 * trimmed on the way in, so the list holds only what can show. A canvas records into a metafile of
 * its own and hands it to the target in its destructor.
 */
#include "platform/drawing/metafile.h"

#include <array>
#include <exception>
#include <istream>
#include <ostream>

#include "platform/drawing/emf_format.h"

namespace sheetnest {
namespace {

/// Drops the polylines that are too short to show, and answers whether any is left.
bool KeepVisible(TVPolyline2DList& polylines, std::size_t least_points) {
  std::erase_if(polylines, [least_points](const TVPolyline2D& line) { return line.size() < least_points; });
  return !polylines.empty();
}

// A line needs two points and an area three; a text must be at least one file unit high.
bool KeepVisible(TStroke& stroke) { return KeepVisible(stroke.Lines, 2); }
bool KeepVisible(TFill& fill) { return KeepVisible(fill.Loops, 3); }
bool KeepVisible(const TTextRun& run) { return !run.Text.empty() && run.Size * emf::kUnitsPerPixel >= 1; }

}  // namespace

TMetafile::TMetafile(int width, int height) : FWidth(width), FHeight(height) { CheckPictureSize(width, height); }

void TMetafile::Add(TDrawingStep step) {
  // Visiting trims the step in place, so what is stored lacks the dropped polylines.
  if (!IsEmpty() && std::visit([](auto& kind) { return KeepVisible(kind); }, step)) FSteps.push_back(std::move(step));
}

void TMetafile::SaveToStream(std::ostream& stream) const {
  if (!(stream << ToEmf())) throw EFileError("The metafile could not be written.");
}

void TMetafile::LoadFromStream(std::istream& stream) {
  constexpr std::size_t kChunkSize = 4096;
  std::array<char, kChunkSize> chunk{};
  std::string bytes;
  // Reading ends at most one chunk past the limit, so an endless stream cannot fill the memory.
  while (stream && bytes.size() <= emf::kMaxFileSize) {
    stream.read(chunk.data(), chunk.size());
    bytes.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
  }
  *this = FromEmf(bytes);
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, int width, int height)
    : FTarget(metafile), FRecording(width, height), FExceptions(std::uncaught_exceptions()) {}

TMetafileCanvas::~TMetafileCanvas() {
  // Counts are compared, not tested for 0, so a canvas used while another exception unwinds the
  // stack can still deliver its picture.
  if (std::uncaught_exceptions() == FExceptions) FTarget = std::move(FRecording);
}

void TMetafileCanvas::Draw(TDrawingStep step) { FRecording.Add(std::move(step)); }

}  // namespace sheetnest

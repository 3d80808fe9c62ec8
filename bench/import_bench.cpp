/*
 * Times the import of DXF drawings, from a file on disk to parts in a document, at two sizes for
 * each benchmark. The drawing is built as text and written to a temporary folder before the rounds
 * begin, so neither step is timed. Each round imports it into a new document, and a check then
 * throws if the outcome is not the expected one.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "definition/parts_importer.h"
#include "growth.h"
#include "model/document/nest_document.h"
#include "platform/base/files.h"
#include "support/crossing_saw.h"
#include "support/drawing_text.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

constexpr int kPartsInRow = 100;
// Wider than the widest part, which takes 30 + 99 * 0.5 + 2 * 5 = 89.5. Heights grow with the row
// and would fill the pitch at row 120, so drawings must stay below 12000 parts for the rows to
// keep apart.
constexpr double kPitch = 100;

// DXF draws an arc counter-clockwise from the first angle to the second, both in degrees.
std::string DxfArc(TPoint2D center, double radius, int from_degrees, int to_degrees) {
  return fmt::format("0|ARC|10|{}|20|{}|40|{}|50|{}|51|{}|", center.X, center.Y, radius, from_degrees, to_degrees);
}

/// A rectangle with round corners and a hole of two half circles. No two numbers give the same part.
void DrawLoosePart(int number, std::vector<std::string>& entities) {
  constexpr double kRadius = 5;
  const int column = number % kPartsInRow;
  const int row = number / kPartsInRow;
  const TPoint2D low{column * kPitch, row * kPitch};
  // The width tells the column and the height tells the row: number 205 stands in column 5 of row
  // 2, and its inner box is 32.5 by 31.
  const TPoint2D high = low + TPoint2D{30 + column * 0.5, 30 + row * 0.5};
  // The sides stand one radius outside the inner box, and quarter arcs about the box's corners
  // join their ends. That makes ten loose pieces for a part, with the two halves of the hole.
  entities.insert(entities.end(),
                  {DxfLine({low.X, low.Y - kRadius}, {high.X, low.Y - kRadius}),
                   DxfLine({low.X, high.Y + kRadius}, {high.X, high.Y + kRadius}),
                   DxfLine({low.X - kRadius, low.Y}, {low.X - kRadius, high.Y}),
                   DxfLine({high.X + kRadius, low.Y}, {high.X + kRadius, high.Y}), DxfArc(high, kRadius, 0, 90),
                   DxfArc({low.X, high.Y}, kRadius, 90, 180), DxfArc(low, kRadius, 180, 270),
                   DxfArc({high.X, low.Y}, kRadius, 270, 360), DxfArc(low + TPoint2D{10, 10}, kRadius, 0, 180),
                   DxfArc(low + TPoint2D{10, 10}, kRadius, 180, 360)});
}

/// The pieces stand in no useful order.
std::string LooseDrawing(int part_count) {
  std::vector<std::string> entities;
  for (int number = 0; number < part_count; ++number) DrawLoosePart(number, entities);
  // The fixed seed keeps the order the same from run to run.
  std::ranges::shuffle(entities, std::mt19937(1));
  return TDrawingText{.Entities = fmt::to_string(fmt::join(entities, ""))}.Bytes();
}

void ImportDrawing(benchmark::State& state) {
  const TTempFolder folder;
  const std::string file = folder.File("parts.dxf");
  WriteFile(file, LooseDrawing(SizeOf(state)));
  MeasureOnFresh(state, New<TCADNestDocument>, [&](TCADNestDocument& document) {
    TPartsImporter(document).ImportWithoutMsg({file}, false, true).AddToDoc(document);
    Require(document.GetNestParts().GetCountActive() == SizeOf(state), "every part is imported");
  });
}
BENCHMARK(ImportDrawing)->Apply(GrowthFrom<1000>);

std::string SelfCrossingDrawing(int crossings) {
  const TVPolyline2D loop = CrossingSaw(crossings);
  // Flag 1 closes the polyline back to its first vertex, so the last point of the loop is left out
  // of both the count and the list.
  std::string polyline = fmt::format("0|LWPOLYLINE|90|{}|70|1|", loop.size() - 1);
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) polyline += fmt::format("10|{}|20|{}|", loop[i].X, loop[i].Y);
  return TDrawingText{.Entities = polyline}.Bytes();
}

/// Imports the drawing into a new document each time; `check` is asked whether the importer did all the work.
template <class Check>
void MeasureImport(benchmark::State& state, const std::string& drawing, const Check& check) {
  // Lives through all the rounds, so one peak is reported for them together.
  const TPeakMemory peak(state);
  const TTempFolder folder;
  const std::string file = folder.File("drawing.dxf");
  WriteFile(file, drawing);
  MeasureOnFresh(state, New<TCADNestDocument>, [&](TCADNestDocument& document) {
    TPartsImporter importer(document);
    importer.ImportWithoutMsg({file}, false, true).AddToDoc(document);
    check(document, importer);
  });
}

// Here a refusal is the expected outcome: no active part, and one file in the report's list of
// leaks.
void ImportSelfCrossingOutline(benchmark::State& state) {
  MeasureImport(state, SelfCrossingDrawing(SizeOf(state)), [](TCADNestDocument& document, TPartsImporter& importer) {
    Require(document.GetNestParts().GetCountActive() == 0 && importer.GetReport().LeakPartFiles.size() == 1,
            "the tangled outline is refused");
  });
}
BENCHMARK(ImportSelfCrossingOutline)->Apply(GrowthFrom<1250>);

/// One block of an ellipse, inserted once as an array of that many copies in rows and columns.
std::string ArrayedEllipses(int copies) {
  // A power of two near the square root: 8192 copies give 64 columns and 128 rows, 65536 give 256
  // of each. The rows come out whole because the sizes are powers of two as well.
  const int columns = 1 << static_cast<int>(std::log2(copies) / 2);
  const std::string array = fmt::format("0|INSERT|2|E|10|0|20|0|70|{}|71|{}|44|25|45|15|", columns, copies / columns);
  return TDrawingText{.Entities = array, .Blocks = DxfBlock("E", DxfEllipse({}, {10, 0}, 0.5))}.Bytes();
}

/// From the drawing to parts whose outlines are ready for the engine.
void ImportArrayedEllipses(benchmark::State& state) {
  MeasureImport(state, ArrayedEllipses(SizeOf(state)), [&state](TCADNestDocument& document, TPartsImporter&) {
    int outlined = 0;
    const TWyxNestParts& parts = document.GetNestParts();
    // A part counts only if its shape has exactly one element; none or several leave the total
    // short and fail the check.
    for (int i = 0; i < parts.GetCount(); ++i) outlined += parts.GetPart(i).GetOriShape().size() == 1 ? 1 : 0;
    Require(outlined == std::min(SizeOf(state), MaxNestPartCount()),
            "every ellipse is a part with an outline, up to the most that a job holds");
  });
}

BENCHMARK(ImportArrayedEllipses)->Apply(GrowthFrom<8192>);

}  // namespace
}  // namespace sheetnest

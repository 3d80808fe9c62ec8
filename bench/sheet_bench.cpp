/*
 * Times work on a sheet whose parts are already placed: exporting paths, writing the cut file,
 * going to path edit and back, and finding the path of a group with shared edges. `PlaceInGrid`
 * fills one sheet with equal parts, so no nesting run is involved. These jobs are prepared outside
 * the timing; `PlaceSaveLoad` instead starts from an empty document and times the placing along
 * with the saving and loading.
 */
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "growth.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

constexpr double kPartWidth = 40;
constexpr double kPartHeight = 30;
constexpr double kGap = 2;

/// Lays copies of the part in rows on a new sheet, as many across as there are rows.
TNestedPartList PlaceInGrid(TCADNestDocument& document, TWyxNestPart& part, int count, double gap) {
  // Rounded up so that the grid has room for all: 250 parts give 16 columns, with 10 parts in the
  // last row.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
  const TPoint2D pitch{kPartWidth + gap, kPartHeight + gap};
  TWyxNestResult& sheet = AddSheet(document, columns * pitch.X, columns * pitch.Y);
  TNestedPartList placed;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    // The remainder is taken first and then multiplied, so the X offset is the column times the
    // pitch.
    placed.push_back(sheet.PlacePart(part, 0, {i % columns * pitch.X, row * pitch.Y}));
  }
  return placed;
}

void AddFullSheet(TCADNestDocument& document, int count) {
  TWyxNestPart& part = AddHoledPart(document, kPartWidth, kPartHeight, {{{10, 15}, 4}, {{30, 15}, 4}}, count);
  PlaceInGrid(document, part, count, kGap);
}

std::shared_ptr<TCADNestDocument> JobOfOneSheet(int count) {
  auto document = New<TCADNestDocument>();
  AddFullSheet(*document, count);
  return document;
}

std::shared_ptr<TCADNestDocument> JobOfOneGroup(int count) {
  auto document = New<TCADNestDocument>();
  // A gap of 0 makes neighbours touch along whole edges, which gives the group edges to share.
  JoinIntoGroup(PlaceInGrid(*document, AddRectPart(*document, kPartWidth, kPartHeight, count), count, 0));
  return document;
}

TWyxNestResult& SheetOf(const TCADNestDocument& document) { return document.GetNestResults().GetResult(0); }

void PlaceSaveLoad(benchmark::State& state) {
  const TPeakMemory peak(state);
  MeasureOnFresh(state, New<TCADNestDocument>, [&state](TCADNestDocument& document) {
    AddFullSheet(document, SizeOf(state));
    // The reloaded document is a temporary that lasts to the end of this statement, just long
    // enough for the sheet reference taken from it.
    Require(SheetOf(*SaveAndReload(document)).GetPartCount() == SizeOf(state), "every part is loaded");
  });
}
BENCHMARK(PlaceSaveLoad)->Apply(GrowthFrom<2000>);

void ExportPaths(benchmark::State& state) {
  const auto job = [&state] { return JobOfOneSheet(SizeOf(state)); };
  MeasureOnFresh(state, job, [&state](const TCADNestDocument& document) {
    const auto blocks = New<TWyxCADBlockTable>();
    TWyxShapes paths;
    SheetOf(document).ExportPathTo(paths, *blocks, false);
    Require(paths.GetCount() == SizeOf(state), "every part is exported");
  });
}
BENCHMARK(ExportPaths)->Apply(GrowthFrom<250>);

void WriteCutFile(benchmark::State& state) {
  const auto job = [&state] { return JobOfOneSheet(SizeOf(state)); };
  MeasureOnFresh(state, job, [](const TCADNestDocument& document) {
    std::ostringstream file;
    SheetOf(document).SaveDocPortion(&file, "sheet.dxf", TJson::object());
    // `tellp` gives the bytes written, or -1 for a failed stream, so an empty file and a failed
    // one are both caught.
    Require(file.tellp() > 0, "the cut file is written");
  });
}
BENCHMARK(WriteCutFile)->Apply(GrowthFrom<250>);

void PathEditAndBack(benchmark::State& state) {
  const auto job = [&state] { return JobOfOneSheet(SizeOf(state)); };
  MeasureOnFresh(state, job, [&state](TCADNestDocument& document) {
    document.NestToPathEditMode();
    document.PathEditToNestMode();
    Require(SheetOf(document).GetPartCount() == SizeOf(state), "every part is back");
  });
}
BENCHMARK(PathEditAndBack)->Apply(GrowthFrom<250>);

void CoedgeGroupPath(benchmark::State& state) {
  const auto job = [&state] { return JobOfOneGroup(SizeOf(state)); };
  MeasureOnFresh(state, job, [&state](const TCADNestDocument& document) {
    // Relies on the joined parts being reached through their group's node; the path is worked out
    // for the group as a whole.
    auto& node = Cast<TGsPartGroupNode>(SheetOf(document).GetNestedParts().front()->GetNode());
    node.CalcPath();
    double length = 0;
    for (const TWyxCurve* curve : node.GetConstPath().Live<TWyxCurve>()) length += curve->GetPath().CurveLength();
    // A part inside the grid shares half of its outline; those along the edge add a little.
    const double halves = length / (SizeOf(state) * (kPartWidth + kPartHeight));
    // 50 parts in 8 columns share 43 upright and 42 level edges. Cut once, these leave 4030 of
    // 7000 in length, so `halves` is about 1.15; for 400 parts it is 1.05. With nothing shared it
    // would be 2.
    Require(halves > 1 && halves < 1.25, "shared edges are cut once");
  });
}
BENCHMARK(CoedgeGroupPath)->Apply(GrowthFrom<50>);

}  // namespace
}  // namespace sheetnest

#include "targets.h"

#include <array>

#include "definition/parts_importer.h"
#include "definition/parts_reader.h"
#include "job_exercise.h"
#include "json_target.h"
#include "platform/base/scope_guard.h"
#include "platform/drawing/bitmap.h"
#include "platform/drawing/metafile.h"
#include "platform/kernel/config.h"
#include "seeds.h"
#include "support/sample_sheets.h"

namespace sheetnest::fuzz {
namespace {

bool RunDrawing(std::string_view input) {
  const TScopedValue labels(CADConfig().PartText, TPartTextConfig{true, true, "Name", "Qty", "Mat", "THK"});
  const auto document = New<TCADNestDocument>();
  const bool accepted = Attempt([&] {
    TPartsImporter(*document).ImportWithoutMsg({ScratchFile("input.dxf", input)}, false, true).AddToDoc(*document);
  });
  if (accepted) ExerciseJob(*document);
  return accepted;
}

bool RunJob(std::string_view input) {
  std::shared_ptr<TCADNestDocument> document;
  if (!Attempt([&] { document = JobFromXml(std::string(input)); })) return false;
  ExerciseJob(*document);
  return true;
}

bool RunPartFile(const std::string& name, std::string_view input) {
  const auto document = New<TCADNestDocument>();
  const bool accepted = Attempt([&] {
    TNestPartsReader reader;
    reader.LoadFromFile(ScratchFile(name, input));
    reader.AddPartsToDoc(*document);
  });
  if (accepted) ExerciseJob(*document);
  return accepted;
}

bool RunMetafile(std::string_view input) {
  constexpr int kSide = 32;
  TMetafile picture;
  if (!Attempt([&] { picture = TMetafile::FromEmf(input); })) return false;
  Attempt([&] { std::ignore = TMetafile::FromEmf(picture.ToEmf()); });
  Attempt([&] {
    TBitmap bitmap(kSide, kSide);
    TBitmapSurface surface(bitmap);
    for (const TDrawingStep& step : picture.Steps()) surface.Draw(step);
  });
  return true;
}

constexpr auto kTargets = std::to_array<TTarget>({
    {"dxf", TSyntax::Dxf, RunDrawing, DrawingSeeds},
    {"job", TSyntax::Xml, RunJob, JobSeeds},
    {"prts", TSyntax::Xml, [](std::string_view input) { return RunPartFile("input.prts", input); }, PartFileSeeds},
    {"newprts", TSyntax::Package, [](std::string_view input) { return RunPartFile("input.newprts", input); },
     PackageSeeds},
    {"emf", TSyntax::Binary, RunMetafile, MetafileSeeds},
    {"json", TSyntax::Json, RunJson, JsonSeeds},
});

}  // namespace

std::span<const TTarget> Targets() { return kTargets; }

}  // namespace sheetnest::fuzz

/*
 * Puts a job through a round of work to bring out crashes: it queries the parts and sheets,
 * exports and draws, switches the edit mode, saves and reopens, and erases the sheets. The steps
 * run in `Attempt`, which takes an `Exception` as a permitted refusal and goes on. Any other
 * exception passes through to the caller, and so does the `std::logic_error` for a saved job that
 * does not open.
 */
#include "job_exercise.h"

#include <fstream>
#include <tuple>

#include "cutups/cutoff_region.h"
#include "cutups/remnant_plate.h"
#include "pictures/emf_canvas.h"
#include "platform/kernel/dxf_file.h"
#include "support/sample_sheets.h"
#include "support/temp_folder.h"

namespace sheetnest::fuzz {
namespace {

constexpr int kPictureSide = 200;

// Each group of calls has its own `Attempt`, so a refusal in one group does not keep the later
// ones from running.
void ExercisePart(TWyxNestPart& part) {
  Attempt([&] { std::ignore = std::tuple(part.GetAmountAvail(), part.GetPartCount(), part.GetUUID()); });
  Attempt([&] { std::ignore = std::tuple(part.GetShape(), part.GetPartArea(), part.GetIdxPos(), part.CanCoEdge()); });
  Attempt([&] { std::ignore = std::tuple(part.GetAccuratePolygons(), part.GetPreciseShape()); });
  Attempt([&] {
    if (const TWyxNestPart* twin = part.DoMirror()) std::ignore = twin->GetOriShape();
  });
}

// Used in both edit modes: by `ExerciseSheet` first, and again by `ExerciseJob` after the switch.
void ExportSheet(TWyxNestResult& sheet) {
  const auto blocks = New<TWyxCADBlockTable>();
  TWyxShapes paths;
  sheet.ExportPathTo(paths, *blocks, false);
  std::ignore = WriteDxf(paths, sheet.GetPlateShapeList(), {});
}

void ExerciseSheet(TWyxNestResult& sheet) {
  Attempt([&] { std::ignore = std::tuple(sheet.GetPartCount(), sheet.GetUtilization(), sheet.GetShape()); });
  Attempt([&] { std::ignore = std::tuple(sheet.GetIllegalLeadline(), sheet.GetPlateMarginShapeList()); });
  Attempt([&] {
    for (const TCutoffRegion* region : sheet.GetCutoffEntityManager().GetCutoffRegion()) {
      std::ignore = region->GetPartsNodeList();
    }
    for (const TRemnantPlateBound* remnant : sheet.GetRemnantPlateManager().Live<TRemnantPlateBound>()) {
      std::ignore = std::tuple(remnant->GetRemnantName(), remnant->CalcRemnantAngle(), remnant->GetShapeErase());
    }
  });
  Attempt([&] { ExportSheet(sheet); });
  Attempt([&] {
    TMetafile picture;
    TEmfCADCanvas::GetThumbnail(sheet, picture, kPictureSide, kPictureSide, TPlainPictureOptions{});
  });
}

void CheckSavedJobOpens(const TCADNestDocument& document) {
  std::string saved;
  // A job may refuse to be saved; only one that was saved has to open again.
  if (!Attempt([&] { saved = JobToXml(document); })) return;
  try {
    std::ignore = JobFromXml(saved);
  } catch (const Exception& error) {
    // Thrown as a type that `Attempt` does not catch, so that it cannot pass for a refusal.
    throw std::logic_error(std::string("A job that was saved cannot be opened: ") + error.what());
  }
}

}  // namespace

bool Attempt(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string ScratchFile(const std::string& name, std::string_view bytes) {
  // Made at the first call and kept until the process ends; a later call with the same name
  // overwrites the file.
  static const TTempFolder kFolder;
  const std::string path = kFolder.File(name);
  // Not `WriteFile`, which waits for the disk.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void ExerciseJob(TCADNestDocument& document) {
  for (TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) ExercisePart(*part);
  // The pointers are collected once, so that erasing sheets at the end does not disturb a walk
  // through the live ones.
  const std::vector<TWyxNestResult*> sheets = document.GetNestResults().Live<TWyxNestResult>();
  for (TWyxNestResult* sheet : sheets) ExerciseSheet(*sheet);
  // Switches away from whichever mode the job is in, so that the second export meets the other
  // one.
  Attempt([&] { document.GetEditMode() == emNest ? document.NestToPathEditMode() : document.PathEditToNestMode(); });
  for (TWyxNestResult* sheet : sheets) {
    Attempt([&] { ExportSheet(*sheet); });
    Attempt([&] { sheet->SetAmount(2); });
  }
  // Comes after the changes of mode and amount, so that they are in the saved job, and before the
  // erasing, while the sheets are still there.
  CheckSavedJobOpens(document);
  for (TWyxNestResult* sheet : sheets) Attempt([&] { sheet->Erase(); });
}

}  // namespace sheetnest::fuzz

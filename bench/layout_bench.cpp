/*
 * Times a whole nesting run at two part counts, for a mix of shapes made in code and for parts
 * imported from a drawing. Both jobs get plates of 3000 by 1500 in unlimited number, so that a
 * lack of plates cannot leave parts over. `LayOut` runs either job and throws unless the number
 * placed equals the benchmark's size.
 */
#include "definition/parts_importer.h"
#include "growth.h"
#include "platform/base/files.h"
#include "support/different_parts.h"
#include "support/nesting_job.h"
#include "support/random_outlines.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

constexpr int kKinds = 30;

/// Frames, angles, discs, gussets and jagged outlines in turn, of 40 to 300 mm.
void AddKind(TCADNestDocument& document, int kind, int amount, TRandomOutlines& random) {
  // The width is drawn first because it is the upper bound for the height.
  const double width = random.Between(80, 300);
  const double height = random.Between(40, width);
  switch (kind % 5) {
    case 0:
      AddHoledPart(document, width, height, {{{width / 2, height / 2}, height / 3}}, amount);
      break;
    case 1:
      AddLPart(document, width, height, height / 3, amount);
      break;
    case 2:
      AddDiscPart(document, height / 2, amount);
      break;
    case 3:
      AddTrianglePart(document, width, height, amount);
      break;
    default:
      AddPart(document, {MakeLoop(random.Star({}, width / 2, 24, 0.6))}, amount);
  }
}

std::unique_ptr<TNestingJob> MixedJob(int part_count) {
  auto job = std::make_unique<TNestingJob>();
  job->Param.NestParam.ThreadCount = 0;
  AddRectPlate(*job->Document, 3000, 1500, 1, 5).SetIsUnlimitedAmount(true);
  // The fixed seed gives the same kinds at both sizes, so only their amounts grow.
  TRandomOutlines random(1);
  // Adding `kind` before the division spreads the remainder, so the amounts sum to `part_count`:
  // of 250 parts, kinds 0 to 19 get 8 each and kinds 20 to 29 get 9.
  for (int kind = 0; kind < kKinds; ++kind) AddKind(*job->Document, kind, (part_count + kind) / kKinds, random);
  return job;
}

/// From the parts in their table to the sheets in theirs, on every core.
void LayOut(benchmark::State& state, TNestingJob& job) {
  job.Run();
  int placed = 0;
  // A sheet stands for `GetAmount()` equal ones, so its parts count that many times.
  for (const TWyxNestResult* sheet : job.Sheets()) placed += sheet->GetAmount() * sheet->GetPartCount();
  Require(placed == SizeOf(state), "every part is placed");
}

void FirstLayout(benchmark::State& state) {
  const TPeakMemory peak(state);
  const auto mixed_job = [&state] { return MixedJob(SizeOf(state)); };
  MeasureOnFresh(state, mixed_job, [&state](TNestingJob& job) { LayOut(state, job); });
}
BENCHMARK(FirstLayout)->Apply(GrowthFrom<250>);

/// The same for a drawing in which every part differs from every other, as read from its file.
void FirstLayoutOfDifferentParts(benchmark::State& state) {
  const TPeakMemory peak(state);
  const TTempFolder folder;
  const std::string file = folder.File("different.dxf");
  WriteFile(file, DifferentPartsDrawing(SizeOf(state)));
  const auto different_job = [&file] {
    auto job = std::make_unique<TNestingJob>();
    job->Param.NestParam.ThreadCount = 0;
    AddRectPlate(*job->Document, 3000, 1500, 1, 5).SetIsUnlimitedAmount(true);
    // The import belongs to preparing the job, so it stays out of the time, though the peak memory
    // takes it in.
    TPartsImporter(*job->Document).ImportWithoutMsg({file}, false, true).AddToDoc(*job->Document);
    return job;
  };
  MeasureOnFresh(state, different_job, [&state](TNestingJob& job) { LayOut(state, job); });
}
BENCHMARK(FirstLayoutOfDifferentParts)->Apply(GrowthFrom<125>);

}  // namespace
}  // namespace sheetnest

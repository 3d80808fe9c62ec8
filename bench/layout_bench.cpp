#include "growth.h"
#include "support/nesting_job.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

constexpr int kKinds = 30;

/// Frames, angles, discs, gussets and jagged outlines in turn, of 40 to 300 mm.
void AddKind(TCADNestDocument& document, int kind, int amount, TRandomOutlines& random) {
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
  TRandomOutlines random(1);
  for (int kind = 0; kind < kKinds; ++kind) AddKind(*job->Document, kind, (part_count + kind) / kKinds, random);
  return job;
}

/// From the parts in their table to the sheets in theirs, on every core.
void FirstLayout(benchmark::State& state) {
  const TPeakMemory peak(state);
  const auto mixed_job = [&state] { return MixedJob(SizeOf(state)); };
  MeasureOnFresh(state, mixed_job, [&state](TNestingJob& job) {
    job.Run();
    int placed = 0;
    for (const TWyxNestResult* sheet : job.Sheets()) placed += sheet->GetAmount() * sheet->GetPartCount();
    Require(placed == SizeOf(state), "every part is placed");
  });
}
BENCHMARK(FirstLayout)->Apply(GrowthFrom<250>);

}  // namespace
}  // namespace sheetnest

#include <cmath>

#include "growth.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

constexpr double kHolePitch = 20;
constexpr double kHoleRadius = 5;

/// A plate twice as wide as high, pierced by round holes in rows, and one small square to nest among them.
std::unique_ptr<TNestingJob> JobOnPiercedPlate(int hole_count) {
  auto job = std::make_unique<TNestingJob>();
  const int rows = static_cast<int>(std::lround(std::sqrt(hole_count / 2.0)));
  const int columns = hole_count / rows;
  TWyxShapeList shapes{MakeRect({0, 0, (columns + 1) * kHolePitch, (rows + 1) * kHolePitch})};
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      shapes.push_back(MakeCircle({column * kHolePitch, row * kHolePitch}, kHoleRadius));
    }
  }
  AddRemnantPlate(*job->Document, shapes, 1, 2);
  AddRectPart(*job->Document, 6, 6);
  return job;
}

/// From the plate's shapes to a sheet with the square on it: the usable region of the plate is made on the way.
void NestOnPiercedPlate(benchmark::State& state) {
  const TPeakMemory peak(state);
  const auto job = [&state] { return JobOnPiercedPlate(SizeOf(state)); };
  MeasureOnFresh(state, job, [](TNestingJob& nesting) {
    nesting.Run();
    Require(nesting.Sheets().size() == 1 && nesting.Sheets().front()->GetPartCount() == 1, "the square is placed");
  });
}
BENCHMARK(NestOnPiercedPlate)->Apply(GrowthFrom<1225>);

}  // namespace
}  // namespace sheetnest

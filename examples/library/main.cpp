/*
 * Nests discs on steel plates by calling the library directly: it fills a job's tables, runs the
 * engine, prints the resulting sheets and saves the job. `InitializePackage` comes before anything
 * else is made.
 */
#include <iostream>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/document/plate_table.h"
#include "nesting/auto_nest_engine.h"
#include "nesting/engine_adapters.h"
#include "package.h"
#include "platform/kernel/simple_curves.h"

int main() {
  using namespace sheetnest;
  InitializePackage();
  const auto job = New<TCADNestDocument>();
  TWyxNestPart& disc = *job->GetNestParts().AddShape(*New<TWyxCircle>(Org2D, 60), 30, "Disc");
  TWyxNestPlate& plate = *job->GetNestPlates().AddRect(1000, 500, 5, "Steel", 5);

  // The engine works on adapters, each made from a table entry and that entry's own parameters.
  TAutoNestEngine run(*job, {std::make_shared<TWyxNestSpaceGon>(plate, plate.GetPlateParam())},
                      {std::make_shared<TWyxNestPartGon>(disc, disc.GetPartParam())}, TCADNestParam());
  TNestRunChanges changes;
  // Passed in empty, as this run has no sheets to go on from.
  TContinueNestDic earlier_sheets;
  run.Run(changes, earlier_sheets, false);

  for (const auto& sheet : changes.NestDocResults) {
    std::cout << sheet->GetAmount() << " x " << sheet->GetPartCount() << " parts, " << sheet->GetUtilization()
              << " %\n";
  }
  job->SaveToFile("discs.xml");
  return disc.GetAmountAvail() == 0 ? 0 : 1;
}

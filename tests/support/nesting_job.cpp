/*
 * Drives the nesting engine on a document and judges the layouts by means of GEOS. ContinueOn and
 * UseGroup gather in FNext what the next run is to start from; Run takes all of it over, so they
 * must be called again before another run that needs them. LayoutFaults rebuilds the placed parts
 * from their curves as GEOS shapes and compares them with the plate's margin and with one another.
 * Its overload for a document also recounts the parts and plates in use.
 */
#include "support/nesting_job.h"

#include <utility>

#include <fmt/format.h>

#include "nesting/engine_adapters.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

// The sampled chords stray from their arcs by up to kSagitta. kSlack is 25 times as large, so
// sampling alone does not make a correct layout look faulty.
constexpr double kSagitta = 0.002;
constexpr double kSlack = 0.05;

/// An outline that is cut as drawn, with ends that run on past each other, encloses what lies between its crossings.
TGeosShape RegionOf(const TWyxShapes& shapes) {
  TVPolyline2DList loops;
  for (const TWyxCurve* curve : shapes.Live<TWyxCurve>()) {
    const TVPolyline2D sampled = curve->GetPath().Sample(kSagitta);
    if (curve->GetIsClosed()) {
      loops.push_back(sampled);
    } else if (curve->GetKind() == kOutlineKind) {
      // The inside of a face's hole is a face too, so its loop arrives by itself: with the outer
      // loop that makes two, an even number, and the hole stays open. Pushing the face's hole
      // loops as well would make three and fill it.
      for (const TVHPolygon& face : TGeosShape::Line(sampled).Faces()) loops.push_back(face.front());
    }
  }
  return TGeosShape::Region(loops);
}

TGeosShape UsableAreaOf(const TWyxNestPlate& plate) {
  const TNsPlateParam& margin = plate.GetPlateParam();
  if (!margin.DiffGapDist) return RegionOf(plate.GetShapes()).Buffer(kSlack - margin.GapDist);
  const TRect2D box = plate.GetBoundBox().InflatedRect(kSlack);
  return TGeosShape::Polygon(TVPolyline2D::FromRect({box.XMin + margin.LGapDist, box.YMin + margin.BGapDist,
                                                     box.XMax - margin.RGapDist, box.YMax - margin.TGapDist}));
}

/// The strokes of the curves that part the material, whatever encloses them.
TGeosShape CutsOf(const TWyxNestedPart& placement) {
  TVPolyline2DList strokes;
  for (const TWyxCurve* curve : placement.GetShapes().Live<TWyxCurve>()) {
    if (CutsThrough(*curve)) strokes.push_back(curve->GetCompensationPathIfExist().GetPath().Sample(kSagitta));
  }
  return TGeosShape::Lines(strokes);
}

// The larger wish wins: parts that ask for 4 and 6 must lie 6 apart. Placements under the same
// node are cut together and may touch, hence 0.
double GapBetween(const TWyxNestedPart& a, const TWyxNestedPart& b) {
  if (a.GetNode() == b.GetNode()) return 0;
  return std::max(a.RefPart()->GetPartParam().GapDist, b.RefPart()->GetPartParam().GapDist);
}

}  // namespace

TNestingJob::TNestingJob(std::shared_ptr<TCADNestDocument> document) : Document(std::move(document)) {
  Param.NestParam.TimeLimit = 0;
  Param.NestParam.ThreadCount = 2;
}

// One adapter for each part until the next run, so that placements, group members and the part
// list all refer to the same object. The part's parameters are handed over when the adapter is
// built; set them before that.
std::shared_ptr<INestPart> TNestingJob::AdapterOf(TWyxNestPart& part) {
  auto& adapter = FNext.Adapters[&part];
  if (!adapter) adapter = std::make_shared<TWyxNestPartGon>(part, part.GetPartParam());
  return adapter;
}

void TNestingJob::ContinueOn(TWyxNestResult& sheet, std::optional<TRect2D> region) {
  const TNsPlateParam& margins = sheet.GetPlate()->GetPlateParam();
  FNext.Spaces.push_back(
      region ? std::make_shared<TRegionNestSpaceGon>(sheet, margins, TVHPolygon{TVPolyline2D::FromRect(*region)})
             : std::make_shared<TWyxNestSpaceGon>(sheet, margins));
  // A sheet named twice, say for two regions, gets two spaces but keeps a single entry here.
  TNestResultParam& param = FNext.Continued.try_emplace(&sheet, sheet).first->second;
  sheet.GetCoedgeRelation().CopyRelation(nullptr, param.FOriCoedgeRation);
  int index = 0;
  for (const TWyxNestedPart* placement : sheet.GetNestedParts()) {
    const TWyxNestedPartInfo& info = placement->GetPartInfo();
    // -1 stands for a placement that belongs to no common node.
    const int group = placement->GetNode()->GetIsCommon() ? sheet.GetTopNode().GetNodeID(placement->GetNode()) : -1;
    FNext.Extras.Placed.push_back(
        {FNext.Spaces.back(), AdapterOf(*info.Part()), info.GetRadian(), info.GetEngineTrans(), index, group});
    // The same index goes into Placed and into this dictionary, which leads from the placement's
    // number back to its position among the sheet's shapes. The two must advance together.
    param.FshapeDic[index++] = sheet.GetShapes().IndexOf(*placement);
  }
}

// The parameters and the group itself go into two lists that grow in step, so a group has the same
// index in both, and GroupIndices maps each index to itself. Each member brings its own adapter
// and that of the part it originates from.
void TNestingJob::UseGroup(TWyxNestPartsGroup& group, int amount) {
  TNestGroupParam& param = FNext.Extras.Groups.emplace_back();
  param.Amount = amount;
  for (const auto& member : group.GetNestedParts()) {
    const TWyxNestedPartInfo& info = member->GetPartInfo();
    param.Members.push_back(
        {AdapterOf(*info.Part()), info.GetRadian(), info.GetEngineTrans(), AdapterOf(*info.Part()->GetOrigin())});
  }
  const int index = static_cast<int>(FNext.Groups.size());
  FNext.GroupIndices[index] = index;
  FNext.Groups.push_back(Share(group));
}

TAutoNestResultStatus TNestingJob::Run(bool refresh) {
  TNestPartList parts;
  for (TWyxNestPart* part : Document->GetNestParts().Live<TWyxNestPart>()) parts.push_back(AdapterOf(*part));
  // The part list has to be complete before this line: AdapterOf looks in FNext, and after the
  // exchange it would build new adapters that differ from those in the placements and groups.
  // Clearing FNext here also keeps one run's sheets and groups out of the next.
  TNextRun next = std::exchange(FNext, {});
  if (next.Spaces.empty()) {
    for (TWyxNestPlate* plate : Document->GetNestPlates().Live<TWyxNestPlate>()) {
      next.Spaces.push_back(std::make_shared<TWyxNestSpaceGon>(*plate, plate->GetPlateParam()));
    }
  }
  TAutoNestEngine run(*Document, next.Spaces, parts, Param, next.Extras);
  run.SetNestPartGroupParam(next.Groups, next.GroupIndices);
  // Only ContinueOn fills this map, so a run into whole plates or with groups alone is not a
  // continued one.
  run.SetContinueMode(!next.Continued.empty());
  Changes = {};
  const TAutoNestResultStatus status = run.Run(Changes, next.Continued, refresh);
  ResultInfo = run.GetResultInfo();
  RecommendPlates = run.GetRecommendPlates();
  return status;
}

std::vector<TWyxNestResult*> TNestingJob::Sheets() const { return Document->GetNestResults().Live<TWyxNestResult>(); }

TWyxNestResult& NestSampleSheet(TCADNestDocument& document) {
  AddRectPlate(document, 1000, 600, 10, kSampleMargin);
  // The frame's window is 200 by 140, which leaves room for an L of 160 by 120 with a gap of 4 all
  // round.
  AddPart(document, {MakeRect({30, 30, 230, 170}), MakeRect({0, 0, 260, 200})}, 2, "Frame");
  AddLPart(document, 160, 120, 40, 6);
  AddHoledPart(document, 120, 70, {{{30, 35}, 10}, {{90, 35}, 10}}, 6);
  AddTrianglePart(document, 110, 80, 8);
  AddDiscPart(document, 30, 8);
  // This must precede the run, which copies no later change: the adapters are given the part
  // parameters as they are built.
  for (TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) part->SetGapDist(kSampleGap);
  TNestingJob job(Share(document));
  job.Run();
  return *job.Changes.NestDocResults.at(0);
}

TGeosShape MaterialOf(const TWyxNestedPart& placement) { return RegionOf(placement.GetShapes()); }

std::vector<std::string> LayoutFaults(const TWyxNestResult& sheet) {
  // The slack is already in this area, so the Covers calls below need no tolerance.
  const TGeosShape usable = UsableAreaOf(*sheet.GetPlate());
  const std::vector<TWyxNestedPart*> parts = sheet.GetNestedParts();
  std::vector<TGeosShape> material;
  std::vector<TGeosShape> cuts;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    material.push_back(MaterialOf(*parts[i]));
    cuts.push_back(CutsOf(*parts[i]));
    if (material[i].IsEmpty()) faults.push_back(fmt::format("part {} encloses nothing", i));
    if (!usable.Covers(material[i])) faults.push_back(fmt::format("part {} leaves the plate's margin", i));
    if (!usable.Covers(cuts[i])) faults.push_back(fmt::format("a cut of part {} leaves the plate's margin", i));
    for (std::size_t j = 0; j < i; ++j) {
      const double gap = GapBetween(*parts[i], *parts[j]);
      // Pairs whose boxes are further apart than the gap are settled here, without the costlier
      // GEOS calls.
      if (!parts[i]->GetBoundBox().IntersectWith(parts[j]->GetBoundBox(), gap)) continue;
      // Both directions are needed, since a cut of either part may run into the other.
      for (const auto& [from, into] : {std::pair{i, j}, {j, i}}) {
        // The part is shrunk so that a cut along its very edge, as with a shared edge, stays 0.05
        // away and does not count.
        if (material[into].Buffer(-kSlack).Distance(cuts[from]) == 0) {
          faults.push_back(fmt::format("a cut of part {} runs into part {}", from, into));
        }
      }
      // With a gap of 4, parts 3.96 apart pass and parts 3.94 apart are reported. Parts that
      // merely touch have distance 0 but do not meet once one is shrunk: with a gap of 4 they are
      // reported as 0 apart, while within one group the limit is 0 - 0.05, so they pass.
      const double distance = material[i].Distance(material[j]);
      // An intersection of parts that share an edge up to rounding is not reliable, so one of them is shrunk.
      if (distance == 0 && material[i].Buffer(-kSlack).Distance(material[j]) == 0) {
        faults.push_back(fmt::format("parts {} and {} overlap", j, i));
      } else if (distance < gap - kSlack) {
        faults.push_back(fmt::format("parts {} and {} are {} apart", j, i, distance));
      }
    }
  }
  return faults;
}

std::vector<std::string> LayoutFaults(const TCADNestDocument& document) {
  std::vector<std::string> faults;
  std::map<const TWyxNestEntity*, int> used;
  for (const TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) {
    for (const std::string& fault : LayoutFaults(*sheet)) faults.push_back(sheet->GetPortionName() + ": " + fault);
    // A sheet with an amount of 3 that holds 4 copies of a part uses 3 plates and, through the
    // loop below, 12 of that part. Parts are counted under their origin, which is what the part
    // table is checked by.
    used[sheet->GetPlate()] += sheet->GetAmount();
    for (const TWyxNestedPart* part : sheet->GetNestedParts()) used[part->RefPart()->GetOrigin()] += sheet->GetAmount();
  }
  const auto check_amounts = [&](const TWyxNestTable& table) {
    for (const TWyxNestEntity* entity : table.Live<TWyxNestEntity>()) {
      // An entity that is on no sheet gets a 0 from the map, so a used amount left over from a
      // removed layout shows up as well.
      if (used[entity] == entity->GetAmountUsed() && used[entity] <= entity->GetAmount()) continue;
      faults.push_back(fmt::format("{}: {} on sheets, {} counted, {} at most", entity->GetPortionName(), used[entity],
                                   entity->GetAmountUsed(), entity->GetAmount()));
    }
  };
  check_amounts(document.GetNestParts());
  check_amounts(document.GetNestPlates());
  return faults;
}

}  // namespace sheetnest

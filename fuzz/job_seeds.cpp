// Jobs and part files that each show a few features, since a mutation of a small file runs faster and hits more often.

#include <array>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "cutups/remnant_plate.h"
#include "cutups/special_cutup_manager.h"
#include "definition/parts_writer.h"
#include "job_exercise.h"
#include "model/parts/group_part.h"
#include "platform/base/files.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "seeds.h"
#include "support/sample_sheets.h"

namespace sheetnest::fuzz {
namespace {

TWyxNestOriginPart& AddPartWithTechnology(TCADNestDocument& document) {
  const auto hole = MakeCircle({20, 20}, 8);
  const auto outline = MakeRect({0, 0, 60, 40});
  TWyxNestOriginPart& part = AddPart(document, {hole, outline}, 9);
  part.SetCompensationStyle(0.2, 0.2, kCompensateByFill, 1);
  for (TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) {
    curve->SetLeadParam(0.25, {kLineLead, 3, kPi / 2}, {kArcLead, 1, kPi / 2});
    curve->AddMicroConnect(0.75, 1, {.LeadIn = {kLineLead, 1, 1}});
    curve->SetRingSetting(100);
  }
  part.GetShapes().Live<TWyxCurve>().front()->SetCutUpLines({{TLine2D{{12, 20}, {28, 20}}}});
  return part;
}

TWyxNestOriginPart& AddPartWithBlocks(TCADNestDocument& document) {
  std::shared_ptr<TWyxShape> content = MakeCircle({}, 3);
  for (const char* name : {"Inner", "Outer"}) {
    const auto block = New<TWyxBlock>();
    block->SetName(name);
    document.GetBlocks().Add(block);
    block->GetShapes().Add(content);
    content = block->NewInsert<TWyxCADInsert>({5, 5}, 0.1);
  }
  return AddPart(document, {content, MakeRect({0, 0, 40, 30})}, 9);
}

TWyxNestOriginPart& AddCurvedPart(TCADNestDocument& document) {
  const TLABPolyline outline{TBezierSegment2D{{0, 0}, {10, -10}, {30, -10}, {40, 0}},
                             TLABSegline::FromBulge({40, 0}, {0, 0}, 1)};
  TWyxNestOriginPart& part = AddPart(document, {TWyxCurve::FromPath(outline)}, 9);
  part.GetShapes().Add(New<TWyxText>("A1", TPoint2D{15, 2}, 3));
  part.GetShapes().Add(New<TWyxPoint>(TPoint2D{20, 10}));
  part.GetShapes().Add(TWyxCurve::FromPath({TArc2D{{20, 10}, 3, 0, 2}}));
  part.SetExtraData({{"Order", "7"}});
  part.SetPicLabel({{"Data", "x"}});
  return part;
}

TWyxNestPart& AddGroupPart(TCADNestDocument& document) {
  TWyxNestOriginPart& member = AddTrianglePart(document, 30, 20, 9);
  const auto group = New<TWyxNestGroupPart>();
  group->AddOnePart(member, 2);
  group->AddNestedPart(member.Instance(0, {}));
  group->AddNestedPart(member.DoMirror()->Instance(kPi / 2, {60, 0}));
  TWyxShapes path;
  for (const auto& placement : group->GetPartedList()) placement->ExplodeTo(path);
  group->CopyPath(path);
  return *document.GetNestParts().AddPart(*group, 1, false, true);
}

void AttachBevel(TWyxNestPart& part) {
  part.SetPartCategory(pcBevelPart);
  part.SetUnidentifiedData(std::string(SBevelAttached), {"edge"});
  const auto data = TCADAttachedPartGenerator::CreateAttachedPart(SBevelAttached);
  data->LoadFromBytes(WriteZip(std::array{TZipEntry{"bevel", "45"}}, 0));
  part.GetDocument()->GetUnidentifiedDataManager().AddOneData("edge", data);
}

void WithTechnology(TCADNestDocument& document) {
  TWyxNestOriginPart& part = AddPartWithTechnology(document);
  TWyxNestResult& sheet = AddSheet(document, 200, 100);
  const auto placed = sheet.PlacePart(part.GetMirrorPart(), 0.2, {30, 20});
  Cast<TWyxCurve>(placed->GetShapes()[1]).AddMicroConnect(2.5, 2);
  placed->GetLabelShapes().Add(New<TWyxLine>(TPoint2D{40, 30}, TPoint2D{45, 30}));
  AddLooseLine(sheet, {150, 0}, {150, 100});
  sheet.SetNestLocked(true);
}

void OnRemnant(TCADNestDocument& document) {
  TWyxNestOriginPart& part = AddPartWithBlocks(document);
  AttachBevel(part);
  const TWyxShapeList remnant{MakeLoop({{0, 0}, {200, 0}, {200, 50}, {0, 100}}), MakeCircle({150, 25}, 10)};
  document.GetNestResults().NewPlate(AddRemnantPlate(document, remnant, 2, 3))->PlacePart(part, 0, {5, 5});
}

void WithCurves(TCADNestDocument& document) {
  AddSheet(document, 200, 100).PlacePart(AddCurvedPart(document), 1, {50, 20});
}

void WithGroupPart(TCADNestDocument& document) {
  AddSheet(document, 200, 100).PlacePart(AddGroupPart(document), 0, {20, 20});
}

TGsPartGroupNode& AddJoinedPair(TCADNestDocument& document) {
  TWyxNestOriginPart& part = AddRectPart(document, 50, 30, 9);
  TWyxNestResult& sheet = AddSheet(document, 200, 100);
  return JoinIntoGroup({sheet.PlacePart(part, 0, {10, 10}), sheet.PlacePart(part, 0, {60, 10})});
}

void WithCommonEdge(TCADNestDocument& document) { AddJoinedPair(document).CalcPath(); }

void WithSavedGroup(TCADNestDocument& document) {
  SaveAsWholeGroup(AddJoinedPair(document),
                   {New<TWyxLine>(TPoint2D{60, 10}, TPoint2D{60, 40}), MakeRect({10, 10, 110, 40})});
}

void WithLabelledRemnant(TCADNestDocument& document) {
  TWyxNestResult& sheet = AddSheet(document, 200, 100);
  AddLabelledRemnant(sheet, 100, "R1", {120, 40});
  sheet.GetRemnantPlateManager().AddNestedShapeBounds({{TVPolyline2D::FromRect({10, 10, 60, 40})}});
}

void WithCutoff(TCADNestDocument& document) {
  TWyxNestResult& sheet = AddSheet(document, 200, 100);
  const auto placed = sheet.PlacePart(AddDiscPart(document, 20, 9), 0, {10, 10});
  const auto line = New<TWyxCutoffLine>(TVPolyline2D{{100, 0}, {100, 100}});
  sheet.GetShapes().Add(line);
  auto first = std::make_unique<TCutoffRegion>();
  first->AddCutoffRegion({TVPolyline2D::FromRect({0, 0, 100, 100})}, {placed}, &sheet);
  first->AddCutoffLine(line);
  auto last = std::make_unique<TCutoffRegion>();
  last->AddCutoffRegion({TVPolyline2D::FromRect({100, 0, 200, 100})}, {}, &sheet);
  sheet.GetCutoffEntityManager().AddCutoffRegion(std::move(first), std::move(last));
  sheet.GetCutoffEntityManager().AddCutupLines({AddLooseLine(sheet, {10, 80}, {90, 80})});
}

template <TLineType kLineType>
void WithSpecialCutups(TCADNestDocument& document) {
  TWyxNestOriginPart& part = AddRectPart(document, 100, 50, 9);
  TWyxNestResult& sheet = AddSheet(document, 300, 130);
  const auto add = [&](const TLine2D& line, TWyxInsert* first, TWyxInsert* second) {
    TWyxCurve* goal = second ? GetNearestPartCurve(*second, line.EndPoint) : As<TWyxCurve>(sheet.GetPlateShape());
    TNewSpecialCutup generator({.LineType = kLineType}, sheet, sheet.GetPlateShapeList());
    if (!generator.CheckLineLegalByPart(line, {first, second}, {GetNearestPartCurve(*first, line.StartPoint), goal})) {
      throw std::logic_error("The seed has no room for its special cut-up");
    }
    sheet.GetSpecialCutupManager().AddSpecialCutupPath(generator);
  };
  const auto left = sheet.PlacePart(part, 0, {30, 40});
  const auto right = sheet.PlacePart(part, 0, {160, 40});
  add({{130, 65}, {160, 65}}, left.get(), right.get());
  add({{30, 65}, {0, 65}}, left.get(), nullptr);
}

}  // namespace

std::vector<std::string> JobSeeds() {
  std::vector<std::string> seeds;
  for (const auto fill :
       {WithTechnology, OnRemnant, WithCurves, WithGroupPart, WithCommonEdge, WithSavedGroup, WithLabelledRemnant,
        WithCutoff, WithSpecialCutups<ltArc>, WithSpecialCutups<ltTwoCutLine>, WithSpecialCutups<ltBorrowEdgePierce>}) {
    const auto document = New<TCADNestDocument>();
    fill(*document);
    seeds.push_back(JobToXml(*document));
    document->NestToPathEditMode();
    seeds.push_back(JobToXml(*document));
  }
  return seeds;
}

std::vector<std::string> PartFileSeeds() {
  std::vector<std::string> seeds;
  for (const auto fill : {WithTechnology, OnRemnant, WithCurves, WithGroupPart}) {
    const auto document = New<TCADNestDocument>();
    fill(*document);
    std::ostringstream text;
    TNestPartsWriter(*document).SaveToStream(text, nullptr);
    seeds.push_back(text.str());
  }
  return seeds;
}

std::vector<std::string> PackageSeeds() {
  const auto document = New<TCADNestDocument>();
  std::vector<std::string> seeds;
  for (const auto add : {AddPartWithBlocks, AddCurvedPart}) {
    AttachBevel(add(*document));
    seeds.push_back(ReadFile(TNestPartsWriter(*document).SaveToFile(ScratchFile("seed.prts", {}), true)));
  }
  return seeds;
}

}  // namespace sheetnest::fuzz

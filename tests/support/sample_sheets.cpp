/*
 * Sets up sheets with loose lines, cut-ups, remnants and groups straight in a document, and turns
 * jobs and cuts into text that can be compared. AddSheet comes first, since the other builders
 * work on a sheet or on parts placed on it; the node from JoinIntoGroup can then go to
 * SaveAsWholeGroup. The references they return are to objects of the document, which therefore has
 * to outlive them.
 */
#include "support/sample_sheets.h"

#include <fmt/format.h>

#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "cutups/remnant_gaps.h"
#include "cutups/remnant_plate.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/parts_group.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

// Rounding comes before the addition because it can itself produce the negative zero, as it does
// for -0.0004.
std::string Describe(TPoint2D point) {
  // Adding 0 turns a negative zero into the plain one.
  return fmt::format("({}, {})", RoundTo(point.X, 3) + 0.0, RoundTo(point.Y, 3) + 0.0);
}

}  // namespace

TWyxNestResult& AddSheet(TCADNestDocument& document, double width, double height, int plate_amount) {
  return *document.GetNestResults().NewPlate(AddRectPlate(document, width, height, plate_amount));
}

std::shared_ptr<TWyxCurve> AddLooseLine(TWyxNestResult& sheet, TPoint2D start, TPoint2D end, std::string_view layer) {
  auto line = New<TWyxLine>(start, end);
  line->SetlayerName(layer);
  sheet.GetShapes().Add(line);
  return line;
}

TSpecialCutupPath* AddCutup(TWyxNestResult& sheet, const TSpecialCutupParam& param, const TLine2D& line,
                            TWyxInsert* first, TWyxInsert* second) {
  // A null part stands for the plate, so that end of the line lies on the plate's outline.
  const auto curve_at = [&sheet](TWyxInsert* part, TPoint2D point) {
    return part ? GetNearestPartCurve(*part, point) : As<TWyxCurve>(sheet.GetPlateShape());
  };
  TNewSpecialCutup generator(param, sheet, sheet.GetPlateShapeList());
  // The check has to pass before the generator is handed on, so a refused line adds no path to the
  // sheet.
  if (!generator.CheckLineLegalByPart(line, {first, second},
                                      {curve_at(first, line.StartPoint), curve_at(second, line.EndPoint)})) {
    return nullptr;
  }
  TSpecialCutupPath& path = sheet.GetSpecialCutupManager().AddSpecialCutupPath(generator);
  // A part that is entered from the scrap has to begin its cut there.
  for (const auto& [position, shape] : path.GetEnds()) {
    // Both conditions are needed: with another line type the curves keep their start, and so does
    // an end that has neither the flag nor a shape.
    const bool is_entered = param.LineType == ltBorrowEdgePierce && (position.FIsAfterOrder || shape);
    if (is_entered) position.FCurve->SetStartPos(position.FPoint);
  }
  return &path;
}

TRemnantPlateBound& AddLabelledRemnant(TWyxNestResult& sheet, double x, const std::string& label, TPoint2D label_at) {
  const TRect2D plate = sheet.GetPlateRect();
  // The line stops 5 short of the bottom edge and 7 short of the top, the same two numbers that
  // AddGap gets. On a plate from 0 to 500 it runs from 5 to 493, while the remnant's bound below
  // takes the full height.
  const auto line = New<TWyxLwPolyline>(TVPolyline2D{{x, plate.YMin + 5}, {x, plate.YMax - 7}});
  line->SetlayerName(kRemnantLayer);
  TWyxRemnantHelper(*line).AddGap(5, 7);
  sheet.GetShapes().Add(line);
  TRemnantPlateBound& remnant = sheet.GetRemnantPlateManager().AddRemnantPlateBound();
  remnant.InitBoundShape(TVPolyline2D::FromRect({x, plate.YMin, plate.XMax, plate.YMax}));
  remnant.AddRemnantLine(line);
  sheet.GetShapes().Add(remnant.AddRemnantText(New<TWyxText>(label, label_at).get(), *sheet.GetNestDocument()));
  return remnant;
}

// The list must not be empty, and its members must be on one sheet, because the sheet is taken
// from the first. Three members get two relations, first to second and second to third.
TGsPartGroupNode& JoinIntoGroup(const TNestedPartList& members) {
  TWyxNestResult& sheet = *members.front()->GetPlate();
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The old nodes go before the group's node is added, so that a placement does not stand in the
    // cutting order twice.
    members[i]->GetNode()->Erase();
    if (i > 0) sheet.GetCoedgeRelation().AddRelation(members[i - 1].get(), members[i].get());
  }
  const auto node = TGsPartGroupNode::CreateGroup(TWyxNestedGroup(members));
  sheet.GetTopNode().Add(node);
  return *node;
}

TWyxNestPartsGroup& SaveAsWholeGroup(TGsPartGroupNode& node, const TWyxShapeList& paths) {
  const TWyxNestResult& sheet = *node.GetGroup().front()->GetPlate();
  // The lower left corner of the arrangement is the origin of the stored paths. With the corner at
  // (100, 50), a path point at (120, 80) is stored as (20, 30), and SetTranInfo gives the node the
  // corner to get back to the sheet.
  const TPoint2D corner = node.GetGroup().GetBoundBox().MinPoint();
  TWyxNestPartsGroup& group = sheet.GetNestDocument()->GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
  group.AddNestParts(node.GetGroup(), sheet.GetCoedgeRelation(), false);
  TWyxShapes stored;
  for (const auto& path : paths) stored.Add(path);
  stored.Transform(TMatrix2D().Translate(-corner));
  group.CopyPaths(stored);
  node.SetNestPartsGroup(&group);
  node.SetTranInfo(corner);
  node.SetMostfluPath();
  return group;
}

std::string JobToXml(const TCADNestDocument& document) {
  const TXmlDocument xml("Job");
  document.SaveToXmlNode(xml.Root());
  for (const TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) {
    if (!sheet->GetNestMemento()) continue;
    const TXmlNode memento = xml.Root().NodeNew("Memento");
    // The handle is what JobFromXml uses to find the sheet again.
    memento.WriteInteger("Sheet", sheet->GetHandle());
    sheet->SaveNestMementoToXml(memento);
  }
  return xml.ToString();
}

std::shared_ptr<TCADNestDocument> JobFromXml(const std::string& text) {
  const TXmlDocument xml = TXmlDocument::Parse(text);
  auto document = New<TCADNestDocument>();
  // The document is loaded before the mementos are read, because their handles are looked up among
  // its objects. A handle that leads to no sheet is passed over.
  document->LoadFromXmlNode(xml.Root());
  for (const TXmlNode memento : xml.Root().Elements("Memento")) {
    if (auto* sheet = As<TWyxNestResult>(document->ObjectByHandle(memento.ReadInteger("Sheet")))) {
      sheet->LoadNestMemenFromXml(memento);
      document->SetEditMode(emPathEdit);
    }
  }
  return document;
}

std::vector<std::string> DescribeCuts(TWyxNestResult& sheet) {
  std::vector<std::string> cuts;
  for (const TLABPolyline& path : sheet.CalcCutPaths()) {
    // The middle is taken at half the length, not at half the parameter range, so it does not
    // depend on how the parameter runs along the segments.
    const double length = path.CurveLength();
    cuts.push_back(fmt::format("{} via {} to {}: {:.3f}", Describe(path.StartPoint()),
                               Describe(path.EvalPoint(path.ParamOfLength(0, length / 2))), Describe(path.EndPoint()),
                               length));
  }
  return cuts;
}

}  // namespace sheetnest

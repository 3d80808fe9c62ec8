/*
 * Fills a nesting document with the plates and parts that a command names. Parts go through the
 * importer, whose report is sorted into refusals and warnings, and then get the command's amount,
 * gap and rotations. Plates are either rectangles or outlines read from a drawing. A part file
 * that can't be used is noted and the others go on, while a bad plate throws and ends the command.
 */
#include "job_input.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <fmt/format.h>

#include "definition/drawing_preparation.h"
#include "definition/parts_importer.h"
#include "definition/plate_definition.h"
#include "model/document/plate_table.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

using TFlawKind = TDrawingFlaw::TKind;

std::string_view TextOf(TFlawKind kind) {
  switch (kind) {
    case TFlawKind::LeftOut:
      // Leaves the switch for the text at the end, which also serves a value outside the listed
      // kinds.
      break;
    case TFlawKind::OpenOutline:
      return "an outline does not quite close, so its part will stay attached to the sheet";
    case TFlawKind::TangledHole:
      return "a hole crosses itself";
    case TFlawKind::OpenCut:
      return "an open line inside a part will be cut; put it on layer NOCUT or MARK if it should not be";
    case TFlawKind::StrayMark:
      return "marking runs off its part, and may land on another";
    case TFlawKind::Island:
      return "a contour inside a hole became a part of its own; put a frame or a counterbore on layer NOCUT";
    case TFlawKind::Overrun:
      return "a line runs on past an outline, and will be cut as drawn outside its part";
  }
  return "what has an open or crossing contour was left out";
}

/// For each kind of flaw, its text and the first place at which it shows.
std::map<TFlawKind, std::string> DescribeFlaws(const TImportReport& report) {
  // Flaws are gathered across the drawings of the report, so each kind yields one line. Three
  // flaws of a kind, the first at 10, 20, end in "(at 10.0, 20.0 mm, and 2 more)".
  std::map<TFlawKind, std::vector<TPoint2D>> places;
  for (const auto& [drawing, flaws] : report.Flaws) {
    for (const TDrawingFlaw& flaw : flaws) places[flaw.Kind].push_back(flaw.Place);
  }
  std::map<TFlawKind, std::string> lines;
  for (const auto& [kind, at] : places) {
    const std::string others = at.size() > 1 ? fmt::format(", and {} more", at.size() - 1) : "";
    lines[kind] = fmt::format("{} (at {:.1f}, {:.1f} mm{})", TextOf(kind), at.front().X, at.front().Y, others);
  }
  return lines;
}

/// Answers the table's parts.
std::vector<TWyxNestPart*> ImportParts(const std::string& file, TCADNestDocument& document, TImportRemarks& remarks) {
  TPartsImporter importer(document);
  TWyxNestPartList drawn;
  std::vector<TWyxNestPart*> parts;
  for (const auto& part : importer.ImportWithoutMsg({file}, false, true)) {
    // The importer may hand back parts that the table already holds. They are kept for the caller
    // but not added a second time; new ones are collected for AddToDoc.
    if (document.GetNestParts().Contains(*part)) {
      parts.push_back(part.get());
    } else {
      drawn.push_back(part);
    }
  }
  // This can answer fewer parts than were drawn, which is how a full table is noticed below.
  const std::vector<TWyxNestPart*> added = drawn.AddToDoc(document);
  parts.insert(parts.end(), added.begin(), added.end());

  const TImportReport& report = importer.GetReport();
  std::map<TFlawKind, std::string> flaws = DescribeFlaws(report);
  // Taken out of the map so that it can't turn up again among the warnings; it serves as the
  // reason of a refusal instead.
  const auto left_out = flaws.extract(TFlawKind::LeftOut);
  const auto refuse = [&](const std::string& reason) { remarks.Refusals.push_back(file + ": " + reason); };
  // The first reason that applies is the one given, so a file gets at most one refusal here. A
  // full table comes first: the other reasons would not tell why parts are missing. The second
  // half covers a table that was full before the import, when there may be nothing new to count.
  if (added.size() < drawn.size() || (drawn.empty() && document.GetNestParts().IsFull())) {
    refuse(fmt::format("a job holds at most {} different parts; the rest was left out", MaxNestPartCount()));
  } else if (!report.IllegalFiles.empty()) {
    refuse("it is a sheet's cut file or a plate, not a drawing of parts");
  } else if (!report.LeakPartFiles.empty()) {
    refuse(left_out ? left_out.mapped() : std::string(TextOf(TFlawKind::LeftOut)));
  } else if (parts.empty()) {
    refuse("it holds no part");
  }
  remarks.Warnings.insert(remarks.Warnings.end(), report.ErrorMsg.Lines().begin(), report.ErrorMsg.Lines().end());
  for (const auto& [kind, line] : flaws) remarks.Warnings.push_back(file + ": " + line);
  return parts;
}

void SetUpPart(TWyxNestPart& part, const TPartSource& source, const TNestCommand& command) {
  // COUNT multiplies the amount that the part already has: 2 in the drawing and a COUNT of 3 make
  // 6. The product is formed in 64 bits because 50000 times 50000 would overflow an int; after the
  // check below it fits again.
  const std::int64_t amount = std::int64_t{part.GetAmount()} * source.Count;
  if (amount > MaxNestPartAmount()) {
    throw Exception(fmt::format("{}: {} of one part are more than the {} that a job can hold", source.File, amount,
                                MaxNestPartAmount()));
  }
  part.SetAmount(static_cast<int>(amount));
  TNsPartParam param = part.GetPartParam();
  param.Amount = 0;
  param.GapDist = command.Gap;
  param.RotCount = command.Rotations;
  param.FreeRotate = false;
  part.SetPartParam(param);
}

/// The curves of a drawing, inside its inserts too. Its notes and guide lines say nothing about the plate's shape.
TWyxShapeList PlateCurvesOf(TWyxDocPortion& model) {
  // Inserts are broken up in the model itself, so this belongs on a drawing loaded for the
  // purpose.
  ExplodeInserts(model);
  TWyxShapeList curves;
  for (TWyxCurve* curve : model.GetShapes().Live<TWyxCurve>()) {
    // Bending lines are dropped, and so are open curves that are not cut. A closed curve on an
    // uncut port stays and can still be the outline.
    const bool is_guide = curve->IsBendingLine() || (IsUncutPort(curve->GetChannelPort()) && !curve->GetIsClosed());
    if (!is_guide) curves.push_back(Share(curve));
  }
  return curves;
}

TWyxNestPlate* AddRemnant(const std::string& file, TWyxNestPlates& plates) {
  const auto drawing = New<TCADDocument>();
  drawing->LoadFromFile(file);
  const TWyxShapeList curves = PlateCurvesOf(drawing->GetActiveModel());
  TDefinePlateResult definition;
  // One open curve is enough to refuse the drawing, before DefinePlate is asked. An empty list
  // passes the first test, so it is DefinePlate that has to judge it.
  if (!std::ranges::all_of(curves, &TWyxShape::GetIsClosed) || definition.DefinePlate(curves) != kPlateDefined) {
    throw Exception(file + ": a plate must be one closed outline with nothing but closed holes in it");
  }
  // The amount of 1 is provisional, as AddPlates sets the real one. The plate is named after the
  // file without folder or extension, so "old/rest.dxf" becomes "rest".
  return plates.Addshapes(definition.GetRawNestPlate()->GetShapes(), 1, ChangeFileExt(ExtractFileName(file), ""));
}

}  // namespace

TImportRemarks AddParts(const TNestCommand& command, TCADNestDocument& document) {
  const auto update = UpdateScope(&document);
  TImportRemarks remarks;
  for (const TPartSource& source : command.Parts) {
    // A file error costs this source alone. The excessive amount reported by SetUpPart is a plain
    // Exception, passes this handler and ends the command.
    try {
      for (TWyxNestPart* part : ImportParts(source.File, document, remarks)) {
        // Hidden parts keep their settings; nesting and the summary skip them as well.
        if (!part->GetIsHidePart()) SetUpPart(*part, source, command);
      }
    } catch (const EFileError& error) {
      remarks.Refusals.emplace_back(error.what());
    }
  }
  return remarks;
}

void AddPlates(const TNestCommand& command, TCADNestDocument& document) {
  TWyxNestPlates& plates = document.GetNestPlates();
  for (const TPlateSource& source : command.Plates) {
    TWyxNestPlate* plate = source.Size ? plates.AddRect(source.Size->X, source.Size->Y, 1, source.Name, command.Margin)
                                       : AddRemnant(source.Name, plates);
    // Both ways of adding a plate answer null when there is no room for another.
    if (!plate) throw Exception(fmt::format("a job holds at most {} different plates", MaxNestPlateCount()));
    // Needed for remnants, since AddRemnant is not told the margin.
    plate->SetPlateGap(command.Margin);
    if (source.Count) {
      plate->SetAmount(*source.Count);
    } else {
      plate->SetIsUnlimitedAmount(true);
    }
  }
}

}  // namespace sheetnest

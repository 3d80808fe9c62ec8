/*
 * Loads files one after another and gathers the nest parts they hold. Part files are read straight
 * into the target document. Drawings go through the importer's own `FImportDoc`, where their
 * shapes are prepared and grouped into parts before the blocks are renamed and added to the
 * target. Along the way `FReport` gathers warnings and `FAutoTechList` the parts that are handed
 * to the automatic technology service once all files are done. Without a view there is neither
 * progress nor that service.
 */
#include "definition/parts_importer.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "definition/block_binding.h"
#include "definition/drawing_preparation.h"
#include "definition/part_definer.h"
#include "definition/part_file_format.h"
#include "definition/parts_reader.h"
#include "definition/quoted_split.h"
#include "definition/shape_replacer.h"
#include "model/document/info_records.h"
#include "model/document/nest_document.h"
#include "model/messages.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/kernel/config.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/shape_tree.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

// `ProcessNestParts` writes names with this prefix and `CalcNameSeed` recognises them by it, so
// both must use the same one.
constexpr std::string_view kBlockPrefix = "ImportBlock";
constexpr std::size_t kMaxMissingFonts = 11;
constexpr auto kSlowLoad = std::chrono::seconds(1);
constexpr int kFileNameMessage = 1;
constexpr int kWarningBoxStyle = 48;

bool HasExtension(const std::string& file_name, std::string_view one, std::string_view other) {
  const std::string extension = ExtractFileExt(file_name);
  return SameText(extension, one) || SameText(extension, other);
}

std::string BaseName(const std::string& file_name) { return ChangeFileExt(ExtractFileName(file_name), ""); }

void AddOnce(std::vector<std::string>& list, const std::string& text) {
  if (std::ranges::find(list, text) == list.end()) list.push_back(text);
}

// A second list begins with an extra "\r", which leaves an empty line between the two. Empty lists
// add nothing, so an empty message tells `Import` that there is nothing to show.
void AppendFileList(std::string& message, const std::string& heading, const std::vector<std::string>& files) {
  if (files.empty()) return;
  message += (message.empty() ? "" : "\r") + heading + "\r";
  for (const std::string& file : files) message += file + "\r";
}

// The search for `SPartImport1` is skipped when that text is empty, since an empty string is found
// in any name and every drawing would be turned away.
bool HoldsNoParts(const TCADDocument& drawing) {
  return drawing.GetKindName() == "NestResult" || drawing.GetKindName() == "Plate" ||
         (!SPartImport1.empty() && drawing.GetActiveModel().GetPortionName().find(SPartImport1) != std::string::npos);
}

void OverrideFonts(const TWyxShapes& shapes) {
  const TImportConfig& config = CADConfig().Import;
  if (!config.OverrideFont) return;
  for (TWyxText* text : shapes.Live<TWyxText>()) {
    if (text->GetChannelPort() == kMarkingPort) text->SetFontName(config.OverrideFontName);
  }
}

void MarkMaterial(TWyxNestPart& part, bool arrange_shapes) {
  const auto update = UpdateScope(&part);
  if (arrange_shapes && part.GetBound()) FillInOut(part.GetShapes());
  // Runs after `FillInOut`, so a curve of the outline kind ends up filled whatever that step
  // chose.
  for (TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) {
    if (curve->GetKind() == kOutlineKind) curve->SetIsFill(true);
  }
}

}  // namespace

TPartsImporter::TPartsImporter(TCADView* view)
    : FCADView(view), FDocument(view ? view->GetDocument() : nullptr), FImportDoc(New<TCADNestDocument>()) {}

TPartsImporter::TPartsImporter(TCADDocument& document) : TPartsImporter(nullptr) { FDocument = &document; }

TWyxNestPartList TPartsImporter::Import(const std::vector<std::string>& files, bool keep_full_path,
                                        bool arrange_shapes) {
  TWyxNestPartList parts = ImportWithoutMsg(files, keep_full_path, arrange_shapes);
  std::string message;
  AppendFileList(message, SLeakPartRemind, FReport.LeakPartFiles);
  AppendFileList(message, SIllegalRemind, FReport.IllegalFiles);
  if (!message.empty() && !CADConfig().QuietMode) AppSys().MessageBox(message, "Warning", kWarningBoxStyle);
  return parts;
}

TWyxNestPartList TPartsImporter::ImportWithoutMsg(const std::vector<std::string>& files, bool keep_full_path,
                                                  bool arrange_shapes) {
  // The list starts afresh with each run. The report is not cleared here, so a further run on the
  // same importer adds to it.
  FAutoTechList.clear();
  TWyxNestPartList parts;
  {
    // The inner block ends the progress display before the automatic technology starts, and also
    // when a file throws.
    const TScopeExit close_progress([this] {
      if (FCADView) FCADView->ShowProgress("", 0, 0);
    });
    for (int index = 0; index < std::ssize(files); ++index) {
      const TWyxNestPartList added = ImportFile(files, index, keep_full_path, arrange_shapes);
      parts.insert(parts.end(), added.begin(), added.end());
    }
  }
  SetAutoTech();
  return parts;
}

TWyxNestPartList TPartsImporter::ImportFile(const std::vector<std::string>& files, int index, bool keep_full_path,
                                            bool arrange_shapes) {
  const std::string& file_name = files[index];
  const int count = static_cast<int>(files.size());
  const auto show_progress = [&](const std::string& pattern) {
    if (FCADView) FCADView->ShowProgress(Format(pattern, {index + 1, count}), count, index);
  };
  // The view is kept from redrawing for each shape, but it must be able to draw its progress.
  const auto quietly = [this](const auto& work) {
    // Stands in for the view's handler when there is no view. It is declared before `detached` so
    // that it outlives it.
    TWyxNotifyEvent no_view;
    const TScopedValue detached(FCADView ? FCADView->OnNotify : no_view, {});
    return work();
  };

  show_progress(SPartImport0);
  if (!FileExists(file_name)) return {};
  // Parts from a part file bypass `PartsOfLoadedDrawing`: they get no user data, no entry in
  // `FFile2Parts` and no place in `FAutoTechList`.
  if (HasExtension(file_name, kPartFileExt, kPartPackageExt)) return quietly([&] { return ImportPartFile(file_name); });
  const auto start = std::chrono::steady_clock::now();
  if (!quietly([&] { return LoadDocument(file_name); })) return {};
  // Shown between the two quiet steps, while the view has its handler back, and only if loading
  // took more than a second.
  if (std::chrono::steady_clock::now() - start > kSlowLoad) show_progress(SAnalasisPartRemind);
  return quietly([&] { return PartsOfLoadedDrawing(file_name, keep_full_path, arrange_shapes); });
}

TWyxNestPartList TPartsImporter::ImportPartFile(const std::string& file_name) {
  // Only a nest document can take the parts of a part file; with any other target the file is
  // reported as illegal and not read.
  auto* target = As<TCADNestDocument>(FDocument);
  if (!target) {
    FReport.IllegalFiles.push_back(file_name);
    return {};
  }
  TNestPartsReader reader;
  reader.LoadFromFile(file_name);
  TWyxNestPartList parts;
  for (TWyxNestPart* part : reader.AddPartsToDoc(*target)) {
    part->SetPortionName(BaseName(file_name));
    parts.push_back(Share(part));
  }
  return parts;
}

TWyxNestPartList TPartsImporter::PartsOfLoadedDrawing(const std::string& file_name, bool keep_full_path,
                                                      bool arrange_shapes) {
  const std::string name = ExtractFileName(file_name);
  TWyxNestPartList parts = GroupShapes(name, arrange_shapes);
  if (!parts.empty()) {
    // For each drawing anew, since a part file before it may have brought numbered blocks too.
    CalcNameSeed((FDocument ? *FDocument : *FImportDoc).GetBlocks());
    ProcessNestParts(name, parts);
  }
  // The entry is made even when the drawing gave no parts. A file listed twice adds its parts to
  // the same entry.
  TWyxNestPartList& of_file = FFile2Parts[file_name];
  for (const auto& part : parts) {
    MarkMaterial(*part, arrange_shapes);
    if (CADConfig().GetBool("UserData")) SetUserData(*part, name);
    if (keep_full_path) part->SetFullPath(file_name);
    // Bevel parts are returned like the others but left out of the automatic technology.
    if (part->GetPartCategory() != pcBevelPart) FAutoTechList.push_back(part);
    of_file.push_back(part);
  }
  return parts;
}

bool TPartsImporter::LoadDocument(const std::string& file_name) {
  // Recorded before the drawing is judged, so the warnings of a rejected file reach the report
  // too.
  RecordLoadAnswer(file_name, ParseJson(FImportDoc->LoadFromFile(file_name, R"({"CheckFonts":2})")));
  if (HoldsNoParts(*FImportDoc)) {
    FReport.IllegalFiles.push_back(file_name);
    return false;
  }
  if (HasExtension(file_name, ".dxf", ".dwg")) {
    TWyxDocPortion& model = FImportDoc->GetActiveModel();
    if (const auto replacer = TCADShapeReplacetor::FromSettings()) replacer->DoShapesReplace(model.GetShapes());
    OverrideFonts(model.GetShapes());
    ExplodeInserts(model);
  }
  AppSys().ShowMsg("\r\n" + ExtractFileName(file_name), kFileNameMessage);
  return true;
}

void TPartsImporter::RecordLoadAnswer(const std::string& file_name, const TJson& answer) {
  FReport.ErrorMsg.LogErrs(file_name, answer);
  FReport.UnreadEntity += std::max(JsonInteger(answer, "UnreadEntity"), 0);
  FReport.MissingFontWarning |= JsonBool(answer, "MissingFonts");
  const std::string fonts = JsonString(answer, "MissingFontsNameStr");
  // The limit counts entries, and an entry is the whole string of one answer, not a single font.
  // Once eleven different strings are held, further ones are dropped.
  if (FReport.MissingFontWarning && !fonts.empty() && FReport.MissFontsStr.size() < kMaxMissingFonts) {
    AddOnce(FReport.MissFontsStr, fonts);
  }
  FReport.ViewPortWarning |= JsonBool(answer, "ViewPortWarning");
  FReport.InnerWarning += JsonString(answer, "InnerWarning");
}

TWyxNestPartList TPartsImporter::GroupShapes(const std::string& file_name, bool arrange_shapes) {
  // A new definer for each drawing, because its results pile up from run to run and would bring
  // back the parts of earlier files.
  TPartDefiner definer;
  definer.GenerateNestParts(FImportDoc->GetActiveModel(), *FImportDoc, arrange_shapes);
  TWyxNestPartList parts;
  for (TDefinePartResult& result : definer.GetDefineResult()) {
    // An illegal part is freed and its file listed once, however many such parts it has. A part
    // that is just a single point is left out without a report.
    if ((result.FStatus & kIllegalStatus) != 0) {
      AddOnce(FReport.LeakPartFiles, file_name);
      result.FreePart();
    } else if (!As<TWyxPoint>(result.FPart->SingleShape())) {
      if ((result.FStatus & StatusOf(deDeepNesting)) != 0) result.FPart->SetPartType(kMultiLayerPart);
      parts.push_back(result.FPart);
    }
  }
  FReport.Flaws[file_name] = FindDrawingFlaws(definer.GetDefineResult());
  return parts;
}

void TPartsImporter::ProcessNestParts(const std::string& file_name, const TWyxNestPartList& parts) {
  for (const auto& part : parts) {
    if (part->GetObjectName().empty()) part->SetName(BaseName(file_name));
    // The inserts are bound while the blocks still carry the names from their drawing; the loop
    // below renames them.
    BindInserts(part->GetShapes());
  }
  TWyxCADBlockTable& blocks = FImportDoc->GetBlocks();
  // The numbers go on from the seed, so the new names do not meet numbered blocks already in the
  // target. `CalcNameSeed` must therefore have looked at the document that receives them.
  for (TWyxBlock* block : blocks.Live<TWyxBlock>())
    block->SetName(std::string(kBlockPrefix) + std::to_string(FNameSeed++));
  if (FDocument) FDocument->AddBlocks(blocks);
}

// Sets the seed one above the highest number in use: with "ImportBlock3" and "ImportBlock12" it
// becomes 13. A name with no readable number after the prefix counts as 0, and without numbered
// blocks the seed is 1. The sum is made in 64 bits, so the largest `int` does not overflow.
void TPartsImporter::CalcNameSeed(const TWyxCADBlockTable& blocks) {
  FNameSeed = 1;
  for (const auto& item : blocks.Items()) {
    const std::string_view name = Cast<TWyxBlock>(item).GetObjectName();
    if (!SameText(name.substr(0, kBlockPrefix.size()), kBlockPrefix)) continue;
    FNameSeed = std::max(FNameSeed, std::int64_t{1} + TryStrToInt(name.substr(kBlockPrefix.size())).value_or(0));
  }
}

void TPartsImporter::SetUserData(TWyxNestPart& part, const std::string& file_name) {
  // "A12-Bracket.dxf" gives the code "A12" and the portion name "Bracket". With any other number
  // of pieces, as in "A-B-C.dxf", the whole base name serves as both.
  std::vector<std::string> pieces = SplitOutsideQuotes(BaseName(file_name), "-\r\n", " #.");
  if (pieces.size() != 2) pieces.assign(2, BaseName(file_name));
  part.SetPortionName(pieces[1]);
  const auto user_data = std::make_shared<TJsonUserData>();
  user_data->SetData(TJson{{"CodeID", pieces[0]}});
  part.AttachInfo(user_data);
}

void TPartsImporter::SetAutoTech() const {
  const auto service = FCADView ? AppSys().Supports<IAutoTechService>() : nullptr;
  if (!service) return;
  std::vector<TWyxDocPortion*> portions;
  // The service gets plain pointers; `FAutoTechList` keeps the parts alive during the call.
  for (const auto& part : FAutoTechList) portions.push_back(part.get());
  service->SetAutoTech(*FCADView, portions, 0);
}

// A negative number means no suffix.
std::string TPartsImporter::AutoPostfix(int number) { return number < 0 ? std::string() : NameSuffixOf(number); }

}  // namespace sheetnest

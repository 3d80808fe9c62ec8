/*
 * Writes a sheet to XML and reads it back, with its plate, tags, attributes, coedge relations and
 * managers. Plate and tags are saved as handles and looked up in the document on loading, so the
 * document must already hold them. Loading empties the sheet first and then follows a fixed order,
 * since later steps rely on the plate and the shapes.
 */
#include <algorithm>

#include "model/document/nest_document.h"
#include "model/document/plate_table.h"
#include "model/groups/group_xml.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/sheet_services.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr char kTagElement[] = "NestTag";

bool IsCoil(const TWyxNestPlate* plate) { return plate && plate->GetPlateType() == CoilCutPlate; }

}  // namespace

// One list serves both directions, with the filer deciding whether a field is read or written, so
// names cannot drift apart. The coil distance depends on the plate, which must therefore be set
// before the attributes are read.
template <class Self, class Filer>
void TWyxNestResult::FileAttributes(Self& self, const Filer& file) {
  if (IsCoil(self.GetPlate())) file("CoilTransDis", self.FCoilTransDis);
  file("IsDivideResult", self.FIsDivideResult);
  file("CustomName", self.FCustomName);
  file("UUID", self.FUUID);
  file("NestIsSort", self.FNestIsSort);
  file("PathEditIsSort", self.FPathEditIsSort);
  file("NestDealWithTextStyle", self.FNestDealWithTextStyle);
}

std::string TWyxNestResult::GetFilerName() const { return "NestResult"; }

void TWyxNestResult::SaveToXmlNode(TXmlNode node) const {
  TWyxTask::SaveToXmlNode(node);
  if (FPlate) node.WriteInteger("PlateHandle", FPlate->GetHandle());
  FileAttributes(*this, TXmlWriter{node});
  node.WriteBool("NestLocked", GetNestLocked());
  for (const auto& tag : FNestTags) node.NodeNew(kTagElement).WriteInteger("Handle", tag->GetHandle());
  // While a memento is held, the original relations it keeps are written instead of the current
  // ones.
  WriteCoedgeRelations(node, FNestMemento ? FNestMemento->GetOriCoedgeRelationRec() : FCoedgeRelationRecorder,
                       &TWyxShape::CanSaveToFile);
  SaveManagers(node);
}

void TWyxNestResult::LoadPlate(TXmlNode node, const TCADNestDocument& document) {
  // The old plate is let go before the amount changes, so it is released at the amount it was
  // counted with. A missing amount becomes 1, and -3 becomes 0.
  SetPlate(nullptr);
  // The plate is counted with the amount. A negative one is refused when the task reads it.
  FAmount = std::max(node.ReadInteger("Amount", 1), 0);
  // An unknown handle leaves the sheet without a plate.
  if (TWyxObject* plate = document.GetNestPlates().GetByHandle(node.ReadInteger("PlateHandle"))) {
    SetPlate(&Cast<TWyxNestPlate>(plate));
  }
}

void TWyxNestResult::LoadTags(TXmlNode node, const TCADNestDocument& document) {
  FNestTags.clear();
  SetNestLocked(node.ReadBool("NestLocked"));
  for (const TXmlNode element : node.Elements(kTagElement)) {
    const auto tag = Share(As<TWyxNamedObject>(document.GetNestTags().GetByHandle(element.ReadInteger("Handle"))));
    // Handles that lead to no tag are skipped, and a tag listed twice is kept once.
    if (tag && std::ranges::find(FNestTags, tag) == FNestTags.end()) FNestTags.push_back(tag);
  }
}

void TWyxNestResult::LoadFromXmlNode(TXmlNode node) {
  const TCADNestDocument* document = GetNestDocument();
  // Without a document no handle can be resolved, so the sheet is left as it was.
  if (!document) return;
  // What it held is given back at the amount that it was counted with.
  Reset();
  MarkMode(emNest);
  if (TNestEngine* engine = GetNestEngine()) engine->ClearPlate(*this);
  FHashID = GetLogUID();
  KeepIdApart();
  LoadPlate(node, *document);
  LoadTags(node, *document);
  TWyxTask::LoadFromXmlNode(node);
  // After the shapes, whose arrival sets the text style back.
  FileAttributes(*this, TXmlReader{node});
  // An empty custom name leaves the portion name alone.
  if (!FCustomName.empty()) SetPortionName(FCustomName);
  // The relations are read against the sheet's shapes, which the base class has loaded by now.
  ReadCoedgeRelations(node, GetShapes(), FCoedgeRelationRecorder);
  LoadManagers(node);
  SetVerID(TWyxTask::GetVerID());
}

void TWyxNestResult::SaveDocPortion(std::ostream* stream, const std::string& file_name, const TJson& options) {
  // The option wins over the file extension, which counts only when no format is given.
  std::string format = JsonString(options, "FileFormat");
  if (format.empty()) format = ExtractFileExt(file_name);
  const auto saver = AppSys().Supports<IDocPortionFileSaver>();
  // The special saver writes to a file name, so a call with a stream goes to the base class even
  // for this format.
  if (!stream && saver && SameText(format, ".rmvt")) return saver->SaveDocPortion(GetDocument(), file_name, *this);
  TWyxTask::SaveDocPortion(stream, file_name, options);
}

}  // namespace sheetnest

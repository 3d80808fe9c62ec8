// Loading and saving a document.

#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/kernel/document.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

// How many shapes the inserts of a drawing's model may stand for together.
constexpr std::int64_t kMaxModelExpansion = 10 * kMaxBlockExpansion;

bool IsDrawingFile(const std::string& file_name) { return SameText(ExtractFileExt(file_name), ".dxf"); }

// The text of a load error goes out unchanged. Any other action is put in front of the cause, as
// in "cannot save it: " and then its message.
EFileError FileError(std::string_view action, const std::string& file_name, const std::exception& cause) {
  return EFileError::About(file_name, action == "load" ? std::string(cause.what())
                                                       : "cannot " + std::string(action) + " it: " + cause.what());
}

}  // namespace

std::string TCADDocument::LoadFromFile(const std::string& file_name, const std::string& /*options*/) {
  // This stands before the try block, so an error of ReadFile reaches the caller as it is, without
  // passing through FileError.
  const std::string bytes = ReadFile(file_name);
  try {
    // The drawing reader knows a DWG file when it sees one, and tells the user what to do.
    const bool is_drawing = IsDrawingFile(file_name) || SameText(ExtractFileExt(file_name), ".dwg");
    if (is_drawing) return LoadContent([&] { return ReadDxf(bytes, *this); });

    const TXmlDocument xml = TXmlDocument::Parse(bytes);
    const std::string_view root = xml.Root().Name();
    // Parsing and this check come before LoadContent clears anything, so a file with a foreign
    // root leaves the document as it was. GetFilerName is virtual; the qualified call lets a
    // derived document also open a plain "CADDocument" file.
    if (root != GetFilerName() && root != TCADDocument::GetFilerName()) throw EFileError("It holds no document");
    return LoadContent([&] {
      LoadFromXmlNode(xml.Root());
      return "{}";
    });
  } catch (const std::exception& error) {
    throw FileError("load", file_name, error);
  }
}

// Empties the document, then runs the reader; if that throws, the half-read content is cleared too
// and the same error travels on. Unwinding destroys both guards before the handler starts, so the
// second Clear runs outside the update scope.
std::string TCADDocument::LoadContent(const std::function<std::string()>& read) {
  Clear();
  try {
    const TScopedValue loading(FLoading, true);
    const auto update = UpdateScope(this);
    return read();
  } catch (...) {
    Clear();
    throw;
  }
}

void TCADDocument::SaveToFile(const std::string& file_name) const {
  std::string bytes;
  try {
    if (IsDrawingFile(file_name)) {
      TWyxShapes shapes;
      for (TWyxShape* shape : FModel->GetShapes().LiveInCutOrder()) shapes.Hold(Share(shape));
      bytes = WriteDxf(shapes, {}, FKindName);
    } else {
      const TXmlDocument xml(GetFilerName());
      SaveToXmlNode(xml.Root());
      bytes = xml.ToString();
    }
  } catch (const Exception& error) {
    throw FileError("save", file_name, error);
  }
  // The bytes are complete before the file is touched, so a failure while they are being made
  // leaves an existing file alone.
  WriteFile(file_name, bytes);
}

std::string TCADDocument::GetFilerName() const { return "CADDocument"; }

void TCADDocument::LoadFromXmlNode(TXmlNode node) {
  const TScopedValue loading(FLoading, true);
  const auto update = UpdateScope(this);
  FTasks->Clear();
  FModel->Reset();
  // Handles given from here on carry the new count. ClaimHandle compares it to tell an object of
  // this load, which keeps its handle, from a leftover, which must give way.
  ++FLoadCount;
  // Must run before anything is read, or an object made early could take a number that a later
  // element names. With a seed of 50 and a highest named handle of 80, new handles start at 81 or
  // above.
  ReserveHandles(node);
  FHandleSeed = node.ReadInteger("HandleSeed");

  TWyxObject::LoadFromXmlNode(node);
  FKindName = node.ReadString("Kind");
  FHoleSize = node.ReadFloat("HoleSize");
  FDocMsgs.clear();
  for (const TXmlNode message : node.FindNode("Messages").Elements()) FDocMsgs.push_back(message.ReadString("Text"));
  FTechParam->LoadFromXmlNode(node.FindNode("TechParam"));
  FAttachedData.LoadFromXmlNode(node.FindNode("AttachedData"));

  FBlocks->LoadFromXmlNode(node.FindNode("Blocks"));
  LoadDefinitions(node);
  FModel->LoadFromXmlNode(node.FindNode("Model"));
  FTasks->LoadFromXmlNode(node.FindNode("Tasks"));
  // Comes last because it looks at the inserts and texts of every portion, which must all have
  // been read.
  FinishLoading();
}

void TCADDocument::FinishLoading() {
  std::int64_t model_expansion = 0;
  for (const TWyxDocPortion* portion : AllPortions()) {
    // An insert that holds its block stays whole when the document goes.
    for (const TWyxInsert* insert : TWyxInsert::InsertsAmong(portion->GetShapes())) {
      const TWyxBlock* block = insert->GetRefBlock();
      // Going on without it would silently leave its contours uncut.
      if (!block && insert->NamesABlock()) {
        throw EFileError("The block \"" + insert->FBlockName + "\" is missing");
      }
      // Inserts in blocks and tasks are checked for a missing block too, but only those of the
      // model add to the total.
      if (block && portion == FModel.get()) model_expansion += block->CheckExpansion().ShapeCount;
    }
    for (const TWyxText* text : portion->GetShapes().Live<TWyxText>()) {
      // Notes the group numbers that the loaded texts already use; a text without group text takes
      // up none.
      if (!text->GetGroupText().empty()) FTextGroups.insert(text->GetGroupNumber());
    }
  }
  if (model_expansion > kMaxModelExpansion) throw EFileError("The drawing expands to too many shapes");
}

void TCADDocument::SaveToXmlNode(TXmlNode node) const {
  TWyxObject::SaveToXmlNode(node);
  node.WriteInteger("HandleSeed", HandleSeedForFile());
  node.WriteString("Kind", FKindName);
  node.WriteFloat("HoleSize", FHoleSize);
  const TXmlNode messages = node.NodeNew("Messages");
  for (const std::string& message : FDocMsgs) messages.NodeNew("Message").WriteString("Text", message);
  FTechParam->SaveToXmlNode(node.NodeNew("TechParam"));
  FAttachedData.SaveToXmlNode(node.NodeNew("AttachedData"));
  FBlocks->SaveToXmlNode(node.NodeNew("Blocks"));
  FModel->SaveToXmlNode(node.NodeNew("Model"));
  FTasks->SaveToXmlNode(node.NodeNew("Tasks"));
}

}  // namespace sheetnest

/*
 * Saves a nesting document as XML and loads it again, together with the mementos of sheets whose
 * paths are being edited. The document's own content sits at the root, and the mementos follow in
 * a list that refers to sheets by handle. Loading therefore needs the document first and the
 * mementos second.
 */
#include "job_file.h"

#include "model/document/result_table.h"
#include "platform/base/files.h"

namespace sheetnest {
namespace {

constexpr std::string_view kMementos = "NestMementos";
constexpr std::string_view kEntry = "Sheet";
constexpr std::string_view kSheetHandle = "SheetHandle";
constexpr std::string_view kMemento = "NestMemento";

void SaveMementos(const TCADNestDocument& document, TXmlNode root) {
  TXmlNode list;
  for (const TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) {
    if (!sheet->GetNestMemento()) continue;
    // The list is made for the first memento found, so a job without one gets no empty element.
    if (!list) list = root.NodeNew(kMementos);
    const TXmlNode entry = list.NodeNew(kEntry);
    entry.WriteInteger(kSheetHandle, sheet->GetHandle());
    sheet->SaveNestMementoToXml(entry.NodeNew(kMemento));
  }
}

void LoadMementos(TXmlNode root, TCADNestDocument& document) {
  for (const TXmlNode entry : root.FindNode(kMementos).Elements(kEntry)) {
    // The handle must lead to a sheet of the document just loaded; a missing object or one of
    // another type is refused.
    auto* sheet = As<TWyxNestResult>(document.ObjectByHandle(entry.ReadInteger(kSheetHandle)));
    if (!sheet) throw EFileError("It holds edited paths of a sheet that is not there");
    sheet->LoadNestMemenFromXml(entry.FindNode(kMemento));
    // One memento is enough to put the whole document back into path-edit mode.
    document.SetEditMode(emPathEdit);
  }
}

}  // namespace

void SaveJob(const TCADNestDocument& document, const std::string& file_name) {
  const TXmlDocument xml(document.GetFilerName());
  document.SaveToXmlNode(xml.Root());
  SaveMementos(document, xml.Root());
  WriteFile(file_name, xml.ToString());
}

std::shared_ptr<TCADNestDocument> LoadJob(const std::string& file_name) {
  // Read outside the `try`, so a read error leaves unchanged, while what fails below is wrapped
  // with the file's name.
  const std::string text = ReadFile(file_name);
  try {
    auto document = New<TCADNestDocument>();
    const TXmlDocument xml = TXmlDocument::Parse(text);
    // Checked before loading, so that some other XML is refused instead of giving an empty job.
    if (xml.Root().Name() != document->GetFilerName() || !xml.Root().FindNode("NestParts")) {
      throw EFileError("It holds no nesting job");
    }
    document->LoadFromXmlNode(xml.Root());
    LoadMementos(xml.Root(), *document);
    return document;
  } catch (const std::exception& error) {
    throw EFileError::About(file_name, error.what());
  }
}

}  // namespace sheetnest

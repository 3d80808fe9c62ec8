// Saving one portion as a file of its own.

#include <ostream>

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/kernel/document.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/portion.h"

namespace sheetnest {
namespace {

constexpr std::string_view kSheetKindName = "NestResult";

// Declared ahead because this function and ShapeForFile call each other: inserts can nest, and the
// shapes of each level go through the same step.
void CopyForFile(const TWyxShapes& source, TWyxShapes& dest, TWyxCADBlockTable& blocks);

/// An insert whose block stays behind in its own document gets a new block, of its placed shapes.
std::shared_ptr<TWyxShape> ShapeForFile(TWyxShape& shape, TWyxCADBlockTable& blocks) {
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return CloneOf(shape);
  // The table is written along with the shapes, so this insert can go in itself and keep its
  // reference.
  if (insert->GetRefBlock() && blocks.Contains(*insert->GetRefBlock())) return Share(shape);

  const auto block = New<TWyxBlock>();
  block->SetName(GUIDToString(CreateGUID()));
  block->SetFlagBit(kFlyScanBit, insert->IsFlyScan());
  CopyForFile(insert->GetShapes(), block->GetShapes(), blocks);
  blocks.Add(block);
  // The block's shapes are placed already, so its insert stands at the origin.
  const auto copy = block->NewInsert<TWyxCADInsert>(Org2D, 0);
  copy->AssignStyle(shape);
  return copy;
}

/// `dest` may be `source`.
void CopyForFile(const TWyxShapes& source, TWyxShapes& dest, TWyxCADBlockTable& blocks) {
  TWyxShapeList copies;
  // Every copy is made before `dest` is cleared. When `dest` is `source`, clearing first would
  // leave nothing to copy. The list also keeps inserts that are passed on themselves alive in
  // between.
  for (TWyxShape* shape : source.LiveInCutOrder()) copies.push_back(ShapeForFile(*shape, blocks));
  dest.Clear();
  for (const auto& copy : copies) dest.Add(copy);
}

std::string WriteDocument(const TWyxShapes& paths, TWyxCADBlockTable& blocks, const std::string& description,
                          std::string_view kind_name) {
  const auto document = New<TCADDocument>();
  document->SetKindName(std::string(kind_name));
  document->GetActiveModel().SetPortionName(description);
  for (TWyxBlock* block : blocks.Live<TWyxBlock>()) CopyForFile(block->GetShapes(), block->GetShapes(), blocks);
  CopyForFile(paths, document->GetActiveModel().GetShapes(), blocks);
  // Comes after the copying, which can still add blocks to the table.
  document->AddBlocks(blocks);

  const TXmlDocument xml(document->GetFilerName());
  document->SaveToXmlNode(xml.Root());
  return xml.ToString();
}

}  // namespace

void TWyxDocPortion::SaveDocPortion(std::ostream* stream, const std::string& file_name, const TJson& options) {
  // The option wins over the name: ".dxf" here gives DXF even for a file called part.xml. Any
  // format other than ".dxf" is written as an XML document.
  std::string format = JsonString(options, "FileFormat");
  if (format.empty()) format = ExtractFileExt(file_name);

  const auto blocks = New<TWyxCADBlockTable>();
  TWyxShapes paths;
  ExportPathTo(paths, *blocks, false);
  // Null for a portion that is no plate. The kind name is then empty, and a DXF gets an empty list
  // of plate shapes.
  const auto* plate = dynamic_cast<const IPlateModel*>(this);
  const std::string_view kind_name = plate ? kSheetKindName : std::string_view{};
  // The content is built in memory first, so an exception while building it leaves the file or
  // stream untouched.
  const std::string bytes = SameText(format, ".dxf")
                                ? WriteDxf(paths, plate ? plate->GetPlateShapeList() : TWyxShapeList{}, kind_name)
                                : WriteDocument(paths, *blocks, GetPathDesc(), kind_name);
  if (!stream) {
    WriteFile(file_name, bytes);
  } else if (!stream->write(bytes.data(), std::ssize(bytes)).flush()) {
    // The flush makes a failure of buffered output show here, before the caller takes the portion
    // for saved.
    throw EFileError::About(file_name, "cannot write it to the stream");
  }
}

}  // namespace sheetnest

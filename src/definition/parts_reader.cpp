#include "definition/parts_reader.h"

#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "definition/block_binding.h"
#include "definition/part_file_format.h"
#include "definition/parts_writer.h"
#include "model/document/nest_document.h"
#include "model/parts/origin_part.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

TXmlDocument ParseStream(std::istream& stream) {
  std::ostringstream text;
  text << stream.rdbuf();
  return TXmlDocument::Parse(text.view());
}

/// Runs `load` on the bytes of the file, and puts the file's name into what it throws.
template <class Load>
auto LoadNamed(const std::string& file_name, const Load& load) {
  // Read outside the `try`, so a failure to open the file passes on as `ReadFile` throws it; only
  // errors from `load` get the name put in here.
  const std::string bytes = ReadFile(file_name);
  try {
    return load(bytes);
  } catch (const Exception& error) {
    throw EFileError::About(file_name, error.what());
  }
}

void ApplyRow(const TNestPartReaderPerRec& row, TWyxNestPart& part) {
  part.SetAmount(row.Amount);
  part.SetUUID(row.UUID);
  part.SetName(row.Name);
  part.SetPortionName(row.PortionName);
  // Extra data that parses to null leaves the part with what its file gave it.
  if (const TJson data = ParseJson(row.ExtraData); !data.is_null()) part.SetExtraData(data);
  part.SetCanFreeRotate(row.RotateLock);
  if (row.RotateLock) {
    // The engine reads that switch as leave to turn the part; a single rotation overrules it and keeps the grain.
    TNsPartParam param = part.GetPartParam();
    param.RotCount = 1;
    part.SetPartParam(param);
  }
  if (row.FillColor > 0) part.SetColor(row.FillColor);
}

}  // namespace

void TNestPartsReader::LoadFromFile(const std::string& file_name) {
  LoadNamed(file_name, [&](const std::string& bytes) {
    // A package leaves `FPath` unset, so its bevel data can come only from its own entries and not
    // from the folder around it.
    if (SameText(ExtractFileExt(file_name), kPartPackageExt)) return LoadPackage(bytes);
    const TScopedValue folder(FPath, ExtractFilePath(file_name));
    LoadFromXmlNode(TXmlDocument::Parse(bytes).Root());
  });
}

void TNestPartsReader::LoadFromFile(const std::string& file_name, TWyxNestPartList& parts) {
  LoadFromFile(file_name);
  parts.insert(parts.end(), FParts.begin(), FParts.end());
  FParts.clear();
}

void TNestPartsReader::LoadPackage(std::string_view bytes) {
  const TScopeExit forget_bevel_files([this] { FBevelStreamDic.clear(); });
  std::optional<std::string> xml;
  for (TZipEntry& entry : ReadZip(bytes)) {
    const std::string extension = ExtractFileExt(entry.Name);
    if (SameText(extension, kBevelFileExt)) {
      // `emplace` keeps the first of two entries whose names differ only in case. Of several part
      // files, too, the first is read and the others are passed over.
      FBevelStreamDic.emplace(UpperCase(entry.Name), std::move(entry.Bytes));
    } else if (SameText(extension, kPartFileExt) && !xml) {
      xml = std::move(entry.Bytes);
    }
  }
  if (!xml) throw EFileError("The package holds no part file");
  LoadFromXmlNode(TXmlDocument::Parse(*xml).Root());
}

void TNestPartsReader::LoadFromStream(std::istream& stream) { LoadFromXmlNode(ParseStream(stream).Root()); }

void TNestPartsReader::LoadFromXmlNode(TXmlNode node) {
  LoadContent(node);
  TBevelFiles read_files;
  for (const TXmlNode info : node.FindNode(SBevelAttached).Elements()) LoadBevelNode(info, read_files);
}

void TNestPartsReader::LoadBevelNode(TXmlNode node, TBevelFiles& read_files) {
  const std::string key = node.ReadString(kBevelKeyAttribute);
  // The first data read under a key stays, also across files, as `FBevelDic` outlives the single
  // load.
  if (key.empty() || FBevelDic.TryGetValue(key)) return;
  const std::string file = node.ReadString(kBevelFileAttribute);
  // A null result is remembered as well, so a file that is missing or unreadable is tried once per
  // load and not again for each part that names it.
  const auto [data, is_new] = read_files.try_emplace(UpperCase(file));
  if (is_new) data->second = LoadSlpFile(file);
  if (data->second) FBevelDic.Add(key, data->second);
}

void TNestPartsReader::LoadContent(TXmlNode node) {
  // In a document of their own the file's inserts find the file's blocks, whatever other files call theirs.
  const auto scratch = New<TCADDocument>();
  if (const TXmlNode blocks = node.FindNode(SXmlBlocks)) scratch->GetBlocks().LoadFromXmlNode(blocks);
  TWyxNestPartList parts;
  for (const TXmlNode element : node.FindNode(SXMLNestParts).Elements()) {
    TWyxNestPart& part = *parts.emplace_back(New<TWyxNestOriginPart>());
    part.SetDocument(scratch.get());
    part.LoadFromXmlNode(element);
    BindInserts(part.GetShapes());
    // The scratch document dies with this method, so a part must not go on pointing to it.
    part.SetDocument(nullptr);
  }

  // Names are compared in capitals: with "A1" gathered earlier, a block "a1" of this file gets a
  // GUID for its name. The inserts were bound above, by the names in the file, so renaming any
  // earlier would leave them without their block.
  std::unordered_set<std::string> names;
  for (const TWyxBlock* block : FBlocks->Live<TWyxBlock>()) names.insert(UpperCase(block->GetObjectName()));
  for (TWyxBlock* block : scratch->GetBlocks().Live<TWyxBlock>()) {
    if (!names.insert(UpperCase(block->GetObjectName())).second) block->SetName(GUIDToString(CreateGUID()));
    FBlocks->Add(Share(block));
  }
  // Parts join the list only after the whole node has been read, so an error in a later part
  // leaves `FParts` as it was.
  FParts.insert(FParts.end(), parts.begin(), parts.end());
}

std::shared_ptr<ICADAttachedPart> TNestPartsReader::LoadSlpFile(const std::string& name) const {
  // A name that `ValidFileName` would change, such as one with a separator or a colon, is refused.
  // What is left can be joined to `FPath` as a bare name.
  if (name != TNestPartsWriter::ValidFileName(name)) return nullptr;
  auto data = TCADAttachedPartGenerator::CreateAttachedPart(SBevelAttached);
  if (const auto packed = FBevelStreamDic.find(UpperCase(name)); packed != FBevelStreamDic.end()) {
    // An entry of the package decides the matter: when its bytes cannot be read the answer is
    // null, without a look into the folder.
    return data->LoadFromBytes(packed->second) ? data : nullptr;
  }
  return FPath && FileExists(*FPath + name) && data->LoadFromBytes(ReadFile(*FPath + name)) ? data : nullptr;
}

void TNestPartsReader::AddBevelInfoToDoc(TCADNestDocument& document) const {
  TUnidentifiedDataManager& manager = document.GetUnidentifiedDataManager();
  // The data is shared and stays in the reader, so it can go to several documents, unlike the
  // blocks and parts.
  for (const auto& [key, data] : FBevelDic) {
    if (!manager.CheckOneData(key)) manager.AddOneData(key, data);
  }
}

void TNestPartsReader::AddBlocksToDoc(TCADDocument& document) {
  if (auto* nest_document = As<TCADNestDocument>(document)) AddBevelInfoToDoc(*nest_document);
  // The inserts hold their blocks already, so the list needs no parts to bind.
  TWyxNestPartListExt carrier;
  AssinBlocksTo(carrier);
  carrier.AddBlocksToDoc(document);
}

std::vector<TWyxNestPart*> TNestPartsReader::AddPartsToDoc(TCADNestDocument& document) {
  AddBlocksToDoc(document);
  const auto update = UpdateScope(&document);
  TWyxNestParts& table = document.GetNestParts();
  std::vector<TWyxNestPart*> added;
  // `FParts` is emptied before the first part is added. With three parts and room for two, the
  // third is dropped and does not wait for another call.
  for (const auto& part : std::exchange(FParts, {})) {
    if (table.IsFull()) break;
    added.push_back(table.AddPart(*part, part->GetAmount(), false, true));
  }
  return added;
}

void TNestPartsReader::AssinBlocksTo(TWyxNestPartListExt& list) {
  // A fresh table takes the place of the one given away, so the reader can go on loading.
  list.SetExtBlocks(std::exchange(FBlocks, New<TWyxCADBlockTable>()));
}

void TNestPartsReaderEx::LoadFromFiles(const std::vector<std::string>& files) {
  // An error ends the loop and leaves the files before it collected.
  for (const std::string& file : files) LoadFromFile(file);
}

std::vector<TWyxNestPart*> TNestPartsReaderEx::AddFilesToDoc(const std::vector<TNestPartReaderPerRec>& rows,
                                                             TCADNestDocument& document) {
  const auto update = UpdateScope(&document);
  std::vector<TWyxNestPart*> added;
  for (const TNestPartReaderPerRec& row : rows) {
    if (TWyxNestPart* part = LoadFromFileNew(row.FileName, document)) ApplyRow(row, *added.emplace_back(part));
  }
  return added;
}

TWyxNestPart* TNestPartsReaderEx::LoadFromFileNew(const std::string& file_name, TCADNestDocument& document) {
  return LoadNamed(file_name, [&](const std::string& bytes) {
    return LoadFromXmlNodeNew(TXmlDocument::Parse(bytes).Root(), document);
  });
}

TWyxNestPart* TNestPartsReaderEx::LoadFromStreamNew(std::istream& stream, TCADNestDocument& document) {
  return LoadFromXmlNodeNew(ParseStream(stream).Root(), document);
}

TWyxNestPart* TNestPartsReaderEx::LoadFromXmlNodeNew(TXmlNode node, TCADNestDocument& document) {
  // Blocks left from earlier loads must not go into the document along with this file's.
  FBlocks->Clear();
  const std::size_t earlier = FParts.size();
  LoadContent(node);
  if (FParts.size() == earlier) return nullptr;
  // Holds the part while `resize` takes it off the list. With three parts gathered earlier and two
  // in this file, the fifth is added, the fourth dropped, and the first three stay.
  const std::shared_ptr<TWyxNestPart> part = FParts.back();
  FParts.resize(earlier);
  return AddPartToDocNew(document, *part);
}

TWyxNestPart* TNestPartsReaderEx::AddPartToDocNew(TCADNestDocument& document, TWyxNestPart& part) {
  AddBlocksToDoc(document);
  TWyxNestParts& table = document.GetNestParts();
  // The `true` in third place, where `AddPartsToDoc` passes `false`, is what brings the part to
  // the origin.
  return table.GetCountActive() <= MaxNestPartCount() ? table.AddPart(part, part.GetAmount(), true, true) : nullptr;
}

}  // namespace sheetnest

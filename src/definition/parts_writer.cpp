/*
 * Writes parts of a document as XML and, where bevel data belongs to them, packs that XML with the
 * bevel files. Each save first collects the bevel entries, as they decide between part file and
 * package, then finds a free path, builds the XML in memory and writes it in one go. The UUID ties
 * the pieces together: it names the bevel file both in the package and in the XML, so it has to be
 * set before either is made. Saving may therefore give a UUID to a part that had none, even though
 * the methods are const.
 */
#include "definition/parts_writer.h"

#include <algorithm>
#include <sstream>

#include "definition/part_file_format.h"
#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/parts/group_part.h"
#include "platform/base/date_time.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr int kCompressionLevel = 5;

/// Its first line names the data in the document. Null for a part without.
const std::vector<std::string>* BevelLines(const TWyxNestPart& part) {
  // Null and an empty list mean different things to `SaveToXmlNode`: a part with null counts as a
  // plain part, one with an empty list does not count.
  return part.GetPartCategory() == pcBevelPart ? part.GetUnidentifiedData(SBevelAttached) : nullptr;
}

void EnsureUUID(TWyxNestPart& part) {
  if (part.GetUUID().empty()) part.SetUUID(GUIDToString(part.GetVerID()));
}

/// An edited part keeps the file of the part that it was made from.
void InheritUUID(TWyxNestPart& part) {
  const auto* edited = part.GetInfo<TEditedPartDataInfo>();
  // Has to run before `EnsureUUID`, after which the UUID is no longer empty and nothing would be
  // inherited.
  if (edited && part.GetUUID().empty()) part.SetUUID(edited->Data);
}

std::string BevelFileName(const TWyxNestPart& part) {
  // Needs the UUID to be set. Parts with the same UUID share one file name.
  return TNestPartsWriter::ValidFileName(part.GetUUID()).append(kBevelFileExt);
}

std::string_view ClassNameOf(const TWyxNestPart& part) {
  // Names the part's XML element. `TNestPartsReader::LoadContent` makes a `TWyxNestOriginPart` of
  // each element, whatever its name.
  if (As<TWyxNestGroupPart>(part)) return "TWyxNestGroupPart";
  return As<TWyxMirrorPart>(part) ? "TWyxMirrorPart" : "TWyxNestOriginPart";
}

/// The bare part file or, with bevel data or under the package's name, the package: its readers take only that.
void WriteParts(const std::string& path, std::string xml, std::vector<TZipEntry> bevels) {
  if (bevels.empty() && !SameText(ExtractFileExt(path), kPartPackageExt)) return WriteFile(path, xml);
  // The part file inside takes the package's stem but the part file's extension, by which
  // `LoadPackage` finds it.
  bevels.insert(bevels.begin(), {ChangeFileExt(ExtractFileName(path), kPartFileExt), std::move(xml)});
  WriteFile(path, WriteZip(bevels, kCompressionLevel));
}

}  // namespace

bool TNestPartsWriter::TNaming::IsFree(const std::string& path) const {
  // `Written` counts even when overwriting. Two parts named "A" saved in one call thus get
  // "A.prts" and "A_" with the time, while an "A.prts" from before is replaced.
  return !Written.contains(path) && (Overwrite || !FileExists(path));
}

std::string TNestPartsWriter::TNaming::FreePath(const std::string& stem, const std::string& ext,
                                                const std::string& fallback_stem) const {
  // The time is taken once, so the numbered names below share one stem and differ only in the
  // number, which starts at 2.
  const std::string timed = stem + "_" + FloatToStr(Now());
  for (const std::string& candidate : {stem, timed, fallback_stem}) {
    if (IsFree(Folder + candidate + ext)) return Folder + candidate + ext;
  }
  for (int number = 2;; ++number) {
    std::string path = Folder + timed + "_" + std::to_string(number) + ext;
    if (IsFree(path)) return path;
  }
}

std::string TNestPartsWriter::SaveToFile(const std::string& file_name, bool overwrite) const {
  std::vector<TZipEntry> bevels = BevelEntries(FNestDoc.GetNestParts().Live<TWyxNestPart>());
  std::ostringstream xml;
  SaveToStream(xml, nullptr);
  const TNaming naming{ExtractFilePath(file_name), ExtractFileExt(file_name), overwrite, false, {}};
  const std::string stem = ChangeFileExt(ExtractFileName(file_name), "");
  // Bevel data overrules the extension asked for. The stem is its own fallback here, so after the
  // timed name come the numbered ones.
  std::string path = naming.FreePath(stem, bevels.empty() ? naming.Ext : std::string(kPartPackageExt), stem);
  WriteParts(path, std::move(xml).str(), std::move(bevels));
  return path;
}

TNestPartInfoList TNestPartsWriter::SaveToPath(const std::string& folder, const std::string& ext, bool overwrite,
                                               bool by_uuid) const {
  return SaveToPath(FNestDoc.GetNestParts().Live<TWyxNestPart>(), folder, ext, overwrite, by_uuid);
}

TNestPartInfoList TNestPartsWriter::SaveToPath(const std::vector<TWyxNestPart*>& parts, const std::string& folder,
                                               const std::string& ext, bool overwrite, bool by_uuid) const {
  // One `TNaming` serves all parts of the call, and its `Written` set keeps a later part off the
  // path of an earlier one.
  TNaming naming{ExtractFilePath(folder), ext.empty() ? std::string(kPartFileExt) : ext, overwrite, by_uuid, {}};
  TNestPartInfoList rows;
  for (TWyxNestPart* part : parts) rows.push_back(SavePart(*part, naming));
  return rows;
}

TNestPartInfo TNestPartsWriter::SavePartToPath(TWyxNestPart& part, const std::string& folder, const std::string& ext,
                                               bool overwrite, bool by_uuid) const {
  return SaveToPath({&part}, folder, ext, overwrite, by_uuid).front();
}

TNestPartInfo TNestPartsWriter::SavePart(TWyxNestPart& part, TNaming& naming) const {
  if (naming.ByUUID) InheritUUID(part);
  // Must come before the bevel entries, the stem and the XML, which all use the UUID. For a single
  // part `SaveToXmlNode` does not set it.
  EnsureUUID(part);
  std::vector<TZipEntry> bevels = BevelEntries(std::array{&part});
  const std::string stem = ValidFileName(naming.ByUUID ? part.GetUUID() : part.GetPortionName());
  TNestPartInfo row;
  row.FilePath = naming.FreePath(stem, bevels.empty() ? naming.Ext : std::string(kPartPackageExt),
                                 naming.ByUUID ? stem : ValidFileName(part.GetObjectName()));
  std::ostringstream xml;
  // Zero means that the part is erased or its bevel data is empty. The path is not entered in
  // `Written`, so a later part may still take it.
  if (SaveToStream(xml, &part) == 0) return row;
  WriteParts(row.FilePath, std::move(xml).str(), std::move(bevels));
  naming.Written.insert(row.FilePath);
  row.Amount = part.GetAmount();
  row.PartName = part.GetPortionName();
  row.NestPart = &part;
  return row;
}

int TNestPartsWriter::SaveToStream(std::ostream& stream, TWyxNestPart* part) const {
  if (part && part->GetDocument()) part->GetDocument()->LogInOneDocMsg("NestPartsWriter.SaveToStream");
  const TXmlDocument xml(SXMLPartRootName);
  const int count = SaveToXmlNode(xml.Root(), part);
  if (!(stream << xml.ToString())) throw EFileError("The parts could not be written to the stream");
  return count;
}

int TNestPartsWriter::SaveToXmlNode(TXmlNode node, TWyxNestPart* part) const {
  // All blocks of the document go in, also when a single part is written.
  FNestDoc.GetBlocks().SaveToXmlNode(node.NodeNew(SXmlBlocks));
  const TXmlNode bevel_node = node.NodeNew(SBevelAttached);
  const TXmlNode parts_node = node.NodeNew(SXMLNestParts);
  int count = 0;
  for (TWyxNestPart* written : part ? std::vector{part} : FNestDoc.GetNestParts().Live<TWyxNestPart>()) {
    if (written->IsErased()) continue;
    const std::vector<std::string>* bevel = BevelLines(*written);
    if (bevel && !bevel->empty()) {
      if (!part) EnsureUUID(*written);
      const TXmlNode info = bevel_node.NodeNew(kBevelInfoElement);
      info.WriteString(kBevelKeyAttribute, bevel->front());
      info.WriteString(kBevelFileAttribute, BevelFileName(*written));
    }
    // A part with empty bevel data is still written, just not counted: one plain part, one with
    // bevel data and one with empty data give three elements and the answer 2.
    written->SaveToXmlNode(parts_node.NodeNew(ClassNameOf(*written)));
    if (!bevel || !bevel->empty()) ++count;
  }
  return count;
}

std::vector<TZipEntry> TNestPartsWriter::BevelEntries(std::span<TWyxNestPart* const> parts) const {
  std::vector<TZipEntry> entries;
  std::set<std::string> names;
  for (TWyxNestPart* part : parts) {
    const std::vector<std::string>* lines = BevelLines(*part);
    const auto data =
        lines && !lines->empty() ? FNestDoc.GetUnidentifiedDataManager().CheckOneData(lines->front()) : nullptr;
    // When the document lacks the data there is no entry, though the XML still names the file; on
    // reading, `LoadSlpFile` answers null for it and the part loads without bevel data.
    if (!data) continue;
    EnsureUUID(*part);
    // Of parts that share a UUID, the first supplies the bytes, since a second entry of the same
    // name could not be told apart.
    if (names.insert(BevelFileName(*part)).second) entries.push_back({BevelFileName(*part), data->SaveToBytes()});
  }
  return entries;
}

std::string TNestPartsWriter::SaveBevelFile(const std::string& folder, TWyxNestPart& part) const {
  const std::vector<TZipEntry> entries = BevelEntries(std::array{&part});
  if (entries.empty()) return {};
  // The folder is put in front as it stands, so it must end in a separator.
  std::string path = folder + entries.front().Name;
  WriteFile(path, entries.front().Bytes);
  return path;
}

std::string TNestPartsWriter::SaveNewPartsFile(const std::string& prts_file, const std::string& target_name,
                                               const std::vector<std::string>& bevel_files) {
  if (bevel_files.empty()) return {};
  std::vector<std::string> files{prts_file};
  files.insert(files.end(), bevel_files.begin(), bevel_files.end());
  std::vector<TZipEntry> entries;
  // All files are read before the package is written, as the package may replace one of them.
  for (const std::string& file : files) entries.push_back({ExtractFileName(file), ReadFile(file)});
  std::string path = ChangeFileExt(target_name, kPartPackageExt);
  WriteFile(path, WriteZip(entries, kCompressionLevel));
  for (const std::string& file : files) {
    // Deleting comes last, so an error in reading or writing leaves the sources in place. A source
    // at the package's own path now is the package and must stay.
    if (file != path) DeleteFile(file);
  }
  return path;
}

std::string TNestPartsWriter::ValidFileName(std::string name) {
  constexpr std::string_view kForbidden = "\"*/:<>?\\|";
  const auto is_forbidden = [&](char letter) {
    // Without the cast, bytes above 127 would be negative where `char` is signed, and the letters
    // of UTF-8 names would be replaced as control characters. "a/b:c" becomes "a-b-c"; a second
    // pass changes nothing, on which `LoadSlpFile` relies when it tests a name.
    return static_cast<unsigned char>(letter) < ' ' || kForbidden.find(letter) != std::string_view::npos;
  };
  std::ranges::replace_if(name, is_forbidden, '-');
  return name;
}

}  // namespace sheetnest

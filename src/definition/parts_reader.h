#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "containers/ordered_map.h"
#include "model/document/part_table.h"
#include "platform/kernel/attached_data.h"

namespace sheetnest {

/// Collects the parts, blocks and bevel data of part files and packages until they are handed to a document.
/// A load that fails throws `EFileError` and collects nothing. Nothing is ever unpacked to disk.
class TNestPartsReader {
 public:
  void LoadFromFile(const std::string& file_name);
  /// Also moves all parts read so far to the end of the list.
  void LoadFromFile(const std::string& file_name, TWyxNestPartList& parts);
  void LoadFromStream(std::istream& stream);
  void LoadFromXmlNode(TXmlNode node);
  /// The bevel data in the file of that bare name, in the package or beside the part file that is being read.
  [[nodiscard]] std::shared_ptr<ICADAttachedPart> LoadSlpFile(const std::string& name) const;

  /// Data that the document has under the same name stays.
  void AddBevelInfoToDoc(TCADNestDocument& document) const;
  /// With the bevel data. A block whose name is taken gets a new one, and its inserts follow.
  void AddBlocksToDoc(TCADDocument& document);
  /// With their blocks, where they were drawn, until the table is full. Answers the parts that the table made.
  std::vector<TWyxNestPart*> AddPartsToDoc(TCADNestDocument& document);
  void AssinBlocksTo(TWyxNestPartListExt& list);

 protected:
  /// The blocks and the parts.
  void LoadContent(TXmlNode node);

  TWyxNestPartList FParts;
  std::shared_ptr<TWyxCADBlockTable> FBlocks = New<TWyxCADBlockTable>();

 private:
  /// Parts may share a file, which is then read once however often it is named.
  using TBevelFiles = std::map<std::string, std::shared_ptr<ICADAttachedPart>>;

  void LoadPackage(std::string_view bytes);
  void LoadBevelNode(TXmlNode node, TBevelFiles& read_files);

  TOrderedMap<std::string, std::shared_ptr<ICADAttachedPart>> FBevelDic;
  // Set while a file is being read.
  std::map<std::string, std::string> FBevelStreamDic;  ///< By the entry's name in capitals.
  std::optional<std::string> FPath;
};

/// A row of a host's part list: a file that holds one part, and what that part is to become.
struct TNestPartReaderPerRec {
  std::string FileName;
  int Amount = 0;
  std::string UUID;
  std::string Name;
  std::string PortionName;
  std::string ExtraData;    ///< JSON text; may be empty.
  bool RotateLock = false;  ///< The part is never turned.
  TColor FillColor = 0;     ///< 0 keeps the part's own.
};

class TNestPartsReaderEx : public TNestPartsReader {
 public:
  void LoadFromFiles(const std::vector<std::string>& files);
  /// Rows whose file adds no part are passed over.
  std::vector<TWyxNestPart*> AddFilesToDoc(const std::vector<TNestPartReaderPerRec>& rows, TCADNestDocument& document);

  // Each adds the last part of a part file, without bevel data, and answers the table's part; null when it adds none.
  TWyxNestPart* LoadFromFileNew(const std::string& file_name, TCADNestDocument& document);
  TWyxNestPart* LoadFromStreamNew(std::istream& stream, TCADNestDocument& document);
  TWyxNestPart* LoadFromXmlNodeNew(TXmlNode node, TCADNestDocument& document);
  /// Adds the blocks read, and the part, moved to the origin.
  TWyxNestPart* AddPartToDocNew(TCADNestDocument& document, TWyxNestPart& part);
};

}  // namespace sheetnest

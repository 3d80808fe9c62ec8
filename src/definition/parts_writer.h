#pragma once

#include <iosfwd>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/document/info_records.h"
#include "platform/base/xml.h"
#include "platform/base/zip_archive.h"

namespace sheetnest {

class TCADNestDocument;

/// Writes parts of a document as part files, or as packages when they have bevel data or the name asks for one. Without
/// `overwrite` no file that exists is touched: a name that is taken gets the time appended.
class TNestPartsWriter {
 public:
  explicit TNestPartsWriter(TCADNestDocument& document) : FNestDoc(document) {}

  /// All live parts in one file. Answers the path that was written.
  std::string SaveToFile(const std::string& file_name, bool overwrite) const;

  // One file for each part, named after its portion name or its UUID, in the folder that `folder` names up to its last
  // separator. An empty extension means ".prts". The files of one call never replace each other.
  TNestPartInfoList SaveToPath(const std::string& folder, const std::string& ext, bool overwrite, bool by_uuid) const;
  TNestPartInfoList SaveToPath(const std::vector<TWyxNestPart*>& parts, const std::string& folder,
                               const std::string& ext, bool overwrite, bool by_uuid) const;
  /// The row holds only the path when the part does not count, and nothing is written then.
  TNestPartInfo SavePartToPath(TWyxNestPart& part, const std::string& folder, const std::string& ext, bool overwrite,
                               bool by_uuid) const;

  // One part or, for null, all. Each answers how many count: the live ones, less those with empty bevel data.
  int SaveToStream(std::ostream& stream, TWyxNestPart* part) const;
  int SaveToXmlNode(TXmlNode node, TWyxNestPart* part) const;

  /// Writes the part's bevel data into the folder and answers the path; empty when the document has none for it.
  std::string SaveBevelFile(const std::string& folder, TWyxNestPart& part) const;
  /// Packs the files into a package named like `target_name`, deletes them and answers the package's path.
  /// Does nothing, and answers empty, without bevel files.
  static std::string SaveNewPartsFile(const std::string& prts_file, const std::string& target_name,
                                      const std::vector<std::string>& bevel_files);

  /// With '-' in place of every character that a file name cannot hold.
  [[nodiscard]] static std::string ValidFileName(std::string name);

 private:
  /// How the files of one call are named.
  struct TNaming {
    std::string Folder;
    std::string Ext;
    bool Overwrite = false;
    bool ByUUID = false;
    std::set<std::string> Written;

    [[nodiscard]] bool IsFree(const std::string& path) const;
    /// The first that is free of: the name itself, with the time, the fallback, with the time and a number.
    [[nodiscard]] std::string FreePath(const std::string& stem, const std::string& ext,
                                       const std::string& fallback_stem) const;
  };

  TNestPartInfo SavePart(TWyxNestPart& part, TNaming& naming) const;
  [[nodiscard]] std::vector<TZipEntry> BevelEntries(std::span<TWyxNestPart* const> parts) const;

  TCADNestDocument& FNestDoc;
};

}  // namespace sheetnest

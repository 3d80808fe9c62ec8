#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "containers/ordered_map.h"
#include "definition/drawing_flaws.h"
#include "model/document/part_table.h"
#include "platform/host/application.h"
#include "platform/kernel/open_file_errors.h"
#include "platform/kernel/view.h"

namespace sheetnest {

/// A host's service that gives newly imported parts their cutting technology.
class IAutoTechService : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{6EF8B8AF-DB19-4EA5-A5C9-A293058A4E3C}";

  virtual void SetAutoTech(TCADView& view, const std::vector<TWyxDocPortion*>& portions, int options) = 0;
};

/// What has gone less than well in all the imports of one importer.
struct TImportReport {
  std::vector<std::string> LeakPartFiles;  ///< Names of drawings of which some part was illegal and left out.
  std::vector<std::string> IllegalFiles;   ///< Paths of files that were refused.
  TOrderedMap<std::string, std::vector<TDrawingFlaw>> Flaws;  ///< By the name of the drawing.
  int UnreadEntity = 0;
  bool ViewPortWarning = false;
  bool MissingFontWarning = false;
  std::vector<std::string> MissFontsStr;
  std::string InnerWarning;
  TOpenFileErrMsg ErrorMsg;
};

/// Makes parts of drawings and part files.
class TPartsImporter {
 public:
  /// Imports for the view's document and shows its progress there. Null for no target document.
  explicit TPartsImporter(TCADView* view);
  explicit TPartsImporter(TCADDocument& document);

  /// `ImportWithoutMsg`, then one message box that names the files with illegal parts and those refused.
  TWyxNestPartList Import(const std::vector<std::string>& files, bool keep_full_path, bool arrange_shapes);
  /// The parts of a part file are in the target's table already. Those of a drawing have no document and are the
  /// caller's to add; only their blocks have gone into the target. A file that does not exist is passed over; one that
  /// cannot be read throws `EFileError` and has added nothing.
  TWyxNestPartList ImportWithoutMsg(const std::vector<std::string>& files, bool keep_full_path, bool arrange_shapes);

  [[nodiscard]] const TImportReport& GetReport() const { return FReport; }
  /// The parts made from each drawing, by its path.
  [[nodiscard]] const TOrderedMap<std::string, TWyxNestPartList>& GetFile2Parts() const { return FFile2Parts; }

  // The steps for one drawing.
  /// False for a file that is no drawing of parts: the cut file of a sheet, or a plate.
  bool LoadDocument(const std::string& file_name);
  TWyxNestPartList GroupShapes(const std::string& file_name, bool arrange_shapes);
  /// Moves the drawing's blocks into the target under new names, and names the nameless parts after the file.
  void ProcessNestParts(const std::string& file_name, const TWyxNestPartList& parts);
  void CalcNameSeed(const TWyxCADBlockTable& blocks);
  /// "CODE-name.dxf" gives the portion name and the user data's "CodeID"; any other file name is both.
  static void SetUserData(TWyxNestPart& part, const std::string& file_name);
  void SetAutoTech() const;
  /// "A" to "Z", then "A1" and so on; empty for a negative number.
  [[nodiscard]] static std::string AutoPostfix(int number);

 private:
  TWyxNestPartList ImportFile(const std::vector<std::string>& files, int index, bool keep_full_path,
                              bool arrange_shapes);
  TWyxNestPartList ImportPartFile(const std::string& file_name);
  TWyxNestPartList PartsOfLoadedDrawing(const std::string& file_name, bool keep_full_path, bool arrange_shapes);
  void RecordLoadAnswer(const std::string& file_name, const TJson& answer);

  TCADView* FCADView = nullptr;
  TCADDocument* FDocument = nullptr;
  std::shared_ptr<TCADDocument> FImportDoc;
  TWyxNestPartList FAutoTechList;
  TOrderedMap<std::string, TWyxNestPartList> FFile2Parts;
  TImportReport FReport;
  std::int64_t FNameSeed = 1;
};

}  // namespace sheetnest

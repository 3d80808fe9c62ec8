#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel/dxf/dxf_encoding.h"
#include "platform/kernel/dxf/dxf_record.h"

namespace sheetnest::dxf {

struct TEntity {
  const TRecord* Record = nullptr;
  std::span<const TRecord> Followers;  ///< The vertices of a polyline, the attributes of an insert.
};

struct TBlock {
  const TRecord* Record = nullptr;
  std::vector<TEntity> Entities;
};

/// A file sorted into its sections, with nothing interpreted but the header. It views the bytes that it was made from.
class TDrawing {
 public:
  /// Throws `EFileError` for a file that is damaged or cut short.
  explicit TDrawing(std::string_view bytes);
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;

  double MillimetresPerUnit = 1;
  TEncoding Encoding;
  std::string KindName;
  // By `TRecord::Key` of their names.
  std::map<std::string, const TRecord*> Layers;
  std::map<std::string, const TRecord*> LineTypes;
  std::map<std::string, TBlock> Blocks;
  std::vector<TEntity> ModelSpace;
  bool HasPaperSpaceContent = false;

  /// The block of an insert; null when the file does not hold it.
  [[nodiscard]] const TBlock* BlockOf(const TRecord& insert) const;

 private:
  void ReadSection(const TRecord& head, std::span<const TRecord> records);
  void ReadHeader(const TRecord& head);
  void ReadBlocks(std::span<const TRecord> records);
  void ReadEntities(std::span<const TRecord> records);

  std::vector<TGroup> FGroups;
  std::vector<TRecord> FRecords;
};

/// How often an insert repeats its block.
struct TInsertArray {
  int Columns = 1;
  int Rows = 1;
  TPoint2D Spacing;
};
[[nodiscard]] TInsertArray ArrayOf(const TRecord& insert);

/// Throws `EFileError` when the model's blocks contain themselves, lie too deep or multiply beyond any real drawing.
void CheckExpansion(const TDrawing& drawing);

}  // namespace sheetnest::dxf

/*
 * Sorts the bytes of a DXF file into groups, records and sections, and keeps what later steps look
 * up: units, encoding, layers, line types, blocks and the entities of the model. The constructor
 * does all of this in one walk over the sections. Entities and blocks point into the records that
 * the drawing owns, so they last only as long as it does. CheckExpansion then works out from the
 * block tree how much the inserts stand for, without expanding them.
 */
#include "platform/kernel/dxf/dxf_drawing.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "platform/base/errors.h"
#include "platform/base/text.h"

namespace sheetnest::dxf {
namespace {

// By the value of $INSUNITS, as far as a drawing of parts can use them; 0 says nothing.
constexpr std::array kUnitSizes{1.0,     25.4,   304.8, 1609344.0, 1.0,  10.0, 1000.0, 1e6,
                                25.4e-6, 0.0254, 914.4, 1e-7,      1e-6, 1e-3, 100.0};

// Group codes in an INSERT record that describe its grid of copies; ArrayOf reads them.
constexpr int kColumnCount = 70;
constexpr int kRowCount = 71;
constexpr int kColumnSpacing = 44;
constexpr int kRowSpacing = 45;

constexpr int kMaxBlockDepth = 32;
// Sizes count groups, and so many more for each entity, in step with the memory that it takes once read: a curve
// that becomes Bezier segments takes more than twice what a line does. Blocks may add as much as a quarter of a million
// plain lines would, which take some 800 MB.
constexpr double kEntitySize = 10;
constexpr double kBezierEntitySize = 30;
constexpr double kMaxAddedLines = 250'000;
constexpr double kLineSize = kEntitySize + 6;
// A plain line counts 10 + 6 = 16, so blocks may add 250,000 * 16 = 4,000,000.
constexpr double kMaxAddedSize = kMaxAddedLines * kLineSize;

// Joins each POLYLINE with the VERTEX records right behind it, and each INSERT with its ATTRIB
// records. INSERT, ATTRIB, ATTRIB, SEQEND, LINE gives two entities: the insert with two followers,
// and the line. The entities point into the given records, which must outlive them.
std::vector<TEntity> GroupEntities(std::span<const TRecord> records) {
  std::vector<TEntity> entities;
  for (auto record = records.begin(); record != records.end();) {
    const std::string_view follower = record->Type == "POLYLINE" ? "VERTEX" : "ATTRIB";
    const bool leads = record->Type == "POLYLINE" || record->Type == "INSERT";
    auto next = record + 1;
    while (leads && next != records.end() && next->Type == follower) ++next;
    if (record->Type != "SEQEND") entities.push_back({&*record, {record + 1, next}});
    record = next;
  }
  return entities;
}

// A polyline with 4 groups and three vertices of 3 groups each counts 10 + 4 + 3 * (1 + 3) = 26.
double OwnSize(const TEntity& entity) {
  const bool is_bezier = entity.Record->Type == "ELLIPSE" || entity.Record->Type == "SPLINE";
  double size = (is_bezier ? kBezierEntitySize : kEntitySize) + static_cast<double>(entity.Record->Groups.size());
  for (const TRecord& follower : entity.Followers) size += 1 + static_cast<double>(follower.Groups.size());
  return size;
}

// Measures nested blocks by recursion. Each block is measured once and its extent reused, so the
// work does not grow with the number of copies.
class TExpansion {
 public:
  struct TExtent {
    double Size = 0;
    int Depth = 0;
  };

  explicit TExpansion(const TDrawing& drawing) : FDrawing(drawing) {}

  TExtent Of(const std::vector<TEntity>& entities, int level) {
    TExtent total;
    for (const TEntity& entity : entities) {
      // An insert whose block the file does not hold counts as a plain entity.
      const TBlock* block = entity.Record->Type == "INSERT" ? FDrawing.BlockOf(*entity.Record) : nullptr;
      if (!block) {
        total.Size += OwnSize(entity);
        continue;
      }
      const TExtent inner = OfBlock(*block, level + 1);
      const TInsertArray array = ArrayOf(*entity.Record);
      // The insert's own size is repeated with its content: a block of 100 under an insert of 16
      // in 3 columns and 2 rows gives 116 * 6 = 696. The product is formed in double, so large
      // counts cannot overflow an integer.
      total.Size += (OwnSize(entity) + inner.Size) * array.Columns * array.Rows;
      total.Depth = std::max(total.Depth, inner.Depth + 1);
    }
    return total;
  }

 private:
  TExtent OfBlock(const TBlock& block, int level) {
    // The empty entry marks the block as being measured. The iterator stays valid while the
    // recursion adds more entries, because this is a std::map.
    const auto [known, is_new] = FExtents.try_emplace(&block);
    if (is_new && level <= kMaxBlockDepth) known->second = Of(block.Entities, level);
    // Meeting an entry that is still empty means that the recursion has come back to a block it is
    // inside of.
    if (!is_new && !known->second) throw EFileError("A block of the drawing contains itself");
    // A known extent must be checked again at each use, since a block first met near the top may
    // be inserted deeper later. One with a depth of 5 passes at level 27, but at level 28 it would
    // reach 33.
    if (!known->second || level + known->second->Depth > kMaxBlockDepth) {
      throw EFileError("The blocks of the drawing are nested too deeply");
    }
    return *known->second;
  }

  const TDrawing& FDrawing;
  std::map<const TBlock*, std::optional<TExtent>> FExtents;  ///< Nothing while the block is being measured.
};

}  // namespace

// The records are split from FGroups, so FGroups must stay declared before FRecords in the class.
TDrawing::TDrawing(std::string_view bytes) : FGroups(SplitGroups(bytes)), FRecords(SplitRecords(FGroups)) {
  if (!FGroups.empty() && FGroups.front().Code == kComment && FGroups.front().Value.starts_with(kKindComment)) {
    KindName = Encoding.Decode(FGroups.front().Value.substr(kKindComment.size()));
  }
  auto head = std::ranges::find(FRecords, "SECTION", &TRecord::Type);
  // This also turns away a file without records, so the call of back() below has at least one to
  // look at.
  if (head == FRecords.end()) throw EFileError("Not a DXF drawing");
  const bool has_end_mark = FRecords.back().Type == "EOF";
  bool has_entities = false;
  while (head != FRecords.end()) {
    const auto next = std::ranges::find(head + 1, FRecords.end(), "SECTION", &TRecord::Type);
    // A section ends at its ENDSEC or, if that is lacking, at the next SECTION, so it cannot
    // swallow its neighbour.
    ReadSection(*head, {head + 1, std::ranges::find(head + 1, next, "ENDSEC", &TRecord::Type)});
    has_entities = has_entities || head->Key(kName) == "ENTITIES";
    head = next;
  }
  // Simple writers leave out the end mark; nothing is missing then if the entities were closed.
  if (!has_end_mark && !(has_entities && FRecords.back().Type == "ENDSEC"))
    throw EFileError("The drawing is cut short");
}

const TBlock* TDrawing::BlockOf(const TRecord& insert) const {
  const auto found = Blocks.find(insert.Key(kName));
  return found == Blocks.end() ? nullptr : &found->second;
}

void TDrawing::ReadSection(const TRecord& head, std::span<const TRecord> records) {
  const std::string name = head.Key(kName);
  if (name == "HEADER") ReadHeader(head);
  if (name == "BLOCKS") ReadBlocks(records);
  if (name == "ENTITIES") ReadEntities(records);
  if (name != "TABLES") return;
  for (const TRecord& record : records) {
    // The first layer of a name wins, since emplace does not replace an entry; line types and
    // blocks follow the same rule.
    if (record.Type == "LAYER") Layers.emplace(record.Key(kName), &record);
    if (record.Type == "LTYPE") LineTypes.emplace(record.Key(kName), &record);
  }
}

// The groups of all header variables hang on the SECTION record itself. A variable's name comes
// first, and the values after it belong to it until the next name.
void TDrawing::ReadHeader(const TRecord& head) {
  std::string variable;
  for (const TGroup& group : head.Groups) {
    if (group.Code == kVariable) {
      variable = UpperCase(Trim(group.Value));
    } else if (variable == "$ACADVER" && group.Code == kText) {
      Encoding.SetVersion(group.Value);
    } else if (variable == "$DWGCODEPAGE" && group.Code == kMoreText) {
      Encoding.SetCodePage(group.Value);
    } else if (variable == "$INSUNITS" && group.Code == kFlags) {
      const int units = group.Integer();
      // A value of 1 gives 25.4. One outside the table, such as 15, leaves the scale as it was.
      if (units >= 0 && units < std::ssize(kUnitSizes)) MillimetresPerUnit = kUnitSizes[units];
    }
  }
}

void TDrawing::ReadBlocks(std::span<const TRecord> records) {
  auto head = std::ranges::find(records, "BLOCK", &TRecord::Type);
  while (head != records.end()) {
    const auto next = std::ranges::find(head + 1, records.end(), "BLOCK", &TRecord::Type);
    const auto end = std::ranges::find(head + 1, next, "ENDBLK", &TRecord::Type);
    // A block without ENDBLK ends where the next one begins.
    Blocks.emplace(head->Key(kName), TBlock{&*head, GroupEntities({head + 1, end})});
    head = next;
  }
}

void TDrawing::ReadEntities(std::span<const TRecord> records) {
  for (const TEntity& entity : GroupEntities(records)) {
    // The end mark can turn up here when the section was not closed by ENDSEC.
    if (entity.Record->Type == "EOF") continue;
    if (entity.Record->Integer(kPaperSpace) == 0) {
      // Only entities whose paper space flag is 0 become part of the model; the others are not
      // kept, just noted below.
      ModelSpace.push_back(entity);
    } else if (entity.Record->Type != "VIEWPORT") {
      HasPaperSpaceContent = true;
    }
  }
}

TInsertArray ArrayOf(const TRecord& insert) {
  // A count of zero or less is taken as one, so an insert stands for at least one copy.
  return {std::max(insert.Integer(kColumnCount), 1),
          std::max(insert.Integer(kRowCount), 1),
          {insert.Float(kColumnSpacing), insert.Float(kRowSpacing)}};
}

void CheckExpansion(const TDrawing& drawing) {
  double limit = kMaxAddedSize;
  for (const TEntity& entity : drawing.ModelSpace) limit += OwnSize(entity);
  if (TExpansion(drawing).Of(drawing.ModelSpace, 0).Size > limit) {
    throw EFileError(
        fmt::format("The blocks of the drawing expand to too many shapes: more than {:.0f} plain lines "
                    "would take",
                    kMaxAddedLines));
  }
}

}  // namespace sheetnest::dxf

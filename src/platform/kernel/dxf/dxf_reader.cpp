/*
 * Reads the bytes of a DXF file into a document and answers with JSON on what could not be read.
 * ReadDxf parses the drawing and has a TShapeBuilder make the shapes and blocks, and the document
 * is changed after that, so a damaged drawing that throws on the way leaves it as it was. In the
 * builder, Build adds the entities of one list; an INSERT leads through AddInsert, PlaceBlock and
 * BlockFor back to Build for the contents of its block. CheckExpansion comes before this
 * recursion, which keeps no count of its depth.
 */
#include <map>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/kernel/drawing_cleanup.h"
#include "platform/kernel/dxf/dxf_entities.h"
#include "platform/kernel/dxf/dxf_layers.h"
#include "platform/kernel/dxf_file.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace dxf {
namespace {

constexpr int kXScale = 41;
constexpr int kYScale = 42;

/// Turns entities into shapes and blocks that belong to no document yet.
///
/// Every insert that comes out only turns, mirrors and moves its block, so that a tolerance means millimetres inside
/// blocks too: a block is made once for each size and look it is inserted with, and a distorted one is taken apart.
class TShapeBuilder {
 public:
  TShapeBuilder(const TDrawing& drawing, bool cut_guides)
      : FDrawing(drawing), FLayers(drawing), FCutGuides(cut_guides) {
    // Stands in the body because Build uses the layers and maps, which are declared below Model
    // and so initialised after it.
    Model = Build(drawing.ModelSpace, drawing.MillimetresPerUnit, nullptr);
  }

  TWyxShapeList Model;
  std::vector<std::shared_ptr<TWyxBlock>> Blocks;
  int UnreadCount = 0;
  bool HasCuts = false;
  bool HasGuides = false;

 private:
  TWyxShapeList Build(const std::vector<TEntity>& entities, double scale, const TLook* insert) {
    TWyxShapeList shapes;
    for (const TEntity& entity : entities) AddEntity(entity, TMatrix2D().Scale(scale, scale), insert, shapes);
    CleanUpDrawing(shapes, CADConfig().Import);
    return shapes;
  }

  void AddEntity(const TEntity& entity, const TMatrix2D& to_model, const TLook* insert, TWyxShapeList& shapes) {
    const TLook look = FLayers.LookOf(*entity.Record, insert);
    // Frozen stops an insert with its block and attributes. Hidden does not, since entities of the
    // block may lie on layers that show.
    if (look.Frozen) return;
    if (entity.Record->Type == "INSERT") {
      AddInsert(*entity.Record, to_model, look, shapes);
      // Attributes are already placed in the space around the insert, so they take `to_model` and
      // not the block's placement. They still inherit the insert's look on layer 0.
      for (const TRecord& attribute : entity.Followers) AddEntity({&attribute, {}}, to_model, &look, shapes);
    } else if (!look.Hidden) {
      const auto shape = ReadShape(entity, to_model, FDrawing.Encoding);
      // No value means unreadable and is counted. A null shape was read but draws nothing, and is
      // passed over silently.
      if (!shape) ++UnreadCount;
      if (shape && *shape) ApplyLook(*shapes.emplace_back(*shape), *entity.Record, look);
    }
  }

  void ApplyLook(TWyxShape& shape, const TRecord& record, const TLook& look) {
    shape.SetlayerName(Trim(FDrawing.Encoding.Decode(record.Raw(kLayer))));
    shape.SetChannelPort(look.Port);
    if (IsUncutPort(look.Port)) return;
    // Texts come before the guide test, so one on a guide layer is marked and does not set
    // HasGuides.
    if (As<TWyxText>(shape)) {
      shape.SetChannelPort(kMarkingPort);
    } else if (look.IsGuide() && !FCutGuides) {
      shape.SetChannelPort(kNoCutPort);
      shape.SetIsBendingLine(true);
      HasGuides = true;
    } else if (As<TWyxCurve>(shape)) {
      HasCuts = true;
    }
  }

  void AddInsert(const TRecord& insert, const TMatrix2D& to_model, const TLook& look, TWyxShapeList& shapes) {
    const TBlock* block = FDrawing.BlockOf(insert);
    if (!block) {
      ++UnreadCount;
      return;
    }
    // A scale that is missing or zero counts as 1; zero would flatten the block to nothing.
    const auto scale_of = [&](int code) { return insert.Float(code) == 0 ? 1 : insert.Float(code); };
    TMatrix2D own;
    // The base point moves to the origin first, so that the block is scaled about it.
    own.Translate(-block->Record->Point(kPoint)).Scale(scale_of(kXScale), scale_of(kYScale));
    TMatrix2D outer;
    outer.Rotate(DegToRad(insert.Float(kAngle)))
        .Translate(insert.Point(kPoint))
        .Multiply(PlaneOf(insert))
        .Multiply(to_model);
    const TInsertArray array = ArrayOf(insert);
    for (int row = 0; row < array.Rows; ++row) {
      for (int column = 0; column < array.Columns; ++column) {
        const TPoint2D cell{column * array.Spacing.X, row * array.Spacing.Y};
        // The cell lies between the two matrices, so the spacing is turned with the insert but not
        // scaled by it: with a spacing of 10 and a scale of 2, column 3 starts at 30, not 60.
        PlaceBlock(*block, TMatrix2D(own).Translate(cell).Multiply(outer), look, shapes);
      }
    }
  }

  void PlaceBlock(const TBlock& source, const TMatrix2D& placement, const TLook& look, TWyxShapeList& shapes) {
    // The offset tests the position and the mapped vector the size, before a block is built with
    // them.
    CheckedPoint(placement.Offset);
    CheckedPoint(placement.ApplyToVector({1, 1}));
    if (!placement.CheckConformal()) {
      // An insert cannot express this distortion, so the contents go straight into the surrounding
      // list with the full matrix.
      for (const TEntity& entity : source.Entities) AddEntity(entity, placement, &look, shapes);
    } else if (TWyxBlock* block = BlockFor(source, placement.GetScale(), look)) {
      const double flip = placement.IsMirroring() ? -1 : 1;
      // The size is already in the block's shapes, which leaves a scale of 1 and the sign of a
      // mirroring.
      shapes.push_back(block->NewInsert<TWyxCADInsert>(placement.Offset, placement.GetRotation(), 1, flip));
    }
  }

  /// Null for a block that shows nothing.
  TWyxBlock* BlockFor(const TBlock& source, double scale, const TLook& look) {
    // Turning an insert changes the last digits of its scale.
    const auto [entry, is_new] = FVariants.try_emplace({&source, fmt::format("{:.12g}", scale), look});
    if (!is_new) return entry->second;
    // The nested Build may add variants, but `entry` survives that in a std::map. If nothing is
    // drawn the stored pointer stays null, and later inserts get null without building again.
    const TWyxShapeList shapes = Build(source.Entities, scale, &look);
    if (shapes.empty()) return nullptr;
    TWyxBlock& block = *Blocks.emplace_back(New<TWyxBlock>());
    block.SetName(UnusedName(Trim(FDrawing.Encoding.Decode(source.Record->Raw(kName)))));
    const auto update = UpdateScope(&block);
    for (const auto& shape : shapes) block.GetShapes().Add(shape);
    return entry->second = &block;
  }

  std::string UnusedName(const std::string& name) {
    const int earlier = FNameCounts[UpperCase(name)]++;
    // The second "Bolt" tries "Bolt-2", and if a block has that name already, "Bolt-2-2". Names
    // that differ in case count as equal.
    return earlier == 0 ? name : UnusedName(fmt::format("{}-{}", name, earlier + 1));
  }

  const TDrawing& FDrawing;
  TLayerTable FLayers;
  bool FCutGuides;
  // These pointers do not own; the blocks live in Blocks.
  std::map<std::tuple<const TBlock*, std::string, TLook>, TWyxBlock*> FVariants;
  std::map<std::string, int> FNameCounts;
};

}  // namespace
}  // namespace dxf

std::string ReadDxf(std::string_view bytes, TCADDocument& document) {
  const dxf::TDrawing drawing(bytes);
  dxf::CheckExpansion(drawing);
  std::optional<dxf::TShapeBuilder> built(std::in_place, drawing, false);
  // Guides alone guide nothing: the part itself was drawn in that manner.
  if (built->HasGuides && !built->HasCuts) built.emplace(drawing, true);

  document.SetKindName(drawing.KindName);
  // The blocks go in ahead of the model's inserts, which refer to them.
  for (const auto& block : built->Blocks) document.GetBlocks().Add(block);
  TWyxDocPortion& model = document.GetActiveModel();
  const auto update = UpdateScope(&model);
  for (const auto& shape : built->Model) model.GetShapes().Add(shape);

  TJson answer = {{"UnreadEntity", built->UnreadCount}};
  if (drawing.HasPaperSpaceContent) answer["ViewPortWarning"] = true;
  return JsonToString(answer);
}

}  // namespace sheetnest

/*
 * Builds one part from the outline and shapes found for it. A `TPartBuilder` fills the part and
 * settles the status, then texts may set its attributes, and the cuts are sorted last. Either
 * early return hands back a result without a part.
 */
#include "definition/part_poly_adapter.h"

#include <algorithm>

#include "definition/model_texts.h"
#include "definition/part_builder.h"
#include "model/parts/origin_part.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/sorter.h"

namespace sheetnest {
namespace {

bool CanBoundAPart(const TPartPolygon& polygon, const TWyxShapeList& shapes) {
  return std::ranges::none_of(polygon.ShapePieces.Keys(), [&shapes](int source) {
    return As<TWyxText>(shapes.at(source)) || As<TWyxCountersink>(shapes.at(source));
  });
}

}  // namespace

TPartPolyAdapter::TPartPolyAdapter(TCADDocument& document, const TModelTexts* texts)
    : FDocument(document), FTexts(texts) {}

TDefinePartResult TPartPolyAdapter::GenerateNestPart(const TPartExtend& found, const TWyxShapeList& shapes, bool sort,
                                                     bool auto_identify_texture) {
  TDefinePartResult result;
  for (const TPartPolygon* polygon : found.OuterPolygons()) {
    if (!CanBoundAPart(*polygon, shapes)) return result;
  }
  auto part = New<TWyxNestOriginPart>();
  part->SetDocument(&FDocument);
  TPartBuilder builder(found, shapes, *part, result);
  builder.AddShapes();
  if (part->GetShapes().IsEmpty()) return result;
  builder.SettleStatus();

  // The texts read once for a whole run are preferred. Without them the document's model is
  // searched here, for this part alone.
  if (FTexts) {
    FTexts->ApplyTo(*part, auto_identify_texture);
  } else if (TModelTexts::AreRead()) {
    TModelTexts(FDocument).ApplyTo(*part, auto_identify_texture);
  }
  if (part->GetOuterContour()) SortByLayerAndChannel(part->GetShapes(), sort, builder.DrawingOrder());
  // The document is set only while the part is being built; the one handed out has none.
  part->SetDocument(nullptr);
  result.FPart = std::move(part);
  return result;
}

}  // namespace sheetnest

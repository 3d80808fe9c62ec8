#include "platform/kernel/drawing_cleanup.h"

#include "platform/kernel/curve_connector.h"
#include "platform/kernel/curve_end_links.h"
#include "platform/kernel/duplicate_remover.h"

namespace sheetnest {
namespace {

/// Such a curve joins nothing, and would be left on its contour as a stray pierce.
bool IsSpeck(const std::shared_ptr<TWyxShape>& shape) {
  const auto* curve = As<TWyxCurve>(shape);
  return curve && curve->GetCurveLength() <= kEndResolution;
}

}  // namespace

void CleanUpDrawing(TWyxShapeList& shapes, const TImportConfig& config) {
  if (config.RemoveDuplicates.Enabled) TRemoveDupOptimizer::RemoveFrom(shapes, config.RemoveDuplicates.Value);
  if (!config.ConnectNear.Enabled) return;
  std::erase_if(shapes, IsSpeck);
  TWyxConnear(config.ConnectNear.Value).ConnectShapes(shapes);
}

}  // namespace sheetnest

#include "definition/part_poly_adapter.h"

namespace sheetnest {

TPartPolyAdapter::TPartPolyAdapter(TCADDocument& document, const TModelTexts* /*texts*/) : FDocument(document) {}

}  // namespace sheetnest

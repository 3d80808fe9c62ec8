#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/parts/nest_plate.h"
#include "model/parts/origin_part.h"

namespace sheetnest {

/// A closed polyline through the corners.
[[nodiscard]] std::shared_ptr<TWyxCurve> MakeLoop(TVPolyline2D corners);
[[nodiscard]] std::shared_ptr<TWyxCurve> MakeRect(const TRect2D& rect);
[[nodiscard]] std::shared_ptr<TWyxCurve> MakeCircle(TPoint2D center, double radius);

/// A part of that drawing, which is in no document. Its closed curves are marked as filled or as holes.
[[nodiscard]] std::shared_ptr<TWyxNestOriginPart> MakePart(const TWyxShapeList& shapes,
                                                           const std::string& name = "Part");

// Each adds a part to the document's table. The drawing is not moved; the ready-made ones begin at the origin.

TWyxNestOriginPart& AddPart(TCADNestDocument& document, const TWyxShapeList& shapes, int amount = 1,
                            const std::string& name = "Part");
TWyxNestOriginPart& AddRectPart(TCADNestDocument& document, double width, double height, int amount = 1);
/// A rectangle with round holes, which are cut first.
TWyxNestOriginPart& AddHoledPart(TCADNestDocument& document, double width, double height,
                                 const std::vector<TCircle2D>& holes, int amount = 1);
/// Legs of that thickness along the bottom and the left side.
TWyxNestOriginPart& AddLPart(TCADNestDocument& document, double width, double height, double thickness, int amount = 1);
TWyxNestOriginPart& AddDiscPart(TCADNestDocument& document, double radius, int amount = 1);
/// With its right angle at the origin.
TWyxNestOriginPart& AddTrianglePart(TCADNestDocument& document, double width, double height, int amount = 1);

/// A standard plate that begins at the origin.
TWyxNestPlate& AddRectPlate(TCADNestDocument& document, double width, double height, int amount = 1, double margin = 0);
/// The first shape is the outline, the others are holes.
TWyxNestPlate& AddRemnantPlate(TCADNestDocument& document, const TWyxShapeList& shapes, int amount = 1,
                               double margin = 0);

/// A new document, read from the XML text of this one.
[[nodiscard]] std::shared_ptr<TCADNestDocument> SaveAndReload(const TCADNestDocument& document);

}  // namespace sheetnest

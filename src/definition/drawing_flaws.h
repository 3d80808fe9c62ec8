#pragma once

#include <vector>

#include "definition/define_result.h"

namespace sheetnest {

/// Something in a drawing that its author should look at before the parts are cut.
struct TDrawingFlaw {
  enum class TKind {
    LeftOut,      ///< A contour that is open or crosses another, of which no part was made.
    OpenOutline,  ///< The outline does not quite close, so the part will hang in the sheet.
    TangledHole,  ///< A hole crosses itself.
    OpenCut,      ///< A cut that encloses nothing: a bend line, a title block, a hole that does not close.
    StrayMark,    ///< Marking that leaves the material, and may land on a neighbour.
    Island,       ///< A part that was drawn in a hole of another: inside a frame, or as a counterbore.
    Overrun,      ///< A cut that runs on past the outline, and is cut as drawn outside the part.
  };

  TKind Kind;
  TPoint2D Place;  ///< In the drawing.
};

/// The flaws of the results of one drawing, while its shapes still lie where they were drawn. Each result has at most
/// one of a kind; one whose part has been freed was left out.
[[nodiscard]] std::vector<TDrawingFlaw> FindDrawingFlaws(const TPartDefineResults& results);

}  // namespace sheetnest

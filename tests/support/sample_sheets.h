#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/document/result_table.h"
#include "cutups/cutup_params.h"
#include "model/groups/part_group_node.h"
#include "support/sample_parts.h"

namespace sheetnest {

class TRemnantPlateBound;
class TSpecialCutupPath;

/// An empty sheet of a new standard plate.
TWyxNestResult& AddSheet(TCADNestDocument& document, double width = 1000, double height = 500, int plate_amount = 10);
std::shared_ptr<TWyxCurve> AddLooseLine(TWyxNestResult& sheet, TPoint2D start, TPoint2D end,
                                        std::string_view layer = kCutUpLayer);
/// Puts placements of a sheet under one node at the end of its order, each related to the next.
TGsPartGroupNode& JoinIntoGroup(const TNestedPartList& members);
/// Saves the node's arrangement as a group that is cut as a whole along `paths`, which are in sheet coordinates.
TWyxNestPartsGroup& SaveAsWholeGroup(TGsPartGroupNode& node, const TWyxShapeList& paths);

/// A special cut-up along the line from the first part to the second, as a user picks it; a null part is the plate.
/// Null when no cut-up is possible there.
TSpecialCutupPath* AddCutup(TWyxNestResult& sheet, const TSpecialCutupParam& param, const TLine2D& line,
                            TWyxInsert* first, TWyxInsert* second);

/// The part of the sheet right of `x` as a remnant, behind a line with a gap, labelled `label` at `label_at`.
TRemnantPlateBound& AddLabelledRemnant(TWyxNestResult& sheet, double x, const std::string& label, TPoint2D label_at);

/// The document's XML, with a child "Memento" for each live sheet that is in path-edit mode.
[[nodiscard]] std::string JobToXml(const TCADNestDocument& document);
[[nodiscard]] std::shared_ptr<TCADNestDocument> JobFromXml(const std::string& text);

/// One line for each stroke that the sheet cuts, in order, with its ends, middle and length to a micron.
[[nodiscard]] std::vector<std::string> DescribeCuts(TWyxNestResult& sheet);

}  // namespace sheetnest

#pragma once

#include <memory>
#include <vector>

#include "containers/collection.h"
#include "model/groups/part_group_node.h"

namespace sheetnest {

/// The micro-joints and the start of one curve, at one moment.
struct TShapeParam {
  std::shared_ptr<TWyxCurve> Curve;
  double StartPosParam = 0;
  TWyxLeadParam LeadIn;
  TWyxMiconList Micons;
};

/// Copies the micro-joints and lead-ins of group paths onto the part curves under them, in place of the joints that
/// those had. Every copy made with one object is undone and redone together.
class TCoedgeShapesMiconsToPart {
 public:
  // Only group nodes count.
  void addNode(TGsNode& node);
  void addNodeList(const std::vector<TGsNode*>& nodes);

  /// Each node from its own path.
  void CopyMirco();
  /// Each node from that path.
  void CopyMirco(const TWyxShapes& path);
  /// Nothing for a node that was not added.
  void CopyMirco(TGsNode& node, const TWyxShapes& path);

  void Undo();
  void Redo();

 private:
  void CopyMircoToPart(const TWyxNestedGroup& group, const TWyxCurveList& path);

  TCollection<std::shared_ptr<TGsPartGroupNode>> FNodeList;
  std::vector<TShapeParam> FOriStartParams;
  std::vector<TShapeParam> FNewStartParams;
};

}  // namespace sheetnest

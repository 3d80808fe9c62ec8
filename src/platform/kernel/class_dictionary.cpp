/*
 * Keeps one table of creatable classes for each of three base types, built on first call and
 * shared by reference from then on. The object table starts filled with the kernel's classes; the
 * other two start empty.
 */
#include "platform/kernel/class_dictionary.h"

#include "platform/kernel/block.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

template <class... Classes>
TClassDict<TWyxObject> DictionaryOf() {
  // Each name is asked of a temporary instance, so every listed class must be constructible
  // without arguments.
  TClassDict<TWyxObject> dictionary;
  (RegisterClass<Classes>(dictionary, New<Classes>()->GetFilerName()), ...);
  return dictionary;
}

}  // namespace

TClassDict<TWyxObject>& TWyxObject::ClassDict() {
  static auto dictionary =
      DictionaryOf<TWyxNamedObject, TWyxDocPortion, TWyxTask, TWyxBlock, TWyxInsert, TWyxCADInsert, TWyxPoint,
                   TWyxCountersink, TWyxLine, TWyxArc, TWyxCircle, TWyxLwPolyline, TWyxPolyBezier, TWyxText>();
  return dictionary;
}

TClassDict<TWyxInfo>& TWyxInfo::ClassDict() {
  static TClassDict<TWyxInfo> dictionary;
  return dictionary;
}

TClassDict<TGsNode>& TGsTopNode::ClassDict() {
  static TClassDict<TGsNode> dictionary;
  return dictionary;
}

}  // namespace sheetnest

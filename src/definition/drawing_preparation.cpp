#include "definition/drawing_preparation.h"

#include "containers/rtree.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/curve.h"
#include "platform/kernel/drawing_cleanup.h"
#include "platform/kernel/insert.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

// Parts are found on outlines that may stray this far from their curves.
constexpr double kTextClearance = 0.1;

void ExplodeInserts(TWyxShapes& shapes) {
  TWyxShapeList flat;
  bool exploded = false;
  for (TWyxShape* shape : shapes.Live()) {
    const auto* insert = As<TWyxInsert>(shape);
    if (!insert || insert->IsFlyScan()) {
      flat.push_back(Share(shape));
      continue;
    }
    for (const TWyxShape* leaf : insert->GetLeaves()) flat.push_back(CloneOf(*leaf));
    exploded = true;
  }
  if (!exploded) return;
  shapes.Clear();
  CleanUpDrawing(flat, CADConfig().Import);
  for (const auto& shape : flat) shapes.Add(shape);
}

void SetAsideCrossingTexts(TWyxShapes& shapes) {
  TRTree<TWyxText*> texts;
  for (TWyxText* text : shapes.Live<TWyxText>()) {
    if (text->GetChannelPort() == kMarkingPort) texts.Insert(text, text->GetBoundBox());
  }
  if (!texts.Root()) return;
  for (const TWyxCurve* curve : shapes.Live<TWyxCurve>()) {
    if (IsUncutPort(curve->GetChannelPort())) continue;
    const TVPolyline2D cut = curve->GetSamplePoints(kTextClearance / 10);
    for (int i = 0; i < cut.LineCount(); ++i) {
      for (TWyxText* text : texts.Search(cut.Line(i).GetBound(), kTextClearance)) {
        if (text->GetConvexHull().IsCrossWith({cut[i], cut[i + 1]}, kTextClearance)) text->SetChannelPort(kNoCutPort);
      }
    }
  }
}

}  // namespace

void PrepareDrawing(TWyxDocPortion& model) {
  const auto update = UpdateScope(&model);
  ExplodeInserts(model.GetShapes());
  SetAsideCrossingTexts(model.GetShapes());
}

}  // namespace sheetnest

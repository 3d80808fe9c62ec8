#pragma once

#include <memory>

#include "definition/define_result.h"
#include "definition/nest_definer.h"
#include "platform/algorithms/part_getter.h"

namespace sheetnest {

class TModelTexts;

/// Turns the shapes of a drawing into part definitions. The parts take the shapes themselves, not copies. Problems of
/// the drawing raise nothing: they show in the status and the error records of each result.
class TPartDefiner : public TNestDefiner {
 public:
  /// Takes its tolerances from `CADConfig().Import`.
  TPartDefiner();
  ~TPartDefiner() override;

  // The texts of the document's model may name the parts. With `sort` the cuts of a part are ordered for short moves.
  void GenerateNestParts(const TWyxShapeList& shapes, TCADDocument& document, bool sort);
  /// Erases the portion's trivial shapes, and replaces its inserts, except fly scans, by what they hold. A marked
  /// text that runs over an outline does not spoil the part: it stays marked, and `FindDrawingFlaws` points it out.
  void GenerateNestParts(TWyxDocPortion& portion, TCADDocument& document, bool sort);
  /// Answers how many parts were found, counting those of which no definition could be made.
  int DefinePart(const TWyxShapeList& shapes, TCADDocument& document, bool sort);
  /// The sources of the found parts are indices into `shapes`.
  [[nodiscard]] TPartExtends PartsGetter(const TWyxShapeList& shapes);
  /// -1 when a loose shape that lies in both parts goes to `a`: a regular part comes first, then the smaller box.
  [[nodiscard]] static int ComparePart(const TPartExtend& a, const TPartExtend& b);
  /// Closes, in place, the open light polylines whose ends almost meet or overshoot each other.
  void CheckClosedPolyLine(const TWyxShapeList& shapes) const;

  /// One for each part that was defined, by this run and the runs before.
  [[nodiscard]] TPartDefineResults& GetDefineResult() { return FDefineResult; }
  void SetAutoIdentifyTexture(bool identify) { FAutoIdentifyTexture = identify; }
  /// A contour in a hole that stays in its part makes that a deeply nested one.
  void SetIslands(TIslands islands) { FIslands = islands; }

 protected:
  virtual void AddOnePart(const TPartExtend& found, const TWyxShapeList& shapes, bool sort);
  [[nodiscard]] bool DefinesParts() const override { return true; }

 private:
  TPartDefineResults FDefineResult;
  // Of the current run.
  TCADDocument* FDocument = nullptr;
  std::unique_ptr<TModelTexts> FTexts;
  bool FWholeDrawing = false;
  double FCGapTolerance;
  double FCRemoveDupTolerance;
  bool FAutoIdentifyTexture = false;
  TIslands FIslands = TIslands::OwnParts;
};

}  // namespace sheetnest

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/groups/coedge_relation_recorder.h"
#include "model/parts/nest_plate.h"
#include "model/sheets/nested_part.h"

namespace sheetnest {

class TCADNestDocument;

/// The layer onto which the host last put the parts' texts. Every change of the placed parts sets it back.
enum TNestDealWithTextStyle { ntsNull = 0, ntsLayer0 = 1, ntsLayer15 = 2 };

/// One nested sheet, which stands for `GetAmount` identical ones. Its shapes are the placed parts and the loose lines
/// between them. While it is live it keeps the used amounts of its plate and parts in step.
class TWyxNestResult : public TWyxTask, public IPlateModel, public IENestPlate {
 public:
  TWyxNestResult();
  ~TWyxNestResult() override;

  [[nodiscard]] TWyxNestPlate* GetPlate() const { return FPlate.Get(); }
  void SetPlate(TWyxNestPlate* plate);
  /// Null unless its document is a nest document.
  [[nodiscard]] TCADNestDocument* GetNestDocument() const;
  [[nodiscard]] TNestEngine* GetNestEngine() const;

  /// Limited by the plate's amount and, for an increase, by the scarcest part.
  void SetAmount(int amount) override;
  /// Limited by the plate's amount alone.
  void SetAmountArbitrarily(int amount);

  std::shared_ptr<TWyxNestedPart> PlacePart(TWyxNestPart& part, double angle, TPoint2D offset);
  std::shared_ptr<TWyxNestedPart> PlacePart(std::shared_ptr<TWyxNestedPart> placement);
  /// Adds parts that share a group node, and that node.
  void AddCoedgeParts(const TWyxNestedGroup& group);
  /// The live placements, in the order of the shapes.
  [[nodiscard]] std::vector<TWyxNestedPart*> GetNestedParts() const { return GetShapes().Live<TWyxNestedPart>(); }
  /// The live placement with that engine identity, or null.
  [[nodiscard]] TWyxNestedPart* NestedPartById(std::int64_t id) const;
  [[nodiscard]] bool GetIsEmpty() const;
  [[nodiscard]] TCoedgeRelationRecorder& GetCoedgeRelation() { return FCoedgeRelationRecorder; }
  [[nodiscard]] const TCoedgeRelationRecorder& GetCoedgeRelation() const { return FCoedgeRelationRecorder; }

  // Each erases the loose lines of a kind and answers them.
  TWyxShapeList ClearRemnant();
  TWyxShapeList ClearSplitLines();
  TWyxShapeList ClearCutUpLines();

  /// Percent of the plate, kept until the placed parts change. Throws for a plate without area.
  [[nodiscard]] double GetUtilization() const;
  void RefreshUtilization();

  [[nodiscard]] TEditMode GetEditMode() const { return FEditMode; }
  void NestToPathEditMode();
  void PathEditToNestMode();

  [[nodiscard]] TRect2D GetPlateRect() const override;
  [[nodiscard]] TWyxShape* GetPlateShape() const override;
  [[nodiscard]] TWyxShapeList GetPlateShapeList() const override;
  [[nodiscard]] TWyxShapeList GetPlateMarginShapeList() const override;
  [[nodiscard]] TWyxShape* GetPlateImage() const override;
  /// Around the placed parts.
  [[nodiscard]] TRect2D GetResultRect() const override;

  [[nodiscard]] std::int64_t GetId() const override { return FHashID; }
  [[nodiscard]] int StateCount() const override { return FStateCount; }
  void IncreaseStateCount() { ++FStateCount; }
  /// Throws for a plate that gives no polygon.
  [[nodiscard]] const TVHPolygon* GetShape() const override;
  [[nodiscard]] bool GetDiffGapDist() const override;
  [[nodiscard]] double GetGapDist() const override;
  [[nodiscard]] TSideGaps GetLRBTGapDist() const override;

 private:
  TLink<TWyxNestPlate> FPlate;
  TCoedgeRelationRecorder FCoedgeRelationRecorder;
  std::int64_t FHashID;
  int FStateCount = 0;
  TEditMode FEditMode = emNest;
};

}  // namespace sheetnest

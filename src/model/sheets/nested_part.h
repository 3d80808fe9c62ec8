#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/document/edit_mode.h"
#include "model/parts/nest_part.h"
#include "model/paths/plate_side_split.h"
#include "model/sheets/hit_shape.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

class TWyxNestResult;

// The names of a placement's extra shape lists.
inline constexpr char kLabelsKey[] = "Labels";
inline constexpr char kMarkTextsKey[] = "MarkTexts";

/// How far the sampled outlines of placements and groups may stray from the true ones.
inline constexpr double kPlacedOutlineTolerance = 0.01;

/// The offset for `Instance` or `PlacePart` that puts a block where a turn about the origin and then `translation` do.
[[nodiscard]] TPoint2D PlacementOffsetOf(const TWyxBlock& block, double angle, TPoint2D translation);

/// The identity of a placement in the nest engine, and its position in the terms that the engine uses.
class TWyxNestedPartInfo {
 public:
  explicit TWyxNestedPartInfo(TWyxNestedPart& shape);

  [[nodiscard]] std::int64_t GetId() const { return FId; }
  /// Null off a sheet.
  [[nodiscard]] TNestEngine* NestEngine() const;
  [[nodiscard]] TWyxNestPart* Part() const;
  /// As it was set.
  [[nodiscard]] double GetRadian() const;
  /// Degrees in [0, 360).
  [[nodiscard]] double GetAngle() const;
  /// `Instance(GetRadian(), GetTrans())` of the part lands where this placement lies.
  [[nodiscard]] TPoint2D GetTrans() const;
  /// The move that follows a turn about the origin, which is how the engine places a part. It differs from `GetTrans`
  /// only for a part whose base point lies elsewhere.
  [[nodiscard]] TPoint2D GetEngineTrans() const;
  [[nodiscard]] bool IsMirrorPart() const;
  [[nodiscard]] TPoint2D IdxPos() const;
  [[nodiscard]] std::shared_ptr<TWyxNestedPart> Instance() const;
  void AddToEngine() const;
  void RemoveFromEngine() const;

 private:
  friend class TWyxNestedPart;

  void RenewId();

  TWyxNestedPart* FShape;
  std::int64_t FId;
};

/// One part placed on one sheet. While it is live there it counts in the part's used amount.
class TWyxNestedPart : public TWyxInsert, public IHitShape {
 public:
  /// "Labels" and "MarkTexts": shapes in sheet coordinates that go with the placement.
  using TExtraShapes = std::map<std::string, TWyxShapes>;

  TWyxNestedPart();
  ~TWyxNestedPart() override;

  /// Null while the handle that it was read with names no part.
  [[nodiscard]] virtual TWyxNestPart* RefPart() const;
  /// The twin of its part, or the origin of its twin.
  [[nodiscard]] TWyxNestPart* RefMirrorPart() const;
  [[nodiscard]] int GetPartHandle() const { return FPartHandle; }
  [[nodiscard]] virtual int GetPartCount() const;
  [[nodiscard]] const TWyxNestedPartInfo& GetPartInfo() const { return FNestedPartInfo; }
  [[nodiscard]] TWyxNestResult* GetPlate() const { return FPlate.Get(); }
  void SetPlate(TWyxNestResult* sheet);
  [[nodiscard]] TPartEditMode GetPartEditMode() const { return FEditMode; }
  void SetPartEditMode(TPartEditMode mode) { FEditMode = mode; }
  void SetGapDist(double gap);

  /// Moves with each change of its place, drawing or technology.
  [[nodiscard]] std::int64_t GetChangeCount() const { return FChangeCount; }

  // The sheet calls these as the placement comes and goes. It is counted once at most, and only while it is live on a
  // live sheet.
  void PlaceParts();
  void ReturnParts();
  /// The parts in whose used amounts it counts now, one entry for each time.
  [[nodiscard]] std::vector<TWyxNestPart*> GetCountedParts() const;
  virtual void AddPartsToEngine();
  virtual void RemovePartsFromEngine();
  /// Nothing off a sheet.
  [[nodiscard]] virtual std::optional<TNestGeometricPack> NestGeometricPack() const;

  [[nodiscard]] const TExtraShapes& GetExtraShapes() const { return FExtraShapes; }
  /// Replaces each of its lists by clones of the live shapes of the given list of that name.
  void AssignedExtraShapes(const TExtraShapes& source);
  [[nodiscard]] virtual TWyxShapes& GetLabelShapes();
  [[nodiscard]] virtual TWyxShapes& GetTextShapes();
  /// The first live label, or null.
  [[nodiscard]] TWyxShape* GetLabelShape();
  [[nodiscard]] TWyxShapeList GetTextShapeList();
  // The two halves of what it cuts, before special cut-ups and the split at the plate's sides.
  virtual void ExportExtraShapesTo(TWyxShapes& paths) const;
  virtual void ExportOwnShapesTo(TWyxShapes& paths);
  /// Its shapes for a question about their technology alone: the part's own, in the part's coordinates, while the
  /// placement has edited none, so that no copies are made for it.
  [[nodiscard]] const TWyxShapes& GetTechnologyShapes() const;

  [[nodiscard]] bool HitInShape(TPoint2D point) const override;
  /// The outer contour as it is cut, in sheet coordinates.
  [[nodiscard]] virtual TVPolyline2D GetRealOutlineShape() const;
  [[nodiscard]] TVPolyline2DList GetRealInnerShapes(bool ignore_marking, double tol) const;
  struct TAllShapes {
    TVPolyline2DList LayerLines;  ///< The outer contour, then the closed curves.
    TVPolyline2DList InnerLines;
  };
  [[nodiscard]] TAllShapes GetAllShapes(double tol) const;
  /// A plain insert of the part, placed like this one and with its technology.
  [[nodiscard]] std::shared_ptr<TWyxInsert> GetInstantShape() const;
  void CopyPathOrderFrom(const TWyxNestedPart& source);
  [[nodiscard]] double GetMinOutlineCompensationSize() const;
  [[nodiscard]] bool HasCompensation() const;
  [[nodiscard]] bool OutlineHasCompensation() const;

  [[nodiscard]] TWyxBlock* GetRefBlock() const override;
  void SetRefBlock(std::shared_ptr<TWyxBlock> block) override;
  void RefBlockGeoChanged() override;
  /// The part's first engine polygon, placed.
  [[nodiscard]] TVHPolygon GetShape() const override;
  [[nodiscard]] bool GetIsClosed() const override { return true; }
  /// Only turns and moves: a matrix that scales, mirrors or shears is refused before anything moves.
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  /// Tells the engine that it has moved, when `in_engine`. Throws for a matrix that is no turn and move.
  void TransformNestedParts(const TMatrix2D& matrix, bool in_engine);
  void CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const override;
  void ExportPathTo(TWyxShapes& paths) override;
  [[nodiscard]] bool CanSaveToFile(int param) const override;
  [[nodiscard]] int GetFillStyle() const override;
  [[nodiscard]] std::string ToString(int info_type) const override;
  void SetDocument(TCADDocument* document) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  static constexpr int kSolidFillStyle = 3;

  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  /// Refuses any size but the part's own, a mirror image and a slant, naming the part.
  void CheckScaling(double x_scale, double y_scale, double shear) const override;
  void Modified(TShapeChange change) override;
  /// One entry for each real part that it stands for.
  [[nodiscard]] virtual std::vector<TWyxNestPart*> PartsToCount() const;
  virtual void MoveExtraShapes(const TMatrix2D& motion);
  /// Has its sheet count it anew, after it has come to stand for other parts.
  void Recount();
  /// The first of the polygons, placed; throws when there is none.
  [[nodiscard]] TVHPolygon PlacedPolygon(const TVHPolygonList& polygons) const;
  /// A name followed, for `info_type` 2, by a line with the area.
  [[nodiscard]] static std::string Describe(const std::string& name, double area, int info_type);

  TExtraShapes FExtraShapes;

 private:
  friend class TWyxNestResult;

  struct TSplitCache {
    TWyxShapes Shapes;
    TPlateSideState State;
  };

  // For an engine that takes the place of another. The sheet keeps its key of the placement in step.
  void RenewEngineId() { FNestedPartInfo.RenewId(); }
  /// Places itself in the engine when it was in the former one.
  void ReturnToEngine();

  void ResolvePart() const;
  void FollowPlacement();
  void DropDerived();
  [[nodiscard]] const TWyxShapes& PathWithCutups();

  TWyxNestedPartInfo FNestedPartInfo;
  TLink<TWyxNestResult> FPlate;
  int FPartHandle = 0;
  bool FIsMirror = false;
  TPartEditMode FEditMode = pemNone;
  std::vector<TLink<TWyxNestPart>> FCountedParts;
  bool FAwaitsPart = false;  ///< It came onto its sheet before its part could be found.
  bool FInEngine = false;
  std::int64_t FChangeCount = 0;
  /// The placement that the extra shapes fit; nothing while it is being set up.
  mutable std::optional<TMatrix2D> FExtraShapesPlacement;
  std::optional<TWyxShapes> FWithSpecialCutupPathShapes;
  std::optional<TSplitCache> FExportPathShapes;
};

using TNestedPartList = std::vector<std::shared_ptr<TWyxNestedPart>>;

}  // namespace sheetnest

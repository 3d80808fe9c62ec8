#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/document/edit_mode.h"
#include "model/parts/nest_part.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

class TWyxNestResult;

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
  [[nodiscard]] bool IsMirrorPart() const;
  [[nodiscard]] TPoint2D IdxPos() const;
  [[nodiscard]] std::shared_ptr<TWyxNestedPart> Instance() const;
  void AddToEngine() const;
  void RemoveFromEngine() const;

 private:
  TWyxNestedPart* FShape;
  std::int64_t FId;
};

/// One part placed on one sheet. While it is live there it counts in the part's used amount.
class TWyxNestedPart : public TWyxInsert {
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

  // The sheet calls these as the placement comes and goes.
  virtual void PlaceParts();
  virtual void ReturnParts();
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

  [[nodiscard]] virtual bool HitInShape(TPoint2D point) const;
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
  /// Refuses a matrix that is not conformal before anything moves.
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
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
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

  TExtraShapes FExtraShapes;

 private:
  TWyxNestedPartInfo FNestedPartInfo;
  TLink<TWyxNestResult> FPlate;
  int FPartHandle = 0;
  bool FIsMirror = false;
  TPartEditMode FEditMode = pemNone;
};

using TNestedPartList = std::vector<std::shared_ptr<TWyxNestedPart>>;

}  // namespace sheetnest

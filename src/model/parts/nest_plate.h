#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "containers/ordered_map.h"
#include "model/document/nest_entity.h"

namespace sheetnest {

class TWyxNestResult;

enum TNestPlateType : int {
  NoDefinePlate = 0,
  StandardPlate = 1,
  RemnantPlate = 2,
  VisionRemnantPlate = 3,
  CoilCutPlate = 4
};

/// A kind of stock that sheets are cut from. Its first shape is its outline, the others are holes.
class TWyxNestPlate : public TWyxNestEntity {
 public:
  [[nodiscard]] static std::shared_ptr<TWyxNestPlate> CreateRect(const TRect2D& rect, int amount,
                                                                 const std::string& name, double gap);
  [[nodiscard]] static std::shared_ptr<TWyxNestPlate> CreateRect(const TRect2D& rect, int amount,
                                                                 const std::string& name, double left, double right,
                                                                 double bottom, double top);
  ~TWyxNestPlate() override;

  /// An undecided type is decided here, once: standard for a rectangle, else remnant.
  [[nodiscard]] TNestPlateType GetPlateType() const;
  void SetPlateType(TNestPlateType type) { FPlateType = type; }
  [[nodiscard]] bool CheckIsRemnantPlate() const;
  [[nodiscard]] bool CheckIsStandardPlate() const;
  /// Its rectangle, when it is one axis-parallel rectangle without holes.
  [[nodiscard]] std::optional<TRect2D> IsRect() const;

  [[nodiscard]] bool GetIsUnlimitedAmount() const { return FIsUnlimitedAmount; }
  void SetIsUnlimitedAmount(bool unlimited);
  [[nodiscard]] int GetPriority() const { return FPriority; }
  void SetPriority(int priority) { FPriority = priority; }
  [[nodiscard]] std::string GetUUID() const;
  void SetUUID(std::string uuid) { FUUID = std::move(uuid); }
  /// Uses up one plate; throws `ENesting` when none is left.
  [[nodiscard]] std::shared_ptr<TWyxInsert> Instance();

  [[nodiscard]] const TNsPlateParam& GetPlateParam() const { return FPlateParam; }
  void SetPlateParam(const TNsPlateParam& param);
  // Margins for each side throw unless the plate is a standard one.
  void SetMargin(double margin);
  void SetMargin(double left, double right, double bottom, double top);
  void SetMargin(const TPlateGapRec& margin);
  // As `SetMargin`, but values not above `MinPlateGapDist` are ignored.
  void SetPlateGap(double gap);
  void SetPlateGap(double left, double right, double bottom, double top);
  void SetPlateGap(const TPlateGapRec& gap);
  void SetAlterableSize(int size);
  /// Whether parts that keep the margins of this plate keep those of the other too, side by side.
  [[nodiscard]] bool HasSameMargins(const TWyxNestPlate& other) const;
  /// Takes `count` plates out of stock for sheets that are cut from them to another size. Once none is left, the plate
  /// is erased unless a sheet lies on it. An unlimited stock stays as it is.
  void UseUp(int count);
  /// The bounds of the usable area, valid until the margins or the shapes change.
  [[nodiscard]] const TWyxShapes& GetMarginShapes() const;
  /// What parts may cover before the margins are kept: of a remnant one loop for each live shape, the outline first;
  /// of any other plate its largest group of shapes less every opening. Empty when the shapes give none. It is made
  /// once, for the plate and all its sheets, and is valid until the shapes or the type change.
  [[nodiscard]] const TVHPolygon& GetUsablePolygon() const;

  /// Of the outline.
  [[nodiscard]] double GetArea() const;
  /// Less the holes.
  [[nodiscard]] double GetNetArea() const;

  [[nodiscard]] TWyxShape* GetImageShape() const { return FImageShape.get(); }
  [[nodiscard]] const std::vector<TPoint2D>& GetImageGaugePoints() const { return FImageGaugePointList; }
  void SetImageShape(const TWyxShape& image, const std::vector<TPoint2D>& gauge_points);
  void DrawImage(TGeoGeometry& geometry) const;

  // The sheets that are cut from it; kept by `TWyxNestResult::SetPlate`.
  void RegisterNestResult(TWyxNestResult& sheet);
  void UnregisterNestResult(TWyxNestResult& sheet);
  void NotifyNestResults();

  [[nodiscard]] int GetPortionType() const override { return 2; }
  void GeometricChanged(int geometric_id) override;
  void SetDocument(TCADDocument* document) override;
  void Erase() override;
  void Restore() override;
  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  void CalcBounds(bool ignore_no_cut_port) const override;

 private:
  void StoreMargin(const TPlateGapRec& margin);
  void LoadImage(TXmlNode node);
  void SaveImage(TXmlNode node) const;

  TNsPlateParam FPlateParam;
  int FPriority = 0;
  mutable TNestPlateType FPlateType = NoDefinePlate;
  bool FIsUnlimitedAmount = false;
  std::shared_ptr<TWyxShape> FImageShape;
  std::vector<TPoint2D> FImageGaugePointList;
  mutable std::unique_ptr<TWyxShapes> FMarginShapes;
  struct TUsablePolygon {
    std::int64_t ChangeCount = 0;
    bool IsRemnant = false;
    TVHPolygon Polygon;
  };
  mutable std::optional<TUsablePolygon> FUsablePolygon;
  TOrderedMap<const TWyxNestResult*, TLink<TWyxNestResult>> FNestResults;
  mutable std::string FUUID;
};

using TWyxNestPlateList = std::vector<std::shared_ptr<TWyxNestPlate>>;

}  // namespace sheetnest

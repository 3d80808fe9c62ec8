#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/base/guid.h"
#include "platform/base/json.h"
#include "platform/kernel/dictionary.h"
#include "platform/kernel/shapes.h"

namespace sheetnest {

class TWyxCADBlockTable;

// The low byte of a home-reference type names a point of the bounds: 1 to 3 down the left side, 4 to 6 down the
// middle, 7 to 9 down the right side.
inline constexpr int kHomeLeftBottom = 3;
/// The bounds are those of the placed parts, not of the plate.
inline constexpr int kHomeByResult = 0x800;
/// The type came from the configuration.
inline constexpr int kHomeFromConfig = 0x1000;

/// The point of the bounds that a home-reference type names; nothing for a low byte outside 1..9.
[[nodiscard]] std::optional<TPoint2D> HomePointOf(int home_ref_type, const TRect2D& bounds);

/// A named part of a document with shapes and a cutting order of its own.
class TWyxDocPortion : public TWyxNamedObject, public IShapesOwner {
 public:
  TWyxDocPortion();

  [[nodiscard]] TWyxShapes& GetShapes() { return FShapes; }
  [[nodiscard]] const TWyxShapes& GetShapes() const { return FShapes; }
  [[nodiscard]] TGsTopNode& GetTopNode() const { return FShapes.GetTopNode(); }
  /// Its only live shape; null when it has none or several.
  [[nodiscard]] TWyxShape* SingleShape() const;

  /// The name that the user sees; it is independent of the object name.
  [[nodiscard]] const std::string& GetPortionName() const { return FPortionName; }
  virtual void SetPortionName(std::string name) { FPortionName = std::move(name); }
  [[nodiscard]] virtual int GetPortionType() const { return 0; }
  [[nodiscard]] virtual std::string ToString(int info_type) const;

  /// Moves with every change of its shapes.
  [[nodiscard]] std::int64_t GetChangeCount() const { return FChangeCount; }
  /// The version stamp; made on first use and saved.
  [[nodiscard]] virtual TGUID GetVerID() const;
  virtual void SetVerID(const TGUID& id);

  /// Around the live shapes; the zero rectangle when there are none.
  [[nodiscard]] virtual TRect2D GetBoundBox() const;
  [[nodiscard]] virtual TPoint2D GetExtMin() const { return GetBoundBox().MinPoint(); }
  [[nodiscard]] virtual TPoint2D GetExtMax() const { return GetBoundBox().MaxPoint(); }
  [[nodiscard]] int GetHomeRefType() const { return FHomeRefType; }
  void SetHomeRefType(int type) { FHomeRefType = type; }
  /// The point from which cutting starts.
  [[nodiscard]] virtual TPoint2D GetHomeRef() const;

  /// Lets `paths` hold everything that is cut, flat and in cutting order.
  void ExportPathTo(TWyxShapes& paths, bool selected_only);
  /// The export for a cut file. A class that wraps shapes in inserts puts their blocks into `blocks`.
  virtual void ExportPathTo(TWyxShapes& paths, TWyxCADBlockTable& blocks, bool selected_only);
  [[nodiscard]] virtual std::string GetPathDesc() const;
  /// Appends every stroke that is cut.
  virtual void DrawPaths(TGeoGeometry& geometry);
  /// Writes the portion to the stream or, without one, to the file. The format is the option "FileFormat", else the
  /// file's extension: ".dxf" gives the cut file, anything else a document that holds the exported paths.
  virtual void SaveDocPortion(std::ostream* stream, const std::string& file_name, const TJson& options);
  /// Removes all shapes.
  virtual void Reset();

  // Each counts the change and, outside an update, calls `Changed`, which must therefore be cheap.
  void ShapeAdded(TWyxShape& shape) override;
  void ShapeRemoved(TWyxShape& shape) override;
  void ShapeChanged(TWyxShape& shape, TShapeChange change) override;
  void OrderChanged() override;
  void BeginShapesUpdate() final { BeginUpdate(); }
  void EndShapesUpdate() final { EndUpdate(); }

  void SetDocument(TCADDocument* document) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  void CountChange();

  mutable TGUID FVerID;
  mutable TPoint2D FHomeRef;

 private:
  TWyxShapes FShapes;
  std::string FPortionName;
  std::int64_t FChangeCount = 0;
  int FHomeRefType = kHomeLeftBottom;
};

/// A portion that is cut, as many times as its amount says.
class TWyxTask : public TWyxDocPortion {
 public:
  [[nodiscard]] int GetAmount() const { return FAmount; }
  virtual void SetAmount(int amount) { FAmount = amount; }
  [[nodiscard]] int GetPartCount() const { return FPartCount; }

  /// What a view shows of the cutting order: the order inside the parts, or the order of the parts.
  [[nodiscard]] bool ShowsPathOrder() const { return FShowsPathOrder; }
  [[nodiscard]] bool ShowsPartOrder() const { return FShowsPartOrder; }

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

  int FAmount = 1;  ///< Saved as "Amount".
  int FPartCount = 0;
  bool FShowsPathOrder = false;
  bool FShowsPartOrder = true;
};

/// What a view or a cut file needs of a portion that lies on a plate.
class IPlateModel {
 public:
  virtual ~IPlateModel() = default;
  [[nodiscard]] virtual TRect2D GetPlateRect() const = 0;
  [[nodiscard]] virtual TWyxShape* GetPlateShape() const = 0;
  [[nodiscard]] virtual TWyxShapeList GetPlateShapeList() const = 0;
  [[nodiscard]] virtual TWyxShapeList GetPlateMarginShapeList() const = 0;
  [[nodiscard]] virtual TWyxShape* GetPlateImage() const = 0;
  [[nodiscard]] virtual TRect2D GetResultRect() const = 0;
};

/// Portions of one kind. Its element holds its own data and its items.
class TWyxPortionTable : public TWyxNamedDictionary {
 public:
  /// Throws `EInvalidCast` for an item that is no portion.
  [[nodiscard]] TWyxDocPortion& GetPortion(int index) const;

  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;
};

}  // namespace sheetnest

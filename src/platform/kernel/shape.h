#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/path.h"
#include "platform/kernel/object.h"
#include "platform/kernel/technology.h"

namespace sheetnest {

class TGsNode;
class TWyxCurve;
class TWyxShape;
class TWyxShapes;

/// Shapes that are only held: the list gives them nothing.
using TWyxShapeList = std::vector<std::shared_ptr<TWyxShape>>;

/// $00BBGGRR.
using TColor = int;
inline constexpr TColor clHermesOrange = 0x2170F3;

// What a loose shape on a sheet is for is told by its layer.
inline constexpr std::string_view kCutUpLayer = "CutUpLine";
inline constexpr std::string_view kPlateCutUpLayer = "PlateCutUpLine";
inline constexpr std::string_view kRemnantLayer = "RemnantLine";

/// The kind of a curve that is a piece of a part's outer contour.
inline constexpr int kOutlineKind = 1024;

// Bevelling states.
inline constexpr int kNoBevel = 0;
inline constexpr int kBevelContour = 1;
inline constexpr int kBevelPass = 2;  ///< An extra pass beside a contour; it bounds no material.

/// What shapes draw: strokes, in the order and direction in which they are cut.
struct TGeoGeometry {
  TLABPolylineList Paths;  ///< A point is one segment without length. A text gives the strokes of its letters.
  bool HasRings = false;   ///< Some path holds a ring: a Bezier segment that ends where it begins.
};

struct TNearestCurve {
  TWyxCurve* Curve = nullptr;  ///< Null when there is no curve.
  double Param = 0;
  double Distance = 2147483647.0;
};

enum class TShapeChange { Technology, Geometry };

class TWyxShape : public TWyxObject {
 public:
  /// The shape that an element describes, read from it. Null when the element names no shape class.
  [[nodiscard]] static std::shared_ptr<TWyxShape> FromXmlNode(TXmlNode node, TCADDocument* document = nullptr);

  /// The list that gives it its document, handle and cut-order node.
  [[nodiscard]] TWyxShapes* GetHomeList() const { return FHomeList; }
  [[nodiscard]] TGsNode* GetNode() const { return FNode.Get(); }
  void SetNode(TGsNode* node);
  /// Each tells the home list once, and asks the node to `CheckErase`. Nothing happens when the state is so already.
  void Erase() override;
  void Restore() override;

  [[nodiscard]] int GetChannelPort() const { return FChannelPort; }
  void SetChannelPort(int port);
  [[nodiscard]] const std::string& GetLayerName() const { return FLayerName; }
  void SetlayerName(std::string_view name);
  [[nodiscard]] TColor GetColor() const { return FColor; }
  void SetColor(TColor color);
  [[nodiscard]] int GetColorIndex() const { return FColorIndex; }
  void SetColorIndex(int index);
  [[nodiscard]] int GetKind() const { return FKind; }
  void SetKind(int kind);
  [[nodiscard]] bool GetPosInvalid() const { return FPosInvalid; }
  void SetPosInvalid(bool invalid);
  [[nodiscard]] int GetIsBeveLingShape() const { return FBevelling; }
  void SetIsBeveLingShape(int state);
  [[nodiscard]] bool IsBendingLine() const { return FBendingLine; }
  void SetIsBendingLine(bool bending);
  /// The cut begins in an opening that is there already, so it needs no piercing.
  [[nodiscard]] bool GetFastPierce() const { return FFastPierce; }
  void SetFastPierce(bool fast);
  /// The cut runs from edge to edge.
  [[nodiscard]] virtual bool GetIsCutOff() const { return FCutOff; }
  void SetIsCutOff(bool cut_off);
  /// -1 when only its start stands on an edge, 1 when only its end does, else 0.
  [[nodiscard]] int GetCutOffType() const { return FCutOffType; }
  void SetCutOffType(int type);
  /// On one of the two cut-up layers.
  [[nodiscard]] bool GetIsCutupLine() const;
  [[nodiscard]] virtual bool GetIsRemnant() const;
  [[nodiscard]] virtual bool GetIsRemnantOrCutup() const;
  /// Takes port, layer, colours, bevelling state and bending mark.
  void AssignStyle(const TWyxShape& source);

  /// Of the drawn geometry, without compensation or leads. Kept until the geometry changes.
  [[nodiscard]] TRect2D GetBoundBox() const;
  [[nodiscard]] virtual TPoint2D GetStartPoint() const = 0;
  [[nodiscard]] virtual TPoint2D GetEndPoint() const { return GetStartPoint(); }
  /// Where the cut meets the shape and where it leaves it.
  [[nodiscard]] virtual TPoint2D GetPathStart() const { return GetStartPoint(); }
  [[nodiscard]] virtual TPoint2D GetPathEnd() const { return GetEndPoint(); }
  [[nodiscard]] virtual bool GetIsClosed() const { return false; }
  /// Whether there is nothing to cut at that tolerance. A point is not trivial.
  [[nodiscard]] virtual bool IsTrivial(double tol) const;
  /// Its geometry as point polylines, within 0.01.
  [[nodiscard]] virtual TVHPolygon GetShape() const = 0;
  /// The loop around it: a closed curve's compensated path, an insert's outer contour, else the bounding box.
  [[nodiscard]] virtual TGeLoop GetOutline() const;
  [[nodiscard]] virtual TNearestCurve GetNearestCurve(TPoint2D point);
  /// Appends its strokes: as drawn or, with `is_path`, as cut, with compensation, leads, rings and the gaps of joints.
  virtual void Draw(TGeoGeometry& geometry, bool is_path) const = 0;

  /// Maps the shape in place and answers it. When its class cannot hold the result (a circle under unequal scales) it
  /// stays as it is and the answer is a new shape. Technology follows the geometry.
  virtual std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) = 0;
  /// `TransformBy` that must happen in place; throws `EGraphics` otherwise.
  void Transform(const TMatrix2D& matrix);
  void TranslateBy(TPoint2D offset);
  void RotateBy(double angle, TPoint2D center = {});
  virtual void ReverseDir() {}

  /// The kerf-compensated curve, with this curve's style, leads, joints and start carried onto it; null for a shape
  /// without compensation. A circle gives a circle, an arc an arc, a line a line. It is kept until this shape changes.
  [[nodiscard]] virtual TWyxCurve* CompensationPath() const { return nullptr; }
  [[nodiscard]] TWyxShape& GetCompensationShapeIfExist();
  [[nodiscard]] const TWyxShape& GetCompensationShapeIfExist() const;
  /// Gives a corresponding shape this one's technology. The two may be turned, moved or mirrored copies of each other.
  virtual void CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const;

  /// Live; with a `param` other than 0 it must also be on a port other than `kNoCutPort`.
  [[nodiscard]] virtual bool CanExport(int param) const;
  [[nodiscard]] virtual bool CanSaveToFile(int param) const;
  [[nodiscard]] virtual bool CanEdit() const { return IsLive(); }
  /// Lets `paths` hold what is cut for this shape: a live curve, point or text itself, with its technology.
  virtual void ExportPathTo(TWyxShapes& paths);

  [[nodiscard]] virtual bool CanDrawFill() const { return GetIsClosed(); }
  /// Appends the loops that bound its filled area.
  virtual void DrawFillPath(TGeoGeometry& geometry) const;
  [[nodiscard]] virtual int GetFillStyle() const { return 0; }
  [[nodiscard]] virtual TColor GetViewColor(bool is_path) const;
  /// A description for the user; `info_type` 2 asks for more detail.
  [[nodiscard]] virtual std::string ToString(int info_type) const;

  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] virtual TRect2D CalcBoundBox() const = 0;
  /// Every edit ends here: drops what is derived and tells the home list.
  virtual void Modified(TShapeChange change);

 private:
  friend class TWyxShapes;

  template <class Self, class Filer>
  static void File(Self& self, const Filer& file);
  template <class T>
  void SetField(T& field, T value);

  TWyxShapes* FHomeList = nullptr;
  TLink<TGsNode> FNode;
  mutable std::optional<TRect2D> FBoundBox;
  std::string FLayerName;
  int FChannelPort = kFirstCutPort;
  TColor FColor = 0;
  int FColorIndex = 0;
  int FKind = 0;
  int FBevelling = kNoBevel;
  int FCutOffType = 0;
  bool FPosInvalid = false;
  bool FBendingLine = false;
  bool FFastPierce = false;
  bool FCutOff = false;
};

}  // namespace sheetnest

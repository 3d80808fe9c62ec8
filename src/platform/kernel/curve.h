#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/shape.h"

namespace sheetnest {

using TWyxCurveList = std::vector<std::shared_ptr<TWyxCurve>>;

/// A shape that is one path. Its parameters are those of `GetPath`: 0..1 for a line, an arc and a circle, and the
/// segment's index plus the position in it for the others.
class TWyxCurve : public TWyxShape {
 public:
  /// The simplest class that holds the path: a line, an arc, a light polyline or a poly-Bezier. Null for no segments.
  [[nodiscard]] static std::shared_ptr<TWyxCurve> FromPath(const TLABPolyline& path);

  /// The exact geometry, valid until the curve changes.
  [[nodiscard]] const TLABPolyline& GetPath() const;
  [[nodiscard]] double GetStartParam() const { return 0; }
  [[nodiscard]] double GetEndParam() const { return GetPath().EndParam(); }
  [[nodiscard]] TPoint2D EvalPoint(double param) const { return GetPath().EvalPoint(param); }
  [[nodiscard]] double GetCurveLength() const { return GetPath().CurveLength(); }
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D point) const { return GetPath().GetClosedPointTo(point); }
  /// The parameter of the nearest point.
  [[nodiscard]] double ParamOfPoint(TPoint2D point) const { return GetClosedPointTo(point).Param; }
  [[nodiscard]] double ParamOfLength(double from, double length) const { return GetPath().ParamOfLength(from, length); }
  [[nodiscard]] bool IsOn(TPoint2D point, double tol = kCoincidence) const;
  /// Strictly inside a closed curve.
  [[nodiscard]] bool IsIn(TPoint2D point, double tol = kCoincidence) const;
  [[nodiscard]] TVPolyline2D GetSamplePoints(double tol) const { return GetPath().Sample(tol); }

  /// An open curve that is a piece of a contour answers for that contour, once it has been told by `SetContourSense`.
  [[nodiscard]] bool GetIsClockWise() const;
  void SetContourSense(bool clockwise);
  /// Reverses the curve unless it runs that way.
  void SetClockWise(bool clockwise);

  /// A new curve with this one's style, fill flag and contour sense, and without other technology; null when it would
  /// be empty. With `to` before `from` a closed curve runs over its end. A circle gives an arc; every other class its
  /// own (a derived one its kernel base).
  [[nodiscard]] std::shared_ptr<TWyxCurve> SubCurve(double from, double to) const;
  /// The pieces before and after the parameter. A closed curve gives one, which begins and ends there.
  [[nodiscard]] TWyxCurveList SplitAt(double param) const;
  /// Makes a light polyline or poly-Bezier whose ends meet exactly closed. Answers `GetIsClosed`.
  virtual bool CheckClosed() { return GetIsClosed(); }

  /// The material lies inside: an outer contour, not a hole.
  [[nodiscard]] bool IsFill() const { return FFill; }
  void SetIsFill(bool fill);
  /// Made by a special cut-up, which also removes it.
  [[nodiscard]] bool IsSpecialCutup() const { return FSpecialCutup; }
  void SetIsSpecialCutup(bool special);

  /// `smooth` other than 0 rounds the corners that open. Sizes are not negative; the style tells the side.
  void SetToolCompensation(double size, int smooth, int style);
  [[nodiscard]] double GetCompensationWidth() const { return FCompensationWidth; }
  [[nodiscard]] int GetCompensationSmooth() const { return FCompensationSmooth; }
  [[nodiscard]] int GetCompensationStyle() const { return FCompensationStyle; }
  /// Positive outwards, negative inwards, 0 for none.
  [[nodiscard]] double CalcCompensationSize() const;
  /// Null also when the compensation leaves nothing of the curve.
  [[nodiscard]] TWyxCurve* CompensationPath() const override;
  [[nodiscard]] TWyxCurve& GetCompensationPathIfExist();
  [[nodiscard]] const TWyxCurve& GetCompensationPathIfExist() const;

  /// Where the cut of a closed curve begins; an open one always begins at its start.
  [[nodiscard]] double GetPathStartParam() const;
  void SetPathStartParam(double param);
  void SetStartPos(TPoint2D point) { SetPathStartParam(ParamOfPoint(point)); }
  [[nodiscard]] const TWyxLeadParam& GetLeadIn() const { return FLeadIn; }
  [[nodiscard]] const TWyxLeadParam& GetLeadOut() const { return FLeadOut; }
  void SetLeadIn(const TWyxLeadParam& lead);
  void SetLeadOut(const TWyxLeadParam& lead);
  void SetLeadParam(double start_param, const TWyxLeadParam& lead_in, const TWyxLeadParam& lead_out);
  /// False when a lead crosses the curve or lies in the material.
  [[nodiscard]] bool CheckAllLeadLegal() const;

  [[nodiscard]] const TWyxMiconList& GetMiconList() const { return FMicons; }
  void AssignMiconList(TWyxMiconList joints);
  void ClearMicroConnects() { AssignMiconList({}); }
  /// A joint that begins at `param`, otherwise like `pattern`. It replaces one that begins at the same place.
  void AddMicroConnect(double param, double length, const TWyxMicroConnect& pattern = {});
  /// Takes what lies on this curve of the source's joints, found by position; a joint is shortened to what does.
  void CopyMicroConnects(const TWyxCurve& source);

  /// The size of the loop that the cut makes outside each sharp corner, in hundredths of a millimetre; 0 for none.
  [[nodiscard]] int GetRingSetting() const { return FRingSetting; }
  void SetRingSetting(int setting);
  /// Lines that chop the slug of a hole; they are cut before the curve.
  [[nodiscard]] const TLABPolylineList& GetCutUpLines() const { return FCutUpLines; }
  void SetCutUpLines(TLABPolylineList lines);

  /// Takes the style and all technology of a curve of the same geometry.
  void AssignTech(const TWyxCurve& source);

  [[nodiscard]] TPoint2D GetStartPoint() const override;
  [[nodiscard]] TPoint2D GetEndPoint() const override;
  [[nodiscard]] TPoint2D GetPathStart() const override;
  [[nodiscard]] TPoint2D GetPathEnd() const override;
  /// Whether its ends meet.
  [[nodiscard]] bool GetIsClosed() const override;
  [[nodiscard]] bool IsTrivial(double tol) const override;
  [[nodiscard]] TVHPolygon GetShape() const override;
  [[nodiscard]] TGeLoop GetOutline() const override;
  [[nodiscard]] TNearestCurve GetNearestCurve(TPoint2D point) override;
  void Draw(TGeoGeometry& geometry, bool is_path) const override;
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void ReverseDir() override;
  void CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const override;
  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] virtual TLABPolyline BuildPath() const = 0;
  /// False, with nothing changed, when the class cannot hold the result.
  virtual bool TransformGeometry(const TMatrix2D& matrix) = 0;
  virtual void ReverseGeometry() = 0;
  [[nodiscard]] TRect2D CalcBoundBox() const override;
  void Modified(TShapeChange change) override;

 private:
  mutable std::optional<TLABPolyline> FPath;
  mutable std::optional<std::shared_ptr<TWyxCurve>> FCompensationPath;
  TWyxLeadParam FLeadIn;
  TWyxLeadParam FLeadOut;
  TWyxMiconList FMicons;
  TLABPolylineList FCutUpLines;
  double FPathStartParam = 0;
  double FCompensationWidth = 0;
  int FCompensationSmooth = 0;
  int FCompensationStyle = kCompensateNone;
  int FRingSetting = 0;
  std::optional<bool> FContourClockwise;
  bool FFill = false;
  bool FSpecialCutup = false;
};

}  // namespace sheetnest

#pragma once

#include <functional>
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
  /// Whether it has been reversed an odd number of times.
  [[nodiscard]] bool IsReversed() const { return FReversed; }

  /// A new curve with this one's style, fill flag and contour sense, and without other technology; null when it would
  /// be empty. With `to` before `from` a closed curve runs over its end. A circle gives an arc; every other class its
  /// own (a derived one its kernel base).
  [[nodiscard]] std::shared_ptr<TWyxCurve> SubCurve(double from, double to) const;
  /// The pieces before and after the parameter. A closed curve gives one, which begins and ends there.
  [[nodiscard]] TWyxCurveList SplitAt(double param) const;
  /// Makes a light polyline or poly-Bezier whose ends meet exactly closed. Answers `GetIsClosed`.
  virtual bool CheckClosed() { return GetIsClosed(); }

  /// The material lies inside: an outer contour, not a hole.
  [[nodiscard]] bool IsFill() const { return FTech.Fill; }
  void SetIsFill(bool fill);
  /// Made by a special cut-up, which also removes it.
  [[nodiscard]] bool IsSpecialCutup() const { return FSpecialCutup; }
  void SetIsSpecialCutup(bool special);

  /// `smooth` other than 0 rounds the corners that open. Sizes are not negative; the style tells the side.
  void SetToolCompensation(double size, int smooth, int style);
  [[nodiscard]] double GetCompensationWidth() const { return FTech.CompensationWidth; }
  [[nodiscard]] int GetCompensationSmooth() const { return FTech.CompensationSmooth; }
  [[nodiscard]] int GetCompensationStyle() const { return FTech.CompensationStyle; }
  /// Positive outwards, negative inwards, 0 for none.
  [[nodiscard]] double CalcCompensationSize() const;
  /// Null also when the compensation leaves nothing of the curve.
  [[nodiscard]] TWyxCurve* CompensationPath() const override;
  /// New curves for the loops that a passage narrower than the kerf parts from `CompensationPath`. They are cut first.
  [[nodiscard]] TWyxCurveList CompensationPockets() const;
  [[nodiscard]] TWyxCurve& GetCompensationPathIfExist();
  [[nodiscard]] const TWyxCurve& GetCompensationPathIfExist() const;

  /// Where the cut of a closed curve begins; an open one always begins at its start.
  [[nodiscard]] double GetPathStartParam() const;
  void SetPathStartParam(double param);
  void SetStartPos(TPoint2D point) { SetPathStartParam(ParamOfPoint(point)); }
  [[nodiscard]] const TWyxLeadParam& GetLeadIn() const { return FTech.LeadIn; }
  [[nodiscard]] const TWyxLeadParam& GetLeadOut() const { return FTech.LeadOut; }
  void SetLeadIn(const TWyxLeadParam& lead);
  void SetLeadOut(const TWyxLeadParam& lead);
  void SetLeadParam(double start_param, const TWyxLeadParam& lead_in, const TWyxLeadParam& lead_out);
  /// False when a lead crosses the curve or lies in the material.
  [[nodiscard]] bool CheckAllLeadLegal() const;

  [[nodiscard]] const TWyxMiconList& GetMiconList() const { return FTech.Joints; }
  void AssignMiconList(TWyxMiconList joints);
  void ClearMicroConnects() { AssignMiconList({}); }
  /// A joint that begins at `param`, otherwise like `pattern`. It replaces one that begins at the same place.
  void AddMicroConnect(double param, double length, const TWyxMicroConnect& pattern = {});
  /// Takes what lies on this curve of the source's joints, found by position; a joint is shortened to what does.
  void CopyMicroConnects(const TWyxCurve& source);

  /// The size of the loop that the cut makes outside each sharp corner, in hundredths of a millimetre; 0 for none.
  [[nodiscard]] int GetRingSetting() const { return FTech.RingSetting; }
  void SetRingSetting(int setting);
  /// Lines that chop the slug of a hole; they are cut before the curve.
  [[nodiscard]] const TLABPolylineList& GetCutUpLines() const { return FCutUpLines; }
  void SetCutUpLines(TLABPolylineList lines);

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
  /// As cut, it also gives the pockets that the compensation parts from `CompensationPath`, before that path.
  void Draw(TGeoGeometry& geometry, bool is_path) const override;
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void ReverseDir() override;
  /// A copy also takes this curve's direction. On a curve of another geometry the start and the joints keep their share
  /// of the length, and `optimize_lead_in` shortens a lead-in that does not fit there.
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
  struct TTechnology {
    TWyxLeadParam LeadIn;
    TWyxLeadParam LeadOut;
    TWyxMiconList Joints;
    double StartParam = 0;
    double CompensationWidth = 0;
    int CompensationSmooth = 0;
    int CompensationStyle = kCompensateNone;
    int RingSetting = 0;
    bool Fill = false;

    bool operator==(const TTechnology&) const = default;
    /// With the start and the joints at the parameters that `map` gives for theirs.
    [[nodiscard]] TTechnology Mapped(const std::function<double(double)>& map) const;
  };

  struct TCompensation {
    std::shared_ptr<TWyxCurve> Curve;
    TLABPolylineList Pockets;  ///< What a passage narrower than the kerf parts from the main path.
  };

  template <class Self, class Filer>
  static void File(Self& self, const Filer& file);

  /// A curve of this one's kernel class, with its style, fill flag and contour sense.
  [[nodiscard]] std::shared_ptr<TWyxCurve> NewPiece(const TLABPolyline& path) const;
  [[nodiscard]] TCompensation Compensate() const;
  /// Brings the parameters into range and the joints into order; tells of a change only if there is one.
  void SetTechnology(TTechnology technology);
  /// To be called before the curve is reversed or mirrored.
  void FlipContourSense();
  [[nodiscard]] std::shared_ptr<TWyxCurve> DistortedCopy(const TMatrix2D& matrix) const;
  void CopyTechToCopy(TWyxCurve& dest) const;
  void CopyTechToOther(TWyxCurve& dest, bool optimize_lead_in) const;

  mutable std::optional<TLABPolyline> FPath;
  mutable std::optional<TCompensation> FCompensation;
  TTechnology FTech;
  TLABPolylineList FCutUpLines;
  std::optional<bool> FContourClockwise;
  bool FSpecialCutup = false;
  bool FReversed = false;
};

/// Whether the shape is a curve that a special cut-up made.
[[nodiscard]] inline bool IsMadeBySpecialCutup(const TWyxShape& shape) {
  const auto* curve = As<TWyxCurve>(shape);
  return curve && curve->IsSpecialCutup();
}

}  // namespace sheetnest

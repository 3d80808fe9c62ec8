#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cutups/cutup_params.h"

namespace sheetnest {

class TCADCanvas;
class TCutupObstacles;
class TGsPartGroupInPathEditNode;
class TNewSpecialCutup;
class TWyxLine;

/// A special cut-up of a sheet, bound to two positions. Its curves are joined into the parts' contours as these are
/// exported; a line to the plate is a shape of the sheet. This class is the cut-up of two crossing circles.
///
/// In its sheet's manager it follows its parts. It rests, and is not cut, while one of them is erased and while they
/// lie so that it has no room.
class TSpecialCutupPath {
 public:
  /// An empty one, to be loaded.
  explicit TSpecialCutupPath(TWyxNestResult* sheet);
  TSpecialCutupPath(const TSpecialCutupPath&) = delete;
  TSpecialCutupPath& operator=(const TSpecialCutupPath&) = delete;
  virtual ~TSpecialCutupPath();

  /// The name of its XML element.
  [[nodiscard]] virtual std::string ClassName() const { return "TSpecialCutupPath"; }
  [[nodiscard]] const TSpecialShapeParam& GetStartPosPath() const { return FEnds[0].Position; }
  [[nodiscard]] const TSpecialShapeParam& GetEndPosPath() const { return FEnds[1].Position; }
  [[nodiscard]] const TCutupEnds& GetEnds() const { return FEnds; }
  [[nodiscard]] const TSpecialCutupParam& GetSpecialCutupParam() const { return FSpecialCutupParam; }
  [[nodiscard]] TWyxNestResult* GetNestResult() const;

  [[nodiscard]] bool IsErased() const { return FErased; }
  /// Its parts have been moved so that it has no room.
  [[nodiscard]] bool IsBlocked() const { return FBlocked; }
  /// One of its parts is erased, or has left the sheet.
  [[nodiscard]] bool CheckPartChange() const;
  /// Whether it is in force and its curves are joined into the contours. A borrow-edge cut-up is joined only while the
  /// part that it opens is cut before the part that it enters, and each contour passes its contact point, the one that
  /// it enters being one that can be begun there.
  [[nodiscard]] bool IsCut() const;
  /// Whether a file keeps it: it is not erased, and the parts that nest mode binds it to are kept there too. One that
  /// has no room keeps the form in which it was made, so that it comes back when room is made, and nowhere else.
  [[nodiscard]] bool IsSaved() const;
  /// The part at that end as nest mode has it: in path-edit mode, the part that the copy at that end stands for.
  [[nodiscard]] TWyxInsert* NestModePart(int end) const;
  void Erase();
  void Restore();

  [[nodiscard]] bool CheckPath(const TWyxInsert* part) const;
  /// Whether the point is nearer than `tol` to one of its shapes.
  [[nodiscard]] bool CheckPointAt(TPoint2D point, double tol) const;
  /// The order that a virtual end imposes, as `CompareCutOrder` tells it; 0 without one.
  [[nodiscard]] int GetIsVirtual() const;
  /// 1 when the start is cut before the end, else -1.
  [[nodiscard]] int CompareCutOrder() const;
  void DrawPath(TCADCanvas& canvas) const;

  /// Finds its contours again and builds its curves anew.
  void RewCalcPaths();
  /// Has its parts drop their cached exports.
  void UpdateData();

  /// A live copy on the same parts, which shares its line until `SetNestResult`. The next four bind it elsewhere and
  /// leave the recalculation to `RewCalcPaths`.
  [[nodiscard]] std::unique_ptr<TSpecialCutupPath> ClonePath() const;
  void SetNestResult(TWyxNestResult* sheet);
  void SetNestPart(TWyxInsert* part, bool is_start);
  void TransformPos(const TMatrix2D& matrix);
  /// Erases the curve that the end had.
  void setPathCurve(std::shared_ptr<TWyxCurve> curve, bool is_start);
  /// Hands over the line that it was read without. Nothing for a kind without lines.
  virtual void SetCutupLine(const std::shared_ptr<TWyxCurve>& /*line*/, bool /*is_start*/) {}

  /// In path-edit mode a clone under the node stands in for its line. A null node is nest mode.
  void SetPathEdit(TGsPartGroupInPathEditNode* node);
  /// Binds it to that mode only; its lines follow when it is next recalculated.
  void BindPathEdit(TGsPartGroupInPathEditNode* node);
  /// Those clones, while they are cut.
  [[nodiscard]] TWyxShapeList GetPathEditLines() const;

  /// Whether an end that has not been joined into a contour in this export lies on the curve.
  [[nodiscard]] bool CheckCurve(const TWyxCurve& curve);
  /// The end of a borrow-edge cut-up that lies on the curve, once in each export; else null.
  [[nodiscard]] const TSpecialShapeParam* CheckBorrowCurve(const TWyxCurve& curve);
  /// New curves that cut the contour's compensation path and those ends that lie on it.
  [[nodiscard]] virtual TWyxCurveList ConnectPaths(const TWyxCurve& contour);
  /// The same as one curve, with each end's curve as a detour.
  [[nodiscard]] std::shared_ptr<TWyxCurve> ConnectPath(const TWyxCurve& contour);
  /// Begins an export.
  void InitPosPath();

  virtual void LoadFromXmlNode(TXmlNode node);
  virtual void SaveToXmlNode(TXmlNode node) const;

 protected:
  static constexpr std::array<std::string_view, 2> kEndElements{"StartPosPath", "EndPosPath"};
  // The cut-off kinds of a line that meets the plate's edge.
  static constexpr int kStartsOnEdge = -1;
  static constexpr int kEndsOnEdge = 1;

  /// Gives the ends their curves. An end that has its line on the sheet keeps that shape.
  virtual void CalcPath();
  /// The end's curve, when that is a line which belongs on the sheet.
  [[nodiscard]] TWyxLine* SheetLineAt(int end) const;
  /// Whether somebody has erased that line while the cut-up is cut, and nothing stands in for it.
  [[nodiscard]] bool IsLineDropped(int end) const;
  /// Makes the end's curve that line. It is put on the sheet after `CalcPath`.
  void SetLineAt(int end, const TLine2D& line);

  TCutupEnds FEnds;
  TSpecialCutupParam FSpecialCutupParam;

 private:
  friend class TSpecialCutupManager;
  friend std::unique_ptr<TSpecialCutupPath> CreateSpecialCutupPath(const TNewSpecialCutup& generator);

  /// The cut-up as it was made, and how its parts lay then. Every later form is derived from this one, so parts that
  /// are moved one after the other, or back, get the very same cut-up.
  struct TOrigin {
    TCutupEnds Ends;
    std::array<std::optional<TMatrix2D>, 2> Placements;  ///< Nothing for the plate.
  };

  /// It is not erased, has room, and its parts are on the sheet.
  [[nodiscard]] bool IsInForce() const { return !FErased && !FBlocked && !CheckPartChange(); }
  /// Takes the form that suits where its parts lie now. Answers the box in which other parts have a say in that.
  TRect2D FollowParts(const std::shared_ptr<TCutupObstacles>& obstacles);
  void NoteOrigin();
  void LoadOrigin(TXmlNode node);
  /// The original ends, each carried along by its part.
  [[nodiscard]] TCutupEnds CarriedEnds() const;
  [[nodiscard]] bool IsInOnePiece(const TCutupEnds& carried) const;
  [[nodiscard]] std::optional<TCutupEnds> JoinAgain(TCutupEnds ends,
                                                    const std::shared_ptr<TCutupObstacles>& obstacles) const;
  void TakeGeometry(const TCutupEnds& ends);

  /// Brings its lines on the sheet in step with whether it is cut.
  void AddCutupLine();
  void PutOnSheet(TWyxLine& line, const TWyxInsert* after) const;
  /// Moves the line's node to just after that of the part, in the order of nest mode.
  void CutAfter(const TWyxLine& line, const TWyxInsert* after) const;
  void AddNewCutupInPathEdit(int end);
  void CheckEraseInPathEdit(int end);
  /// Whether the end's clone of path-edit mode is still the one that stands for its line.
  [[nodiscard]] bool HasStandIn(int end) const;

  TLink<TWyxNestResult> FNestResult;
  TLink<TGsPartGroupInPathEditNode> FCurrPathEditNode;
  std::array<TLink<TWyxShape>, 2> FEditCutupShapes;
  std::optional<TOrigin> FOrigin;
  int FCutOrder = 0;  ///< `CompareCutOrder` when its curves were built.
  bool FErased = false;
  bool FBlocked = false;
  bool FLinesShown = true;
};

/// The cut-up that the generator has found, of the class for its kind. Its line to the plate, if any, is on the sheet.
[[nodiscard]] std::unique_ptr<TSpecialCutupPath> CreateSpecialCutupPath(const TNewSpecialCutup& generator);
/// An empty one of the class with that name, in any letter case. An unknown name gives a borrow-edge cut-up.
[[nodiscard]] std::unique_ptr<TSpecialCutupPath> CreateSpecialCutup(std::string_view class_name, TWyxNestResult* sheet);

}  // namespace sheetnest

/*
 * Creates special cut-ups and keeps the two ends of each, with their curves, in step with the
 * parts that they are bound to. `RewCalcPaths` is the centre: creating and cloning end with it,
 * and the setters that bind a cut-up elsewhere leave its curves as they were until it runs. In an
 * export, `InitPosPath` comes first, then `CheckCurve` or `CheckBorrowCurve` looks for an end on a
 * contour, and `ConnectPaths` splices the curves in. Erasing sets a flag and keeps the ends, which
 * is what lets `Restore` work.
 */
#include "cutups/special_cutup_path.h"

#include "cutups/contour_splice.h"
#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "cutups/cutup_kinds.h"
#include "model/sheets/nest_result.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/drawing/canvas.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr TColor kCutupColor = 0x00FFFF;
constexpr int kCutupPenWidth = 2;

std::unique_ptr<TSpecialCutupPath> NewOfKind(TCrossType kind, TWyxNestResult* sheet) {
  switch (kind) {
    case ctTwoCircle:
      return std::make_unique<TSpecialCutupPath>(sheet);
    case ctPlate:
      return std::make_unique<TOneCircleCutupPath>(sheet);
    case ctTwoCutLine:
      return std::make_unique<TTwoLineCutupPath>(sheet);
    default:
      return std::make_unique<TBorrowEdgePierceCutupPath>(sheet);
  }
}

/// 1 for a move to the right or upwards, else -1.
int SenseOf(TPoint2D offset) { return offset.X > 0 || offset.Y > 0 ? 1 : -1; }

// An end without a contour has nothing to miss and counts as met.
bool MeetsItsContour(const TSpecialShapeParam& position) {
  return !position.FCurve || position.FCurve->GetCompensationPathIfExist().IsOn(position.FPoint);
}

}  // namespace

std::unique_ptr<TSpecialCutupPath> CreateSpecialCutupPath(const TNewSpecialCutup& generator) {
  auto path = NewOfKind(generator.GetCrossType(), &generator.GetNestResult());
  path->FEnds = generator.GetEnds();
  path->FSpecialCutupParam = generator.GetSpecialCutupParam();
  // Reads the ends and the parameters, so both must be set by now.
  path->RewCalcPaths();
  return path;
}

std::unique_ptr<TSpecialCutupPath> CreateSpecialCutup(std::string_view class_name, TWyxNestResult* sheet) {
  for (const TCrossType kind : {ctTwoCircle, ctTwoCutLine, ctPlate}) {
    // The name is virtual, so an empty cut-up of each kind is made and asked for its own.
    if (auto path = NewOfKind(kind, sheet); SameText(path->ClassName(), class_name)) return path;
  }
  return NewOfKind(ctBorrowEdgePierce, sheet);
}

TSpecialCutupPath::TSpecialCutupPath(TWyxNestResult* sheet) : FNestResult(sheet) {}

TSpecialCutupPath::~TSpecialCutupPath() = default;

TWyxNestResult* TSpecialCutupPath::GetNestResult() const { return FNestResult.Get(); }

void TSpecialCutupPath::Erase() {
  FErased = true;
  // The flag is set first, because the lines are shown or hidden by whether the cut-up is cut.
  // `Restore` keeps the same order.
  AddCutupLine();
  UpdateData();
}

void TSpecialCutupPath::Restore() {
  FErased = false;
  AddCutupLine();
  UpdateData();
}

void TSpecialCutupPath::UpdateData() {
  for (auto& [position, shape] : FEnds) {
    position.FIsConnectCurve = false;
    if (!position.FPart) continue;
    // The scope lasts until the part has been told of the change. An end on the plate has no part
    // and is skipped above.
    const auto update = UpdateScope(CuttingNodeOf(*position.FPart.Get()));
    position.FPart->RefBlockGeoChanged();
  }
}

void TSpecialCutupPath::RewCalcPaths() {
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    // A line on the sheet is kept, so that it remains the same shape when it is recalculated;
    // other curves are built anew.
    if (!SheetLineAt(i)) position.FPath.reset();
    position.FCurve = position.FPart ? GetNearestPartCurve(*position.FPart.Get(), position.FPoint) : nullptr;
    position.FIsConnectCurve = false;
  }
  // Needs the contours of both ends, hence after the loop. The manager compares this value later
  // to see whether the cutting order has changed since.
  FCutOrder = CompareCutOrder();
  if (!FBlocked) CalcPath();
  AddCutupLine();
}

bool TSpecialCutupPath::CheckPath(const TWyxInsert* part) const {
  // An end on the plate has a null part, which a null argument would match without the first test.
  return part && (part == GetStartPosPath().FPart.Get() || part == GetEndPosPath().FPart.Get());
}

bool TSpecialCutupPath::CheckPointAt(TPoint2D point, double tol) const {
  return std::ranges::any_of(FEnds, [=](const TCutupEnd& end) {
    // The shape is stored without the shift of its end, so the point is moved back by it instead.
    return end.Shape && end.Shape->GetClosedPointTo(point - end.Position.GetShift()).Distance < tol;
  });
}

// The start's sense counts as it is and the end's is reversed: an offset of (5, 0) gives 1 at the
// start, but -1 at the end. If both are virtual, the start decides.
int TSpecialCutupPath::GetIsVirtual() const {
  if (GetStartPosPath().IsVirtual) return SenseOf(GetStartPosPath().FOffSet);
  return GetEndPosPath().IsVirtual ? -SenseOf(GetEndPosPath().FOffSet) : 0;
}

// The answer is never 0; a tie, or a cut-up without a sheet, gives -1.
int TSpecialCutupPath::CompareCutOrder() const {
  const TSpecialShapeParam& start = GetStartPosPath();
  const TSpecialShapeParam& end = GetEndPosPath();
  if (start.FPart.Get() == end.FPart.Get()) {
    const TWyxCurve* contour = start.FCurve.Get();
    const bool is_shared = contour && contour == end.FCurve.Get();
    // Within one part, the place along a shared contour decides: a start at 0.2 and an end at 0.7
    // give 1, the reverse -1. Ends on different contours give -1.
    return is_shared && contour->ParamOfPoint(end.FPoint) > contour->ParamOfPoint(start.FPoint) ? 1 : -1;
  }
  if (const int imposed = GetIsVirtual(); imposed != 0) return imposed;
  return FNestResult && CompareCutPathOrder(start.FPart.Get(), end.FPart.Get(), *FNestResult.Get()) > 0 ? 1 : -1;
}

void TSpecialCutupPath::DrawPath(TCADCanvas& canvas) const {
  const TScopedValue color(canvas.Color, kCutupColor);
  const TScopedValue width(canvas.Pen.Width, kCutupPenWidth);
  for (const TCutupEnd& end : FEnds) {
    if (end.Position.FPath) canvas.DrawShape(*end.Position.FPath, true);
  }
}

std::unique_ptr<TSpecialCutupPath> TSpecialCutupPath::ClonePath() const {
  auto clone = CreateSpecialCutup(ClassName(), GetNestResult());
  clone->FEnds = FEnds;
  clone->FSpecialCutupParam = FSpecialCutupParam;
  // The copied ends still carry the handles of the source's lines, by which `SetCutupLine` finds
  // the cut-up that a line belongs to.
  for (TCutupEnd& end : clone->FEnds) end.Position.FPathHandle = TSpecialShapeParam().FPathHandle;
  clone->RewCalcPaths();
  return clone;
}

void TSpecialCutupPath::SetNestResult(TWyxNestResult* sheet) {
  FNestResult = sheet;
  for (int i = 0; i < 2; ++i) {
    // Only lets go of the line and does not erase it, since a clone may share it with its source.
    if (SheetLineAt(i)) FEnds[i].Position.FPath.reset();
  }
}

void TSpecialCutupPath::SetNestPart(TWyxInsert* part, bool is_start) { FEnds[is_start ? 0 : 1].Position.FPart = part; }

void TSpecialCutupPath::setPathCurve(std::shared_ptr<TWyxCurve> curve, bool is_start) {
  const auto former = std::exchange(FEnds[is_start ? 0 : 1].Position.FPath, curve);
  // Handing in the curve that is already there must not erase it.
  if (former && former != curve) former->Erase();
}

void TSpecialCutupPath::InitPosPath() {
  for (TCutupEnd& end : FEnds) {
    end.Position.FIsConnectCurve = false;
    end.Position.FIsCuted = false;
  }
}

// For a borrow-edge cut-up this is more than a question: it uses up the end that it finds. The
// other kinds are marked only when they are joined.
bool TSpecialCutupPath::CheckCurve(const TWyxCurve& curve) {
  if (FSpecialCutupParam.LineType == ltBorrowEdgePierce) return CheckBorrowCurve(curve) != nullptr;
  return TakesCutups(curve) && std::ranges::any_of(FEnds, [&curve](const TCutupEnd& end) {
           return !end.Position.FIsConnectCurve && curve.IsOn(end.Position.FPoint);
         });
}

const TSpecialShapeParam* TSpecialCutupPath::CheckBorrowCurve(const TWyxCurve& curve) {
  if (!TakesCutups(curve) || curve.GetIsCutOff() || curve.GetIsRemnantOrCutup()) return nullptr;
  for (auto& [position, shape] : FEnds) {
    if (position.FIsCuted || !curve.IsOn(position.FPoint)) continue;
    // Marks the end as used, so asking again with the same curve gives the other end, if that lies
    // on it too, or null.
    position.FIsCuted = true;
    return &position;
  }
  return nullptr;
}

TWyxCurveList TSpecialCutupPath::ConnectPaths(const TWyxCurve& contour) { return {ConnectPath(contour)}; }

std::shared_ptr<TWyxCurve> TSpecialCutupPath::ConnectPath(const TWyxCurve& contour) {
  // Works on a copy; the contour of the part stays as it is.
  auto result = CloneOf(contour.GetCompensationPathIfExist());
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    // Lines are left out, being shapes of the sheet and not detours of a contour.
    const bool has_detour = position.FPath && !As<TWyxLine>(position.FPath) && position.FPath->IsOn(position.FPoint);
    if (!has_detour || position.FIsConnectCurve) continue;
    // The second end is tested on the result, which already has the first detour. Neither is
    // joined while the opposite end is off its own contour, so that no half of a cut-up is cut.
    if (!result->IsOn(position.FPoint) || !MeetsItsContour(FEnds[1 - i].Position)) continue;
    result = SpliceDetour(*result, position.FPoint, *position.FPath);
    // Keeps the end from being joined into another contour until `InitPosPath` begins the next
    // export.
    position.FIsConnectCurve = true;
  }
  return result;
}

}  // namespace sheetnest

/*
 * Builds the strokes of straight and borrow-edge cut-ups and splices them into the contours they
 * touch. CalcPath gives each end of a two-line cut-up a stroke of its own; ConnectPaths instead
 * takes a contour and answers the pieces to cut, in cutting order. For that the contour is either
 * broken at the contact point, with the cut-up between its halves, or entered whole by a way in.
 * The ends' shapes lie where they were picked, so they are shifted to the part before use.
 */
#include "cutups/contour_splice.h"
#include "cutups/cutup_contour.h"
#include "cutups/cutup_kinds.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// A piece of a cut-up that begins in a kerf, unless it is told otherwise.
template <class Curve>
std::shared_ptr<TWyxCurve> AsCutup(std::shared_ptr<Curve> piece, const TWyxCurve& contour) {
  MarkAsCutup(*piece, contour);
  piece->SetFastPierce(true);
  return piece;
}

std::shared_ptr<TWyxCurve> CutupLine(const TLine2D& line, const TWyxCurve& contour) {
  return AsCutup(New<TWyxLine>(line), contour);
}

/// The way in, then the whole contour.
TWyxCurveList EnteredBy(std::shared_ptr<TWyxCurve> way_in, const TWyxCurve& contour) {
  // The way in must end where the contour's path starts, because the run is then begun in the kerf
  // that it left.
  auto run = FromPathStart(contour);
  BeginInKerf(*run);
  return {std::move(way_in), std::move(run)};
}

/// The contour, begun at the contact point where the way in ends, wherever it is set to begin (a kerfed one that is set
/// to begin at a corner begins at the mitre, beside the contact point). An open contour keeps its beginning, which the
/// export only takes beside the contact point.
std::shared_ptr<TWyxCurve> BegunAt(const TWyxCurve& contour, TPoint2D contact) {
  auto begun = CloneOf(contour);
  if (begun->GetIsClosed() && !begun->GetPathStart().Equals(contact)) begun->SetStartPos(contact);
  return begun;
}

/// The pierce in the circle, the way in from there, then the whole contour.
TWyxCurveList GetStartPtCutupPath(const TWyxCurve& contour, const std::shared_ptr<TWyxCurve>& circle,
                                  const TLine2D& way_in) {
  // The circle is cut first and has no kerf to begin in, so it loses the fast pierce that AsCutup
  // gave it.
  circle->SetFastPierce(false);
  TWyxCurveList pieces = EnteredBy(CutupLine(way_in, contour), contour);
  pieces.insert(pieces.begin(), circle);
  return pieces;
}

}  // namespace

bool TTwoLineCutupPath::IsOneLineToPlate() const {
  return FSpecialCutupParam.LineType == ltOneCutLine && !IsBetweenParts(FEnds);
}

// Both points are taken where the end was picked and then moved together. With a shift of (100,0),
// a shape from (10,0) to (10,5) gives the line (110,0) to (110,5). A single line to the plate runs
// to the other end's point instead of the shape's own end.
TLine2D TTwoLineCutupPath::CutLineAt(int end) const {
  const auto& [position, shape] = FEnds[end];
  const TPoint2D tip = IsOneLineToPlate() ? FEnds[1 - end].Position.GetVirtualPoint() : shape->GetEndPoint();
  return {shape->GetStartPoint() + position.GetShift(), tip + position.GetShift()};
}

std::shared_ptr<TWyxCurve> TTwoLineCutupPath::OutAndBackAt(int end) const {
  const TLine2D out = CutLineAt(end);
  const auto lead = CreateLeadArc(FEnds[end], FEnds[1 - end].Position.FPoint, FSpecialCutupParam.FLightLength);
  const TLine2D back{out.EndPoint, lead ? lead->StartPoint() : out.StartPoint};
  TLABPolyline path{out, back};
  // The arc closes the stroke at the contact point; without it the way back already ends there.
  if (lead) path.emplace_back(*lead, back.EndPoint, out.StartPoint);
  const auto curve = New<TWyxLwPolyline>(path);
  // Parameter 1 is the start of the second segment, the way back. The micro-connection covers its
  // whole length, so that the line just cut is not cut again.
  curve->AddMicroConnect(1, back.Length());
  curve->SetIsSpecialCutup(true);
  if (const auto& contour = FEnds[end].Position.FCurve) curve->SetChannelPort(contour->GetChannelPort());
  return curve;
}

void TTwoLineCutupPath::CalcPath() {
  if (!FEnds[0].Shape || !FEnds[1].Shape) return;
  for (int i = 0; i < 2; ++i) {
    if (CheckBindPart(FEnds[i].Position)) {
      FEnds[i].Position.FPath = OutAndBackAt(i);
    } else {
      // A plate end has no contour to return to, so its line is drawn once, from the shape's end
      // to its start.
      SetLineAt(i, {FEnds[i].Shape->GetEndPoint(), FEnds[i].Shape->GetStartPoint()});
    }
  }
}

TWyxCurveList TTwoLineCutupPath::ConnectPaths(const TWyxCurve& contour) {
  // A length of 0 or the type `ltArc` leaves the work to the base class.
  return FSpecialCutupParam.SplitsContour() ? CalcConnectPaths(contour) : TSpecialCutupPath::ConnectPaths(contour);
}

TWyxCurveList TTwoLineCutupPath::CalcConnectPaths(const TWyxCurve& contour) {
  TWyxCurveList pieces{CloneOf(contour.GetCompensationPathIfExist())};
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    // An end that a contour has taken is passed over, so that it is not spliced in twice.
    if (!FEnds[i].Shape || !position.FPart || position.FIsConnectCurve) continue;
    const auto met = std::ranges::find_if(
        pieces, [&position](const auto& piece) { return !piece->IsSpecialCutup() && piece->IsOn(position.FPoint); });
    if (met == pieces.end()) continue;
    // The split has to be made before the erase, which lets go of the piece it reads. Its parts
    // take the same place in the list: one contour becomes before, line, after, and if the second
    // end lies on the last piece, that one is replaced by three in turn.
    const TWyxCurveList split = SplitCurveAtPos(**met, i);
    pieces.insert(pieces.erase(met), split.begin(), split.end());
    position.FIsConnectCurve = true;
  }
  return pieces;
}

TWyxCurveList TTwoLineCutupPath::SplitCurveAtPos(const TWyxCurve& contour, int end) const {
  const TLine2D line = CutLineAt(end);
  const double overcut = FSpecialCutupParam.CutupLength;
  auto [before, after] = BreakContour(contour, FEnds[end].Position.FPoint, overcut);
  // The contour begins at the contact point, so the line is cut towards it, with an ordinary
  // pierce at its far end, and the contour follows unbroken.
  if (!before) {
    const auto way_in = CutupLine(line.Reversed(), contour);
    way_in->SetFastPierce(false);
    if (IsOneLineToPlate()) way_in->SetCutOffType(kStartsOnEdge);
    return EnteredBy(way_in, contour);
  }
  if (overcut > 0 && before->GetEndPoint().Equals(line.StartPoint)) {
    // The contour has no room for the over-cut, which goes along the line instead.
    const TPoint2D stop = line.StartPoint + line.Vector().Normal() * std::min(overcut, line.Length() / 2);
    before = ConnectCurveWith(*before, *New<TWyxLine>(line.StartPoint, stop));
    // The piece now ends on the line and no longer at the contact point, so it keeps no lead-out.
    before->SetLeadOut({});
  }
  const auto way_out = CutupLine(line, contour);
  if (IsOneLineToPlate()) way_out->SetCutOffType(kEndsOnEdge);
  TWyxCurveList pieces{before, way_out, after};
  // CalcConnectPaths dereferences each piece when it looks for the next contact, so no null may
  // remain.
  std::erase(pieces, nullptr);
  return pieces;
}

TWyxCurveList TBorrowEdgePierceCutupPath::ConnectPaths(const TWyxCurve& contour) {
  const TWyxCurve& cut = contour.GetCompensationPathIfExist();
  // The start is tried first; a contour that passes through neither contact point comes back as a
  // plain copy.
  const TSpecialShapeParam& position = cut.IsOn(GetStartPosPath().FPoint) ? GetStartPosPath() : GetEndPosPath();
  if (!cut.IsOn(position.FPoint)) return {CloneOf(cut)};
  if (!IsBetweenParts(FEnds)) return GeneratePlateCutupPath(cut);
  return position.FIsAfterOrder ? GenerateAfterPartCutupPath(cut, position)
                                : GenerateBeforePartCutupPath(cut, position);
}

TWyxCurveList TBorrowEdgePierceCutupPath::GenerateAfterPartCutupPath(const TWyxCurve& contour,
                                                                     const TSpecialShapeParam& position) {
  const auto begun = BegunAt(contour, position.FPoint);
  // Aimed at the path's start and not at the contact point, as the two can differ on an open
  // contour. The fast pierce stays, because the line begins at the centre of the pierce circle.
  return EnteredBy(CutupLine({position.FSplitPoint, begun->GetPathStart()}, contour), *begun);
}

TWyxCurveList TBorrowEdgePierceCutupPath::GeneratePlateCutupPath(const TWyxCurve& contour) const {
  // One end with a shape is enough; the start's is preferred.
  const auto& [position, shape] = FEnds[FEnds[0].Shape ? 0 : 1];
  if (!shape) return {CloneOf(contour)};
  const auto way_in = AsCutup(CloneOf(*shape), contour);
  way_in->TranslateBy(position.GetShift());
  way_in->SetCutOffType(kStartsOnEdge);
  return EnteredBy(way_in, *BegunAt(contour, position.FPoint));
}

TWyxCurveList TBorrowEdgePierceCutupPath::GenerateBeforePartCutupPath(const TWyxCurve& contour,
                                                                      const TSpecialShapeParam& position) const {
  const double radius = FSpecialCutupParam.CircleRadius;
  if (!(radius > 0)) return {CloneOf(contour)};
  // Stops on the near rim of the circle, where the circle also begins, so that the two join. With
  // the contact at (0,0), the centre at (10,0) and a radius of 1, both meet at (9,0).
  const TLine2D out{position.FPoint, position.FSplitPoint - (position.FSplitPoint - position.FPoint).Normal() * radius};
  const auto circle = AsCutup(New<TWyxCircle>(position.FSplitPoint, radius), contour);
  circle->SetStartPos(out.EndPoint);
  const auto [before, after] = BreakContour(contour, position.FPoint, FSpecialCutupParam.CutupLength);
  if (!before && !contour.GetFastPierce()) return GetStartPtCutupPath(contour, circle, out.Reversed());
  // A contour with a fast pierce of its own is cut first, and the line and the circle follow it.
  if (!before) return {after, CutupLine(out, contour), circle};
  // The rest of the contour is taken up again in the kerf of the line out: cutting the line back as well would cut
  // that stretch twice.
  TWyxCurveList pieces{before, CutupLine(out, contour), circle, after};
  std::erase(pieces, nullptr);
  return pieces;
}

}  // namespace sheetnest

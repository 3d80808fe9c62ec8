/*
 * Turns the shapes that parts export into the curves that are cut once their cut-ups are joined
 * in. `ConnectShapes` gathers the cut-ups bound to the given parts, drops those that are not cut,
 * and passes the rest with the shapes to `CheckAndConnect`, where each curve gets a joiner of its
 * own. The ends of the cut-ups carry state from one curve to the next, so their flags are cleared
 * once, before the first curve. Path-edit mode goes another way: `WithPathEditLines` matches lines
 * by their midpoints and splices nothing.
 */
#include <map>
#include <set>

#include "cutups/contour_splice.h"
#include "cutups/cutup_contour.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/part_group_node.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

/// Positions are told apart to this length.
constexpr double kPositionStep = 0.001;

using TPointKey = std::pair<double, double>;

// Rounds to whole steps, so that nearly equal points get equal keys for the sets: 1.0004 and
// 0.9996 both give 1000.
TPointKey GetIntPoint(TPoint2D point) {
  return {std::nearbyint(point.X / kPositionStep), std::nearbyint(point.Y / kPositionStep)};
}

// The midpoint does not depend on the direction, so a line and its reverse have the same key.
TPointKey KeyOfLine(const TWyxShape& line) { return GetIntPoint(MidPoint(line.GetStartPoint(), line.GetEndPoint())); }

bool IsBorrowEdge(const TSpecialCutupPath& path) { return path.GetSpecialCutupParam().LineType == ltBorrowEdgePierce; }

/// Tells whether the sheet is cut in the way that a borrow-edge cut-up counts on.
class TBorrowEdgeCheck {
 public:
  explicit TBorrowEdgeCheck(const TWyxNestResult& sheet) : FSheet(&sheet) {}

  [[nodiscard]] bool Holds(const TSpecialCutupPath& path) {
    const TSpecialShapeParam& start = path.GetStartPosPath();
    const TSpecialShapeParam& end = path.GetEndPosPath();
    // With one part only there is no order to compare, and its contour must be one that can be
    // begun at the contact. Without any part the answer is false.
    if (!start.FPart || !end.FPart) return (start.FPart || end.FPart) && IsMet(start.FPart ? start : end, true);
    const int order = CompareCutPathOrder(start.FPart.Get(), end.FPart.Get(), *FSheet);
    // A positive order means that the start's part is cut first. If the start is the end that
    // comes after, the end's part must therefore come first, which is a negative order. An order
    // of 0 satisfies neither case.
    return (start.FIsAfterOrder ? order < 0 : order > 0) && IsMet(start, start.FIsAfterOrder) &&
           IsMet(end, end.FIsAfterOrder);
  }

 private:
  struct TContours {
    std::vector<const TWyxCurve*> Curves;
    TRTree<int> Index;
  };

  /// Whether a cut passes the contact point and, with `at_start`, can begin there.
  [[nodiscard]] bool IsMet(const TSpecialShapeParam& position, bool at_start) {
    const TContours& contours = ContoursOf(*position.FPart.Get());
    std::vector<int> near = contours.Index.Search(TRect2D::AtPoint(position.FPoint), kPositionStep);
    // Indices were given in cutting order, so sorting makes the contour that is cut first decide.
    // Once one passes the point, no later contour is tried, even if this one cannot begin there.
    std::ranges::sort(near);
    for (const int index : near) {
      const TWyxCurve& contour = *contours.Curves[index];
      if (!contour.GetCompensationPathIfExist().IsOn(position.FPoint, kPositionStep)) continue;
      return !at_start || CanBeginAt(contour, position.FPoint, kPositionStep);
    }
    return false;
  }

  [[nodiscard]] const TContours& ContoursOf(const TWyxInsert& part) {
    auto* group = As<TGsPartGroupNode>(CuttingNodeOf(part));
    // The address of the shapes is the key, so parts that are cut as one group share one entry.
    // Entries are not refreshed, which is why a check must not outlive a change of the shapes.
    const TWyxShapes& shapes = group ? group->GetConstPath() : part.GetShapes();
    const auto [entry, is_new] = FContours.try_emplace(&shapes);
    TContours& contours = entry->second;
    if (!is_new) return contours;
    for (const TWyxShape* shape : shapes.LiveInCutOrder()) {
      const auto* curve = As<TWyxCurve>(shape);
      if (!curve || !TakesCutups(*curve)) continue;
      // The size before `push_back` is the place that the curve is about to get. Skipped shapes
      // take no number, so index and list stay in step.
      contours.Index.Insert(static_cast<int>(contours.Curves.size()),
                            curve->GetCompensationPathIfExist().GetBoundBox());
      contours.Curves.push_back(curve);
    }
    return contours;
  }

  const TWyxNestResult* FSheet;
  std::unordered_map<const TWyxShapes*, TContours> FContours;
};

/// Joins cut-ups into one contour.
class TContourJoiner {
 public:
  explicit TContourJoiner(TWyxCurve& contour) : FPieces{Share(contour.GetCompensationPathIfExist())} {}

  [[nodiscard]] bool HasJoined() const { return FHasJoined; }
  [[nodiscard]] const TWyxCurveList& Pieces() const { return FPieces; }

  // Swaps the piece that the cut-up meets for the curves that result. Later cut-ups are tested
  // against these, so several can be joined into one contour.
  void TryAddCutupPath(TSpecialCutupPath& path) {
    const auto met = std::ranges::find_if(FPieces, [&](const auto& piece) { return CheckCurve(*piece, path); });
    if (met == FPieces.end()) return;
    // This must come before the erase below, which would leave `met` without its piece.
    const TWyxCurveList connected = path.ConnectPaths(**met);
    FPieces.insert(FPieces.erase(met), connected.begin(), connected.end());
    FHasJoined = true;
  }

 private:
  /// Of the straight cut-ups and the pierce circles at one place, only the first is cut.
  [[nodiscard]] bool CheckCurve(const TWyxCurve& curve, TSpecialCutupPath& path) {
    // `CheckBorrowCurve` uses up the end that it answers, even if the place turns out to be taken.
    // Only the end that is cut first competes for a place.
    if (IsBorrowEdge(path)) {
      const TSpecialShapeParam* position = path.CheckBorrowCurve(curve);
      return position && (position->FIsAfterOrder || IsFirstAt(position->FSplitPoint));
    }
    // The place is claimed last, and only by a cut-up that meets the curve; otherwise one that is
    // not joined here could shut out another. The middle of both contacts is the same whichever
    // end is the start. Arcs claim no place.
    return path.CheckCurve(curve) && (path.GetSpecialCutupParam().LineType == ltArc ||
                                      IsFirstAt(MidPoint(path.GetStartPosPath().FPoint, path.GetEndPosPath().FPoint)));
  }

  [[nodiscard]] bool IsFirstAt(TPoint2D point) { return FSplitPoints.insert(GetIntPoint(point)).second; }

  TWyxCurveList FPieces;
  std::set<TPointKey> FSplitPoints;
  bool FHasJoined = false;
};

/// The curves that are cut in the place of one; none when no cut-up meets it.
TWyxCurveList WithCutups(TWyxCurve& curve, const TSpecialCutupPaths& paths, const TRTree<int>& contacts) {
  // Each cut-up has two entries. The one that came last is joined first.
  std::set<int, std::greater<>> near;
  for (const int contact : contacts.Search(curve.GetCompensationPathIfExist().GetBoundBox(), kPositionStep)) {
    // Entries are numbered in pairs: 4 and 5 both belong to cut-up 2. The set keeps a cut-up with
    // both ends near the curve from being joined twice.
    near.insert(contact / 2);
  }
  TContourJoiner joiner(curve);
  for (const int index : near) joiner.TryAddCutupPath(*paths[index]);
  if (!joiner.HasJoined()) return {};
  TWyxCurveList pieces = curve.CompensationPockets();
  pieces.insert(pieces.end(), joiner.Pieces().begin(), joiner.Pieces().end());
  return pieces;
}

TWyxShapes CheckAndConnect(const TWyxShapes& shapes, const TSpecialCutupPaths& paths) {
  TRTree<int> contacts;
  for (TSpecialCutupPath* path : paths) {
    // Clears what the last export noted on the ends; ends still marked as used would be passed
    // over.
    path->InitPosPath();
    for (const TCutupEnd& end : path->GetEnds())
      contacts.Insert(contacts.Count(), TRect2D::AtPoint(end.Position.FPoint));
  }
  TWyxShapes connected;
  for (const auto& shape : shapes) {
    auto* curve = As<TWyxCurve>(shape);
    const TWyxCurveList pieces = curve ? WithCutups(*curve, paths, contacts) : TWyxCurveList();
    // No pieces means that no cut-up was joined, and the shape itself is kept. New pieces need the
    // document of the shape that they replace.
    if (pieces.empty()) connected.Hold(shape);
    for (const auto& piece : pieces) {
      piece->SetDocument(shape->GetDocument());
      connected.Hold(piece);
    }
  }
  return connected;
}

}  // namespace

bool TSpecialCutupPath::IsCut() const {
  return IsInForce() && (!IsBorrowEdge(*this) || (FNestResult && TBorrowEdgeCheck(*FNestResult.Get()).Holds(*this)));
}

TWyxShapes TSpecialCutupManager::ConnectShapes(const TWyxShapes& shapes, std::span<const TWyxInsert* const> parts) {
  // The map drops the second mention of a cut-up between two of the given parts and keeps the
  // order of the list, on which the order of joining rests.
  std::map<int, TSpecialCutupPath*> bound;
  for (const TWyxInsert* part : parts) {
    const auto found = FPathDic.find(part);
    if (found == FPathDic.end()) continue;
    for (const int index : found->second) {
      // The dictionary also keeps parts that a cut-up was bound to earlier, so its present ends
      // are asked.
      if (FCutupPathList[index]->CheckPath(part)) bound.emplace(index, FCutupPathList[index].get());
    }
  }
  // One check serves all the cut-ups, so that the contours of a part are indexed once.
  TBorrowEdgeCheck borrow_edge(*FParent);
  TSpecialCutupPaths paths;
  for (const auto& [index, path] : bound) {
    if (path->IsInForce() && (!IsBorrowEdge(*path) || borrow_edge.Holds(*path))) paths.push_back(path);
  }
  TWyxShapes in_order;
  shapes.ExportPathTo(in_order);
  return paths.empty() ? std::move(in_order) : CheckAndConnect(in_order, paths);
}

TWyxShapes TSpecialCutupManager::ConnectShapes(const TWyxShapes& shapes, const TWyxInsert& part) {
  return ConnectShapes(shapes, std::array{&part});
}

TWyxShapes TSpecialCutupManager::WithPathEditLines(const TWyxShapes& path) const {
  TWyxShapeList lines;
  for (const auto& cutup : FCutupPathList) std::ranges::move(cutup->GetPathEditLines(), back_inserter(lines));
  // Holds the keys of the lines that the result still lacks.
  std::set<TPointKey> missing;
  for (const auto& line : lines) missing.insert(KeyOfLine(*line));

  // A path that was generated or edited has its own copies of the lines, where they were at that time.
  TWyxShapes in_order;
  TWyxShapes result;
  path.ExportPathTo(in_order);
  for (const auto& shape : in_order) {
    const auto* curve = As<TWyxCurve>(shape);
    const bool is_special = curve && curve->IsSpecialCutup();
    // The erase both tests and ticks off. Of two copies of a line in the same place, the first
    // finds its key and is held; the second finds nothing and is dropped if it is marked as a
    // special cut-up. A cut-up line without that mark stays, but uses up the key as well.
    const bool is_wanted = (is_special || shape->GetIsCutupLine()) && missing.erase(KeyOfLine(*shape)) > 0;
    if (is_wanted || !is_special) result.Hold(shape);
  }
  for (const auto& line : lines) {
    // Adds the lines that the path did not have. Erasing again here keeps two lines with one key
    // from both being added.
    if (missing.erase(KeyOfLine(*line)) > 0) result.Hold(line);
  }
  return result;
}

}  // namespace sheetnest

#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <random>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "cutups/cutoff_line.h"
#include "cutups/cutoff_region.h"
#include "cutups/remnant_plate.h"
#include "cutups/special_cutup_manager.h"
#include "model/groups/cutup_relation_copy.h"
#include "model/groups/parts_group.h"
#include "model/groups/relation_copy.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/cut_strokes.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

/// How finely the cut strokes are sampled for GEOS.
constexpr double kSampling = 0.005;
/// Straight strokes are sampled exactly at any step, and arcs to well under `kAlong` at this one.
constexpr double kCoarseSampling = 0.05;
/// A stretch that runs this close along another is cut twice.
constexpr double kAlong = 2e-4;
/// What two strokes that only cross or touch share within `kAlong`, in millimetres, at most.
constexpr double kCrossingSlack = 0.1;
/// Strokes that come this close meet, when the faces between them are found.
constexpr double kGrid = 1e-5;
// A placement and the face of the cuts around it may differ by this much area, in square millimetres.
constexpr double kFaceSlack = 0.01;
/// Room kept free around a part that is moved, turned or placed, for the cut-ups of its neighbours.
constexpr double kRoom = 20;
/// Parts stay left of the cut-off line.
constexpr TRect2D kPartsArea{0, 0, 840, 500};
/// Loose lines lie off the millimetre grid on which parts and cut-ups lie, so that none runs along another's edge.
constexpr double kOffGrid = 0.37;

/// Why an action was refused, and what it would have cut.
struct TRefusal {
  std::string Why;
  /// The action would have cut these strokes a second time: each must be cut already.
  TLABPolylineList CutAlready;
  /// Whether the stated reason holds where no strokes tell it.
  bool Holds = true;
};

using TOutcome = std::optional<TRefusal>;

/// A sheet such as a user prepares for cutting: parts joined by special cut-ups of every line type, a group cut along
/// shared edges, a saved group cut as a whole, a cut-off line and a remnant with its label. It is edited at random in
/// both modes, and saved and reopened at random, by every public operation that changes a sheet:
///
/// - the sheet: its amount (both setters), placing a part or a touching row of parts joined into a group or added
///   with its node by `AddCoedgeParts`, the switches of mode, clearing its cut-up, split and remnant lines, reordering
///   its cutting order, and the common-edge path of the path-edit node;
/// - its shapes: erasing, restoring (a host that restores whatever erased shape it finds, clones left behind by
///   path-edit mode included), removing, adding a loose line;
/// - placements: moving, turning, reversing;
/// - special cut-ups: adding one of each line type between parts or to the plate, erasing and restoring one by the
///   manager or by itself, `EraseAll` either way, `EraseCutupPath`, `ChangePath`, `RewCalcPaths`, `Clear`;
/// - the path-edit node: `AddCutups` at either end, `RemoveCutup`, `RemoveCutupByPri`, `ClearCutups`;
/// - the cut-off: erasing and restoring its region, `DeleteCutoffRegion`, `ClearRegion`, `AddCutupLines`;
/// - remnants: a new region, relabelling, dropping the label, erasing and restoring a region, `EraseShapes`;
/// - groups: joining, a group node's `ReverseDir`, `CalcPath`, `RefreshCutupPaths` and a move with `TranslatePaths`,
///   and copies of some members given their relations, nodes, paths and cut-ups by `MaintainOriCoedgeRelation` and
///   `CopySpecialCutup`; the co-edge recorder's `AddRelation` and `RemoveRelation`; erasing and restoring the saved
///   group.
///
/// Left out, with why:
/// - `SetEditMode` of the sheet or document, and a sheet's own `NestToPathEditMode` and `PathEditToNestMode`: the first
///   sets the mark alone, the others leave the document's mark behind; the document's switch runs them on each sheet.
/// - The path-edit node's `AddSpecialCutupPath`, `SetFitPrecisionPaths` and `Retire`, the memento's `AddCutup`,
///   `AddTwinOf`, `RemoveCutup` and `ClearCutups`, the manager's `SetInPathEdit`, `SetPathDic`, `SetCutupLine`,
///   `ShapeChanged`, `ShapeCameOrWent` and `FollowCutOrder`, and a cut-up's `SetNestResult`, `SetNestPart`,
///   `TransformPos`, `setPathCurve` and `SetCutupLine`: the library's own calls, made by the steps above as they
///   switch, add, load or copy.
/// - The sheet's `Erase`, `Restore` and `EraseKeepingPlate`, `SetCutoffLineManager`, `LoadNestMemenFromXml` and
///   `Reset`: they take or give the whole sheet, which the checks compare live and reopened, not in part.
/// - The co-edge recorder's `Clear`, `RemovePart`, `AddOrReplace` and `AddSinglePart`: the nest engine's bookkeeping as
///   it places parts, which no editing of a placed sheet does.
/// - `SetPath`, `SetMostfluPath` and `SetNestPartsGroup` of a group node, and the saved groups' `AddNestParts` and
///   `CopyPaths`: they give a path that the caller vouches for, as the set-up does for the saved group.
/// - Of a placement: `TransformNestedParts`, which `TransformBy` runs, and `SetPlate`, `SetPartEditMode`, `PlaceParts`,
///   `ReturnParts`, `CopyPathOrderFrom`, `AssignedExtraShapes` and the engine calls, which the sheet and the mode
///   switch make; `SetGapDist` and `SetRefBlock`, which change the part's drawing rather than the sheet.
/// - Of the cutting order: `Add` and `Remove`, which only the sheet and the nodes use, and `MoveAfter`, which reorders
///   as `MoveFirst` and `MoveLast` do.
/// - A cut-off's `AddCutoffRegion`, `AddCutoffLine`, `InsertCutoffLine` and `AddCutupShape`, and a remnant's
///   `AddRemnantLine` and `InitBoundShape`: how a cut-off or a remnant is built, as the set-up and "add a remnant" do.
/// - `CopyCoedgeRelations`, `CopyGroupPaths` and `TCopySpecialCutupRelation::CopySpecialCutupWithNspf`: the first two
///   are the parts of `MaintainOriCoedgeRelation`, the last copies a whole sheet onto another.
/// - Technology: kerf, leads and joints change what a part's face is, which the face check compares with its material.
/// - A run of the nest engine, which fills sheets rather than edits one; the whole-job runs drive it.
/// - What changes no cut: names, tags, the lock, utilization, sorting data, selection.
class TSavedEditor {
 public:
  explicit TSavedEditor(unsigned seed) : FRandom(seed) {
    TWyxNestResult& sheet = AddSheet(*FDocument, 1000, 500, 4);
    TWyxNestPart& bar = AddRectPart(*FDocument, 100, 50, 40);
    const auto at = [&](double x, double y) { return sheet.PlacePart(bar, 0, {x, y}); };
    const TNestedPartList row{at(20, 30), at(160, 30), at(300, 30), at(440, 30), at(580, 30)};
    // Between neighbours, then from each but the last to the plate.
    const std::pair<TLineType, TLine2D> cutups[] = {
        {ltArc, {{120, 55}, {160, 55}}},
        {ltTwoCutLine, {{260, 55}, {300, 55}}},
        {ltOneCutLine, {{400, 55}, {440, 55}}},
        {ltBorrowEdgePierce, {{540, 55}, {580, 55}}},
        {ltArc, {{20, 55}, {0, 55}}},
        {ltTwoCutLine, {{210, 30}, {210, 0}}},
        {ltBorrowEdgePierce, {{350, 30}, {350, 0}}},
        {ltOneCutLine, {{490, 30}, {490, 0}}},
    };
    for (std::size_t i = 0; i < std::size(cutups); ++i) {
      const auto& [kind, line] = cutups[i];
      const bool to_plate = i >= row.size() - 1;
      TWyxNestedPart& first = *row[to_plate ? i - (row.size() - 1) : i];
      if (!AddCutup(sheet, {.LineType = kind}, line, &first, to_plate ? nullptr : row[i + 1].get())) {
        throw std::logic_error(fmt::format("Cut-up {} of the sample sheet is refused.", i));
      }
    }
    JoinIntoGroup({at(20, 200), at(120, 200)});
    TGsPartGroupNode& whole = JoinIntoGroup({at(300, 200), at(400, 200)});
    SaveAsWholeGroup(whole, {New<TWyxLine>(TPoint2D{400, 200}, TPoint2D{400, 250}), MakeRect({300, 200, 500, 250})});
    AddCutoffLine(sheet);
    AddLabelledRemnant(sheet, 900, "R", {950, 250});
  }

  [[nodiscard]] TCADNestDocument& Document() const { return *FDocument; }
  /// The edits so far.
  [[nodiscard]] const std::string& History() const { return FHistory; }

  /// The same editor, with the same history since its document was last reopened, or since it was made.
  [[nodiscard]] std::unique_ptr<TSavedEditor> Replay(unsigned seed) const {
    auto replay = std::make_unique<TSavedEditor>(seed);
    if (FReopened) {
      replay->FDocument = JobFromXml(FReopened->Xml);
      replay->FRandom = FReopened->Random;
    }
    for (int step = 0; step < FStepsSince; ++step) (void)replay->Step();
    return replay;
  }

  /// One edit; a refused one says why.
  [[nodiscard]] TOutcome Step() {
    ++FStepsSince;
    TWyxNestResult& sheet = *FDocument->GetNestResults().Live<TWyxNestResult>().front();
    TWyxNestedPart* placement = Pick(Placements(sheet));
    TWyxCurve* line = Pick(sheet.GetShapes().Live<TWyxCurve>());
    TSpecialCutupManager& cutups = sheet.GetSpecialCutupManager();
    TSpecialCutupPath* cutup = Pick(cutups.GetAllPathsWithErased());
    TGsPartGroupInPathEditNode* edit_node = TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode());
    TGsPartGroupNode* group = Pick(GroupNodes(sheet));
    TRemnantPlateManager& remnants = sheet.GetRemnantPlateManager();
    TRemnantPlateBound* remnant =
        remnants.GetCount() > 0 ? &remnants.GetRemnantPlateBound(static_cast<int>(FRandom() % remnants.GetCount()))
                                : nullptr;
    TCutoffLineManager& cutoffs = sheet.GetCutoffEntityManager();
    TCutoffRegion* region = Pick(cutoffs.GetCutoffRegion());
    const TPoint2D place = RandomPlace();
    const bool in_nest_mode = FDocument->GetEditMode() == emNest;
    const auto done = [](auto&& edit) {
      return [edit] {
        edit();
        return TOutcome();
      };
    };
    const std::vector<std::tuple<int, std::string, std::function<TOutcome()>>> edits{
        // The shapes.
        {9, "erase", done([&] {
           if (!placement) return;
           Note(Name(*placement));
           placement->Erase();
         })},
        {9, "restore", [&] { return RestoreOne(sheet); }},
        {2, "restore all", [&] { return RestoreAll(sheet); }},
        {3, "remove", done([&] {
           if (!placement) return;
           Note(Name(*placement));
           sheet.GetShapes().Remove(*placement);
         })},
        {4, "erase a line", done([&] {
           if (!line) return;
           Note(Name(*line));
           line->Erase();
         })},
        {3, "add a loose line", done([&] { AddLoose(sheet, edit_node); })},
        // Placements.
        {8, "move", done([&] { MoveTo(sheet, placement, place); })},
        {5, "turn", done([&] { Turn(sheet, placement); })},
        {2, "reverse", done([&] { placement ? placement->ReverseDir() : void(); })},
        {3, "place", done([&] { Place(sheet, place); })},
        // The sheet.
        {2, "set the amount", done([&] { sheet.SetAmount(1 + static_cast<int>(FRandom() % 4)); })},
        {1, "set the amount arbitrarily",
         done([&] { sheet.SetAmountArbitrarily(1 + static_cast<int>(FRandom() % 4)); })},
        {2, "reorder", done([&] { Reorder(sheet); })},
        {1, "clear the cut-up lines", done([&] { (void)sheet.ClearCutUpLines(); })},
        {1, "clear the split lines", done([&] { (void)sheet.ClearSplitLines(); })},
        {1, "clear the remnant lines", done([&] { (void)sheet.ClearRemnant(); })},
        {1, "generate the common-edge path",
         [&] {
           if (!edit_node || sheet.GeneratePathByPathEdit(*edit_node)) return TOutcome();
           return TOutcome(TRefusal{"no path generator", {}});
         }},
        // Special cut-ups.
        {6, "add a cut-up", [&] { return AddRandomCutup(sheet); }},
        {4, "erase or restore a cut-up", done([&] {
           if (!cutup) return;
           Note(fmt::format("{} {}", cutup->IsErased() ? "restore" : "erase", cutup->GetStartPosPath().FPoint.X));
           cutup->IsErased() ? cutups.RestoreOnePath(*cutup) : cutups.EraseOnePath(*cutup);
         })},
        {2, "erase or restore a cut-up by itself", done([&] {
           if (!cutup) return;
           Note(fmt::format("{} {}", cutup->IsErased() ? "restore" : "erase", cutup->GetStartPosPath().FPoint.X));
           cutup->IsErased() ? cutup->Restore() : cutup->Erase();
         })},
        {1, "erase all cut-ups", done([&] { (void)cutups.EraseAll(false, FRandom() % 2 == 0); })},
        {1, "erase the cut-ups that lost a part", done([&] { (void)cutups.EraseCutupPath(); })},
        {1, "change the paths of a part", done([&] { placement ? cutups.ChangePath(*placement) : void(); })},
        {1, "recalculate a cut-up", done([&] { cutup ? cutup->RewCalcPaths() : void(); })},
        {1, "forget the cut-ups", done([&] { FRandom() % 4 == 0 ? cutups.Clear() : void(); })},
        // The path-edit node.
        {4, "remove a cut-up in path-edit mode", done([&] {
           if (!edit_node || edit_node->GetCutupGroup().empty()) return;
           const TWyxCutupGroup& lines = edit_node->GetCutupGroup();
           TWyxShape& removed = *lines[FRandom() % lines.size()];
           Note(Name(removed));
           edit_node->RemoveCutup(removed);
         })},
        {1, "remove the cut-ups at the ends", done([&] { edit_node ? edit_node->RemoveCutupByPri() : void(); })},
        {1, "clear the cut-ups in path-edit mode", done([&] { edit_node ? edit_node->ClearCutups() : void(); })},
        // The cut-off.
        {2, "erase or restore a cut-off region", done([&] {
           if (region) region->IsErased() ? region->Restore() : region->Erase();
         })},
        {1, "delete a cut-off region", done([&] { region ? cutoffs.DeleteCutoffRegion(*region) : void(); })},
        {1, "clear the cut-off regions", done([&] { (void)cutoffs.ClearRegion(); })},
        {1, "give the lines to the cut-off regions", done([&] { cutoffs.AddCutupLines(LooseLines(sheet)); })},
        // Remnants.
        {1, "add a remnant", done([&] { AddRemnant(sheet); })},
        {3, "relabel a remnant", done([&] { Relabel(sheet, remnant, true); })},
        {1, "drop a remnant's label", done([&] { Relabel(sheet, remnant, false); })},
        {2, "erase or restore a remnant", [&] { return EraseOrRestore(sheet, remnant); }},
        {1, "erase the remnants", done([&] { remnants.EraseShapes(); })},
        // Groups.
        {3, "group a row", done([&] { in_nest_mode ? PlaceRow(sheet, place) : void(); })},
        {2, "group", done([&] { in_nest_mode ? Regroup(sheet) : void(); })},
        {3, "copy a group's members", done([&] { in_nest_mode ? CopyMembers(sheet, group, place) : void(); })},
        {2, "move a group", done([&] { MoveGroup(sheet, group, place); })},
        {1, "reverse a group", done([&] { group ? group->ReverseDir() : void(); })},
        {1, "recalculate a group's path", done([&] { group ? group->CalcPath() : void(); })},
        {1, "refresh a group's cut-ups", done([&] { group ? group->RefreshCutupPaths() : void(); })},
        {1, "erase or restore the saved group", done([&] {
           // A file keeps no erased one.
           if (FDocument->GetNestPartsGroup().GetCount() == 0) return;
           TWyxNestPartsGroup& saved = FDocument->GetNestPartsGroup().GetGroup(0);
           saved.IsErased() ? saved.Restore() : saved.Erase();
         })},
        {1, "relate two parts", done([&] { Relate(sheet, true); })},
        {1, "unrelate two parts", done([&] { Relate(sheet, false); })},
        // Modes and files.
        {10, "switch", done([&] {
           Note(in_nest_mode ? "to path-edit mode" : "to nest mode");
           in_nest_mode ? FDocument->NestToPathEditMode() : FDocument->PathEditToNestMode();
         })},
        {6, "reopen", done([&] { Reopen(); })},
    };
    int total = 0;
    for (const auto& edit : edits) total += std::get<0>(edit);
    auto share = static_cast<int>(FRandom() % static_cast<unsigned>(total));
    for (const auto& [weight, name, edit] : edits) {
      if ((share -= weight) >= 0) continue;
      FHistory += std::string(FHistory.empty() ? "" : ", ") + (in_nest_mode ? "" : "p:") + name;
      return edit();
    }
    return {};
  }

 private:
  struct TReopened {
    std::string Xml;
    std::mt19937 Random;
  };

  static void AddCutoffLine(TWyxNestResult& sheet) {
    auto first = std::make_unique<TCutoffRegion>();
    first->AddCutoffRegion({TVPolyline2D::FromRect({0, 0, 850, 500})}, {}, &sheet);
    const auto line = New<TWyxCutoffLine>(TVPolyline2D{{850, 0}, {850, 500}});
    sheet.GetShapes().Add(line);
    first->AddCutoffLine(line);
    auto last = std::make_unique<TCutoffRegion>();
    last->AddCutoffRegion({TVPolyline2D::FromRect({850, 0, 1000, 500})}, {}, &sheet);
    sheet.GetCutoffEntityManager().AddCutoffRegion(std::move(first), std::move(last));
  }

  /// What the user can pick: not the parts that a memento keeps.
  static std::vector<TWyxNestedPart*> Placements(const TWyxNestResult& sheet) {
    std::vector<TWyxNestedPart*> placements;
    for (const auto& shape : sheet.GetShapes()) {
      auto* placement = As<TWyxNestedPart>(shape);
      if (placement && placement->GetPartEditMode() != pemNest) placements.push_back(placement);
    }
    return placements;
  }

  /// The live group nodes of the cutting order but that of path-edit mode.
  static std::vector<TGsPartGroupNode*> GroupNodes(const TWyxNestResult& sheet) {
    std::vector<TGsPartGroupNode*> nodes;
    for (const auto& node : sheet.GetTopNode().SubNodes()) {
      auto* group = As<TGsPartGroupNode>(node);
      if (group && group->IsLive() && !As<TGsPartGroupInPathEditNode>(node)) nodes.push_back(group);
    }
    return nodes;
  }

  /// The live lines that are not part of a cut-up, a remnant or a cut-off.
  static TWyxShapeList LooseLines(const TWyxNestResult& sheet) {
    TWyxShapeList lines;
    for (const auto& shape : sheet.GetShapes()) {
      if (shape->IsLive() && shape->GetLayerName() == kCutUpLayer && !As<TWyxNestedPart>(shape)) lines.push_back(shape);
    }
    return lines;
  }

  /// Adds to the history what a step works on.
  void Note(const std::string& what) { FHistory += " " + what; }

  static std::string Name(const TWyxShape& shape) {
    const char* kind = As<TWyxNestedPart>(&shape) ? "part"
                       : As<TWyxInsert>(&shape)   ? "label"
                       : shape.GetIsRemnant()     ? "remnant line"
                       : shape.GetIsCutOff()      ? "cut-off line"
                                                  : "line";
    const TRect2D box = shape.GetBoundBox();
    return fmt::format("{} {} at {:.2f}, {:.2f}", kind, shape.GetHandle(), box.XMin, box.YMin);
  }

  template <class T>
  T* Pick(const std::vector<T*>& items) {
    return items.empty() ? nullptr : items[FRandom() % items.size()];
  }

  double Fraction() { return static_cast<double>(FRandom() % 1000) / 1000; }

  TPoint2D RandomPlace() {
    const auto x = static_cast<double>(FRandom() % 8);
    const auto y = static_cast<double>(FRandom() % 4);
    return {60 + 100 * x, 60 + 120 * y};
  }

  /// Whether the box lies on the parts' side of the sheet, clear of every other live placement and of those that the
  /// return to nest mode brings back.
  static bool IsFree(const TWyxNestResult& sheet, const TRect2D& box, const std::vector<const TWyxShape*>& moved = {}) {
    if (!kPartsArea.Contains(box.InflatedRect(kRoom / 4))) return false;
    return std::ranges::none_of(sheet.GetShapes(), [&](const auto& shape) {
      const auto* other = As<TWyxNestedPart>(shape);
      const bool is_there = other && (other->IsLive() || other->GetPartEditMode() == pemNest);
      const bool is_in_the_way = is_there || IsPlainLine(*shape);
      return is_in_the_way && std::ranges::find(moved, shape.get()) == moved.end() &&
             shape->GetBoundBox().IntersectWith(box.InflatedRect(is_there ? kRoom : 0), 0);
    });
  }

  /// A live cut-up line that no special cut-up owns, which a part laid over it would be cut through by.
  static bool IsPlainLine(const TWyxShape& shape) {
    const auto* curve = As<TWyxCurve>(&shape);
    return curve && curve->IsLive() && curve->GetIsCutupLine() && !curve->IsSpecialCutup();
  }

  static void MoveTo(const TWyxNestResult& sheet, TWyxNestedPart* placement, TPoint2D centre) {
    if (!placement) return;
    const TRect2D box = placement->GetBoundBox();
    const TPoint2D offset = centre - box.Center();
    if (IsFree(sheet, TMatrix2D().Translate(offset).Apply(box), {placement})) {
      placement->TranslateBy(offset);
    }
  }

  static void Turn(const TWyxNestResult& sheet, TWyxNestedPart* placement) {
    if (!placement) return;
    const TRect2D box = placement->GetBoundBox();
    if (IsFree(sheet, TMatrix2D().Rotate(kPi / 2, box.Center()).Apply(box), {placement})) {
      placement->RotateBy(kPi / 2, box.Center());
    }
  }

  static std::vector<TWyxShape*> Erased(const TWyxNestResult& sheet) {
    std::vector<TWyxShape*> erased;
    for (const auto& shape : sheet.GetShapes()) {
      if (shape->IsErased()) erased.push_back(shape.get());
    }
    return erased;
  }

  /// Restores the shape unless it is a part that would overlap another; a part that path-edit mode keeps is tried where
  /// its copy stands. A remnant line or label may be refused, and what a copy or clone stands in for.
  TOutcome Restore(const TWyxNestResult& sheet, TWyxShape& shape) {
    const auto* placement = As<TWyxNestedPart>(&shape);
    const bool is_kept = placement && placement->GetPartEditMode() == pemNest;
    if (placement && !is_kept && !IsFree(sheet, placement->GetBoundBox(), {&shape})) return {};
    if (shape.GetIsCutupLine() && !LiesClear(sheet, shape)) return {};
    Note(Name(shape));
    try {
      shape.Restore();
    } catch (const EListError& error) {
      if (error.what() == std::string_view(kKeptForNestModeMessage)) {
        return TRefusal{error.what(), {}, IsKept(sheet, shape)};
      }
      if (error.what() == std::string_view(kCutInItsPlaceMessage))
        return TRefusal{error.what(), StrokesOf({Share(shape)})};
      if (error.what() != std::string_view(kCutTwiceMessage)) throw;
      return TRefusal{error.what(), RemnantStrokes(sheet, shape)};
    }
    return {};
  }

  /// Whether a line lies clear of the live parts and of those that the return to nest mode brings back.
  static bool LiesClear(const TWyxNestResult& sheet, const TWyxShape& line) {
    return std::ranges::none_of(sheet.GetShapes(), [&line](const auto& shape) {
      const auto* part = As<TWyxNestedPart>(shape);
      const bool is_there = part && (part->IsLive() || part->GetPartEditMode() == pemNest);
      return is_there && part->GetBoundBox().IntersectWith(line.GetBoundBox(), -kOffGrid);
    });
  }

  /// Whether path-edit mode keeps the part for nest mode: its copy cuts it, or the file keeps it for the return alone,
  /// so that brought back it would be cut twice or lost on reopening.
  static bool IsKept(const TWyxNestResult& sheet, const TWyxShape& shape) {
    const TNestResultNestMemento* memento = sheet.GetNestMemento();
    if (!memento) return false;
    const auto is_shape = [&shape](const auto& kept) { return kept.get() == &shape; };
    return std::ranges::any_of(memento->GetOriNestedParts(), is_shape);
  }

  /// What the remnant line or label would cut: the lines of its region.
  static TLABPolylineList RemnantStrokes(const TWyxNestResult& sheet, const TWyxShape& shape) {
    const TRemnantPlateManager& remnants = sheet.GetRemnantPlateManager();
    for (int i = 0; i < remnants.GetCount(); ++i) {
      const TRemnantPlateBound& remnant = remnants.GetRemnantPlateBound(i);
      if (!remnant.isIn(shape)) continue;
      return StrokesOf({remnant.GetRemnantList().begin(), remnant.GetRemnantList().end()});
    }
    return {};
  }

  TOutcome RestoreOne(const TWyxNestResult& sheet) {
    TWyxShape* restored = Pick(Erased(sheet));
    return restored ? Restore(sheet, *restored) : TOutcome();
  }

  /// As a host that restores every erased shape it finds, and goes on past those that are refused. Answers the first
  /// refusal when all were refused.
  TOutcome RestoreAll(const TWyxNestResult& sheet) {
    TOutcome first;
    bool any = false;
    for (TWyxShape* shape : Erased(sheet)) {
      if (shape->IsLive()) continue;
      TOutcome outcome = Restore(sheet, *shape);
      if (!outcome) {
        any = true;
      } else if (!first) {
        first = std::move(outcome);
      }
    }
    return any ? TOutcome() : first;
  }

  /// A short cut-up line in a free place, in path-edit mode put at either end of the node's sequence.
  void AddLoose(TWyxNestResult& sheet, TGsPartGroupInPathEditNode* edit_node) {
    const TPoint2D start{kOffGrid + 10 + 820 * Fraction(), kOffGrid + 10 + 480 * Fraction()};
    const double length = 10 + 30 * Fraction();
    const TPoint2D end = FRandom() % 2 == 0 ? start + TPoint2D{length, 0} : start + TPoint2D{0, length};
    TRect2D box = TRect2D::AtPoint(start);
    box.Extend(end);
    if (!kPartsArea.Contains(box)) return;
    const bool crowded = std::ranges::any_of(sheet.GetShapes(), [&box](const auto& shape) {
      const bool is_line = !As<TWyxNestedPart>(shape) && shape->GetLayerName() == kCutUpLayer;
      return is_line && shape->GetBoundBox().IntersectWith(box.InflatedRect(1), 0);
    });
    if (crowded) return;
    const auto line = AddLooseLine(sheet, start, end);
    Note(Name(*line));
    if (edit_node) edit_node->AddCutups({line}, FRandom() % 2 == 0);
  }

  /// Cuts from a random point of a placement's side, its corners included, straight on to the next part or the plate.
  TOutcome AddRandomCutup(TWyxNestResult& sheet) {
    std::vector<TWyxNestedPart*> live;
    std::ranges::copy_if(Placements(sheet), std::back_inserter(live),
                         [](const TWyxNestedPart* placement) { return placement->IsLive(); });
    TWyxNestedPart* from = Pick(live);
    if (!from) return {};
    const TRect2D box = from->GetBoundBox();
    const int side = static_cast<int>(FRandom() % 4);  // left, right, bottom, top
    const std::array<double, 3> spots{0, 1, 0.05 + 0.9 * Fraction()};
    const double along = spots[FRandom() % 3];
    const bool across_x = side < 2;
    const TPoint2D start = across_x ? TPoint2D{side == 0 ? box.XMin : box.XMax, box.YMin + along * box.Height()}
                                    : TPoint2D{box.XMin + along * box.Width(), side == 2 ? box.YMin : box.YMax};
    const TPoint2D direction = std::array<TPoint2D, 4>{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}}[side];
    // The nearest live placement that the ray meets, else the plate's side.
    TWyxNestedPart* to = nullptr;
    double reach = side == 0 ? start.X : side == 1 ? kPartsArea.XMax - start.X : side == 2 ? start.Y : 500 - start.Y;
    for (TWyxNestedPart* other : live) {
      if (other == from) continue;
      const TRect2D target = other->GetBoundBox();
      const double lo = across_x ? target.YMin : target.XMin;
      const double hi = across_x ? target.YMax : target.XMax;
      const double at = across_x ? start.Y : start.X;
      if (at < lo || at > hi) continue;
      const double distance = side == 0   ? start.X - target.XMax
                              : side == 1 ? target.XMin - start.X
                              : side == 2 ? start.Y - target.YMax
                                          : target.YMin - start.Y;
      if (distance > 0 && distance < reach) {
        reach = distance;
        to = other;
      }
    }
    if (!to && side == 1) return {};  // Not across the cut-off and the remnant.
    const TLineType kind = std::array{ltArc, ltTwoCutLine, ltOneCutLine, ltBorrowEdgePierce}[FRandom() % 4];
    const TLine2D pick{start, start + direction * reach};
    FHistory += fmt::format(" ({} from {:.3f}, {:.3f} to {:.3f}, {:.3f})", static_cast<int>(kind), pick.StartPoint.X,
                            pick.StartPoint.Y, pick.EndPoint.X, pick.EndPoint.Y);
    const std::vector<std::string> before = DescribeCuts(sheet);
    TSpecialCutupPath* path = AddCutup(sheet, {.LineType = kind}, pick, from, to);
    if (!path) return TRefusal{"no cut-up there", {}};
    EXPECT_FALSE(path->IsCut() && DescribeCuts(sheet) == before) << "a cut-up said to be cut exports nothing";
    return {};
  }

  void Reorder(TWyxNestResult& sheet) {
    const auto& nodes = sheet.GetTopNode().SubNodes();
    if (nodes.empty()) return;
    TGsNode& node = *nodes[FRandom() % nodes.size()];
    const bool first = FRandom() % 2 == 0;
    Note(fmt::format("{} {} {}", first ? "first" : "last", node.GetFilerName(),
                     node.GetRefShape() ? Name(*node.GetRefShape()) : std::string()));
    first ? sheet.GetTopNode().MoveFirst(node) : sheet.GetTopNode().MoveLast(node);
  }

  /// Joins two parts that are cut by themselves.
  void Regroup(const TWyxNestResult& sheet) {
    std::vector<TWyxNestedPart*> live;
    std::ranges::copy_if(Placements(sheet), std::back_inserter(live), [](const TWyxNestedPart* placement) {
      return placement->IsLive() && !As<TGsPartGroupNode>(placement->GetNode());
    });
    TWyxNestedPart* first = Pick(live);
    TWyxNestedPart* second = Pick(live);
    if (first && second && first != second) JoinIntoGroup({Share(*first), Share(*second)});
  }

  [[nodiscard]] TWyxNestPart& Bar() const { return *FDocument->GetNestParts().Live<TWyxNestPart>().front(); }

  /// Where the first of `count` touching parts in a row about the centre goes, when the row is free.
  [[nodiscard]] std::optional<TPoint2D> FreeRow(const TWyxNestResult& sheet, TPoint2D centre, int count) const {
    const TRect2D box = Bar().GetBoundBox();
    const TPoint2D offset = centre - box.Center();
    TRect2D row = TMatrix2D().Translate(offset).Apply(box);
    row.XMax += (count - 1) * box.Width();
    return IsFree(sheet, row) ? std::optional(offset) : std::nullopt;
  }

  void Place(TWyxNestResult& sheet, TPoint2D centre) {
    if (const auto offset = FreeRow(sheet, centre, 1)) sheet.PlacePart(Bar(), 0, *offset);
  }

  /// Two to four touching parts, joined into a group that cuts their shared edges once: placed and joined, or made
  /// off the sheet with their node and added together.
  void PlaceRow(TWyxNestResult& sheet, TPoint2D centre) {
    const int count = 2 + static_cast<int>(FRandom() % 3);
    const auto offset = FreeRow(sheet, centre, count);
    if (!offset) return;
    TWyxNestPart& part = Bar();
    const auto at = [&](int i) { return *offset + TPoint2D{i * part.GetBoundBox().Width(), 0}; };
    TNestedPartList members;
    if (FRandom() % 2 == 0) {
      for (int i = 0; i < count; ++i) members.push_back(sheet.PlacePart(part, 0, at(i)));
      JoinIntoGroup(members);
      return;
    }
    Note("off the sheet");
    for (int i = 0; i < count; ++i) members.push_back(part.Instance(0, at(i)));
    const TWyxNestedGroup group(members);
    const auto node = TGsPartGroupNode::CreateGroup(group);
    sheet.AddCoedgeParts(group);
    for (int i = 1; i < count; ++i) sheet.GetCoedgeRelation().AddRelation(members[i - 1].get(), members[i].get());
  }

  /// Copies of some live members of a group, placed elsewhere alike and given what the originals have.
  void CopyMembers(TWyxNestResult& sheet, const TGsPartGroupNode* group, TPoint2D centre) {
    if (!group) return;
    TWyxNestedGroup originals;
    for (const auto& member : group->GetGroup()) {
      if (member->IsLive() && FRandom() % 3 != 0) originals.push_back(member);
    }
    if (originals.empty()) return;
    const TPoint2D offset = centre - originals.GetBoundBox().Center();
    if (!IsFree(sheet, TMatrix2D().Translate(offset).Apply(originals.GetBoundBox()))) return;
    TWyxNestedGroup copies;
    for (const auto& original : originals) {
      copies.push_back(sheet.PlacePart(original->GetPartInfo().Instance()));
      copies.back()->TranslateBy(offset);
    }
    FHistory += fmt::format(" ({} of {})", copies.size(), group->GetGroup().size());
    TCopyCoedgeRelation::MaintainOriCoedgeRelation(originals, copies, sheet.GetCoedgeRelation(),
                                                   sheet.GetCoedgeRelation(), sheet, false);
    if (FRandom() % 2 == 0) TCopySpecialCutupRelation::CopySpecialCutup(originals, copies, sheet, true);
  }

  /// Moves the live members and the path alike.
  static void MoveGroup(const TWyxNestResult& sheet, TGsPartGroupNode* group, TPoint2D centre) {
    if (!group) return;
    TWyxNestedGroup live;
    std::ranges::copy_if(group->GetGroup(), std::back_inserter(live),
                         [](const auto& member) { return member->IsLive(); });
    if (live.empty()) return;
    const TPoint2D offset = centre - live.GetBoundBox().Center();
    std::vector<const TWyxShape*> members;
    for (const auto& member : group->GetGroup()) members.push_back(member.get());
    if (!IsFree(sheet, TMatrix2D().Translate(offset).Apply(live.GetBoundBox()), members)) return;
    group->TranslatePaths(offset);
    for (const auto& member : live) member->TranslateBy(offset);
  }

  void Relate(TWyxNestResult& sheet, bool relate) {
    TWyxNestedPart* first = Pick(sheet.GetNestedParts());
    TWyxNestedPart* second = Pick(sheet.GetNestedParts());
    if (!first || !second || first == second) return;
    relate ? sheet.GetCoedgeRelation().AddRelation(first, second)
           : sheet.GetCoedgeRelation().RemoveRelation(*first, *second);
  }

  void AddRemnant(TWyxNestResult& sheet) {
    // Clear of the other lines and labels, which are ten wide at most.
    const double x = FRandom() % 2 == 0 ? 915 : 930;
    // One line at each place, erased or not.
    const bool is_taken = std::ranges::any_of(sheet.GetShapes(), [x](const auto& shape) {
      return shape->GetIsRemnant() && std::abs(shape->GetBoundBox().XMin - x) < 1;
    });
    if (is_taken) return;
    AddLabelledRemnant(sheet, x, "N", {x + 3, 100 + 300 * Fraction()});
  }

  /// A new label, the insert added to the sheet as a host does, or none.
  void Relabel(TWyxNestResult& sheet, TRemnantPlateBound* remnant, bool labelled) {
    if (!remnant) return;
    const std::string name(1, static_cast<char>('S' + FRandom() % 4));
    const TRect2D box = remnant->GetBoundBox();
    const auto text = New<TWyxText>(name, TPoint2D{box.XMin + 3, 100 + 300 * Fraction()});
    const auto label = remnant->AddRemnantText(labelled ? text.get() : nullptr, *FDocument);
    if (label) sheet.GetShapes().Add(label);
  }

  static TOutcome EraseOrRestore(const TWyxNestResult& sheet, TRemnantPlateBound* remnant) {
    if (!remnant) return {};
    if (remnant->IsLive()) {
      remnant->Erase();
      return {};
    }
    try {
      remnant->Restore();
    } catch (const EListError& error) {
      if (error.what() != std::string_view(kCutTwiceMessage)) throw;
      return TRefusal{error.what(), StrokesOf({remnant->GetRemnantList().begin(), remnant->GetRemnantList().end()})};
    }
    (void)sheet;
    return {};
  }

  void Reopen() {
    FReopened = TReopened{JobToXml(*FDocument), FRandom};
    FDocument = JobFromXml(FReopened->Xml);
    FStepsSince = 0;
  }

  std::mt19937 FRandom;
  std::shared_ptr<TCADNestDocument> FDocument = New<TCADNestDocument>();
  std::optional<TReopened> FReopened;
  int FStepsSince = 0;
  std::string FHistory;
};

std::vector<std::vector<std::string>> CutsOf(const TCADNestDocument& document) {
  std::vector<std::vector<std::string>> cuts;
  for (TWyxNestResult* sheet : document.GetNestResults().Live<TWyxNestResult>()) cuts.push_back(DescribeCuts(*sheet));
  return cuts;
}

/// The parts that the sheet cuts now, each by itself: a group placed as a whole stands for its members.
std::vector<const TWyxNestedPart*> CutPartsOn(const TWyxNestResult& sheet) {
  std::vector<const TWyxNestedPart*> parts;
  for (const TWyxNestedPart* placement : sheet.GetNestedParts()) {
    if (const auto* item = As<TWyxNestedGroupParts>(placement)) {
      for (const auto& member : item->GetGroup()) parts.push_back(member.get());
    } else if (placement->GetPartEditMode() != pemNest) {
      parts.push_back(placement);
    }
  }
  return parts;
}

/// Stroke by stroke, each stretch that runs along an earlier stroke, or along the same stroke again.
std::vector<std::string> DoubledStretches(const TLABPolylineList& paths) {
  std::vector<TGeosShape> lines;
  std::vector<TGeosShape> bands;
  std::vector<TRect2D> boxes;
  std::vector<std::string> doubled;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const TGeosShape line = TGeosShape::Line(paths[i].Sample(kCoarseSampling));
    const double again = line.Length() - line.UnionLength(kAlong / 2);
    if (again > kCrossingSlack) doubled.push_back(fmt::format("stroke {} runs {:.3f} mm over itself", i, again));
    const TRect2D box = paths[i].GetBound().InflatedRect(kAlong);
    for (std::size_t j = 0; j < i; ++j) {
      if (!boxes[j].IntersectWith(box, 0)) continue;
      const TGeosShape shared = line.Intersection(bands[j]);
      if (shared.Length() > kCrossingSlack) {
        doubled.push_back(fmt::format("strokes {} and {} share {:.3f} mm near {:.3f}, {:.3f}", j, i, shared.Length(),
                                      paths[i].StartPoint().X, paths[i].StartPoint().Y));
      }
    }
    lines.push_back(line);
    bands.push_back(line.Buffer(kAlong));
    boxes.push_back(box);
  }
  return doubled;
}

void ExpectEachPartCutFreeAndNothingTwice(TWyxNestResult& sheet) {
  const TLABPolylineList paths = sheet.CalcCutPaths();
  EXPECT_THAT(DoubledStretches(paths), testing::IsEmpty()) << "a stretch is cut twice";
  TVPolyline2DList strokes;
  for (const TLABPolyline& path : paths) strokes.push_back(path.Sample(kSampling));
  const TVHPolygonList faces = TGeosShape::Lines(strokes).Faces(kGrid);
  for (const TWyxNestedPart* part : CutPartsOn(sheet)) {
    const TGeosShape material = MaterialOf(*part);
    const bool is_cut_free = std::ranges::any_of(faces, [&material](const TVHPolygon& face) {
      const TGeosShape region = TGeosShape::Polygon(face);
      return region.Difference(material).Area() + material.Difference(region).Area() < kFaceSlack;
    });
    EXPECT_TRUE(is_cut_free) << "the part at " << part->GetBoundBox().XMin << ", " << part->GetBoundBox().YMin
                             << " is not cut free";
  }
}

/// A refusal changes nothing, and what it would have cut a second time is cut already.
void ExpectRefusedSoundly(const TRefusal& refusal, const TCADNestDocument& live, const std::string& xml_before,
                          const std::vector<std::vector<std::string>>& cuts_before,
                          const TLABPolylineList& strokes_before) {
  EXPECT_EQ(JobToXml(live), xml_before) << "refused (" << refusal.Why << "), yet changed";
  EXPECT_EQ(CutsOf(live), cuts_before) << "refused (" << refusal.Why << "), yet cut otherwise";
  EXPECT_TRUE(refusal.Holds) << "refused (" << refusal.Why << "), though what it would cut is not cut";
  if (refusal.CutAlready.empty()) return;
  TVPolyline2DList cut;
  for (const TLABPolyline& path : strokes_before) cut.push_back(path.Sample(kCoarseSampling));
  const TGeosShape band = TGeosShape::Lines(cut).Buffer(10 * kAlong);
  const TGeosShape refused = LinesOf(refusal.CutAlready, kCoarseSampling);
  EXPECT_NEAR(refused.Difference(band).Length(), 0, kCrossingSlack)
      << "refused (" << refusal.Why << "), though what it would cut is not cut";
}

/// How long a run is: the suite's few seeds, or as many as `SHEETNEST_EDITING_SEEDS` says from
/// `SHEETNEST_EDITING_FIRST_SEED` on, each of `SHEETNEST_EDITING_STEPS` steps.
int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

void CheckStep(TSavedEditor& editor, unsigned seed);

/// Edits one seed's sheet and checks it after every step; false at the first fault.
bool RunSeed(unsigned seed, int steps) {
  const auto faults = [] {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  };
  const int faults_before = faults();
  TSavedEditor editor(seed);
  for (int step = 0; step < steps; ++step) {
    try {
      CheckStep(editor, seed);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "throws: " << error.what();
    }
    if (faults() > faults_before) {
      ADD_FAILURE() << "seed " << seed << ", step " << step + 1 << ": " << editor.History();
      return false;
    }
  }
  return true;
}

/// One step, and the checks after it.
void CheckStep(TSavedEditor& editor, unsigned seed) {
  {
    TCADNestDocument& before = editor.Document();
    const auto cuts_before = CutsOf(before);
    const TLABPolylineList strokes_before = before.GetNestResults().Live<TWyxNestResult>().front()->CalcCutPaths();
    const std::string xml_before = JobToXml(before);
    const TOutcome outcome = editor.Step();
    TCADNestDocument& live = editor.Document();
    if (outcome) ExpectRefusedSoundly(*outcome, live, xml_before, cuts_before, strokes_before);
    const auto reopened = JobFromXml(JobToXml(live));
    EXPECT_EQ(CutsOf(*reopened), CutsOf(live));
    for (TWyxNestResult* sheet : live.GetNestResults().Live<TWyxNestResult>()) {
      ExpectEachPartCutFreeAndNothingTwice(*sheet);
    }
    if (live.GetEditMode() == emPathEdit) {
      const auto returned = editor.Replay(seed);
      returned->Document().PathEditToNestMode();
      reopened->PathEditToNestMode();
      EXPECT_EQ(CutsOf(*reopened), CutsOf(returned->Document())) << "after the return to nest mode";
    }
  }
}

TEST(SavedEditing, EveryEditCutsOnceLiveAndReopenedInEitherMode) {
  std::vector<unsigned> seeds{1, 3, 5, 6, 7, 11};
  if (const int count = FromEnvironment("SHEETNEST_EDITING_SEEDS", 0); count > 0) {
    seeds.resize(static_cast<std::size_t>(count));
    std::iota(seeds.begin(), seeds.end(), static_cast<unsigned>(FromEnvironment("SHEETNEST_EDITING_FIRST_SEED", 1)));
  }
  const int steps = FromEnvironment("SHEETNEST_EDITING_STEPS", 40);
  int failed = 0;
  for (const unsigned seed : seeds) {
    // Each seed's faults are its own: a failure does not end the run.
    if (!RunSeed(seed, steps)) ++failed;
  }
  EXPECT_EQ(failed, 0) << "of " << seeds.size() << " seeds";
}

}  // namespace
}  // namespace sheetnest

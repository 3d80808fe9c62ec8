/*
 * Finds parts among loose shapes and has them built. For a document portion, inserts are first
 * exploded into a flat list; PartsGetter then sorts and samples the shapes, runs TPartGetter on
 * the contours alone, and attaches countersinks, secondary shapes and texts to the parts found.
 * Each part goes through TPartPolyAdapter, and the results gather in FDefineResult. A shape is
 * known throughout by its index in the list passed in, so that list must keep its order during a
 * run.
 */
#include "definition/part_definer.h"

#include <algorithm>

#include "definition/model_texts.h"
#include "definition/part_poly_adapter.h"
#include "definition/polyline_closing.h"
#include "definition/shape_attacher.h"
#include "definition/shape_outlines.h"
#include "platform/algorithms/part_getter.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/point_shape.h"

namespace sheetnest {
namespace {

constexpr double kTrivialSize = 1e-5;
constexpr double kShortestCurve = 0.0001;
/// Well below what the getter takes for touching, so that chords invent no crossings.
constexpr double kContourSampling = TGetterTolerances().Touch / 10;
constexpr double kLinkTolerance = 0.001;

/// The shapes by the way in which they find their part.
struct TSortedShapes {
  // Keyed by the shape's index in the input list. Only these reach the part getter; the other
  // three are attached to the parts it returns.
  TSourcePolylines Contours;
  TSourcePolylines Countersinks;
  TSourcePolylines Secondary;
  TSourcePolylines Texts;
};

TPoint2D AnchorOf(const TWyxInsert& insert) {
  const std::vector<TWyxShape*> shapes =
      insert.IsFlyScan() ? insert.GetRefBlock()->GetShapes().Live() : std::vector<TWyxShape*>();
  // A fly scan is anchored on its first live shape, moved by the block's transform; an empty one
  // falls back to the insert's start point, as other inserts do.
  return shapes.empty() ? insert.GetStartPoint() : insert.GetBlockTransform().Apply(shapes.front()->GetStartPoint());
}

TVPolyline2D SampleCurve(const TWyxCurve& drawn) {
  const TWyxCurve& curve = drawn.GetCompensationPathIfExist();
  // The sampling value shrinks with short curves: a length of 0.002 gives at most 0.0005.
  TVPolyline2D points = curve.GetSamplePoints(std::min(kContourSampling, curve.GetCurveLength() / 4));
  points.RemoveRepeatedPoints();
  // A curve whose samples all coincide comes down to one point, so a loop around it stands in.
  return points.size() == 1 ? LoopAroundPoint(points.front()) : points;
}

TVPolyline2DList DiscretizationInputShapes(const TWyxShape& shape, TInsertDegradeType inserts) {
  if (As<TWyxPoint>(shape)) return {LoopAroundPoint(shape.GetStartPoint())};
  if (const auto* text = As<TWyxText>(shape)) return {text->GetConvexHull()};
  if (const auto* curve = As<TWyxCurve>(shape)) return {SampleCurve(*curve)};
  if (const auto* countersink = As<TWyxCountersink>(shape)) return countersink->GetPolyline2DList();
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert || (inserts != TInsertDegradeType::BoundBox && !insert->IsFlyScan())) return {};
  return {LoopAroundPoint(AnchorOf(*insert))};
}

/// Null for a shape that is left out.
TSourcePolylines* PlaceFor(const TWyxShape& shape, TSortedShapes& sorted) {
  // The order decides: a text goes with the texts whatever its port, and a curve on an uncut port
  // is kept however short, since the length test comes later.
  if (As<TWyxText>(shape)) return &sorted.Texts;
  if (IsUncutPort(shape.GetChannelPort())) return &sorted.Secondary;
  if (As<TWyxCountersink>(shape)) return &sorted.Countersinks;
  if (const auto* curve = As<TWyxCurve>(shape); curve && curve->GetCurveLength() <= kShortestCurve) return nullptr;
  return IsSpeckCurve(shape) || As<TWyxPoint>(shape) ? &sorted.Secondary : &sorted.Contours;
}

/// A speck that carries on other curves at both of its ends is a link of their contour; a row of such links would
/// otherwise leave a gap too wide to bridge.
void PromoteLinks(const TWyxShapeList& shapes, TSortedShapes& sorted) {
  std::vector<int> specks = sorted.Secondary.Keys();
  std::erase_if(specks, [&](int source) { return !IsSpeckCurve(*shapes[source]); });
  if (specks.empty() || sorted.Contours.IsEmpty()) return;
  // Each end is known by twice the index of its shape, and one more for the far end.
  TRTree<int> ends;
  const auto add_ends = [&ends](int source, const TVPolyline2D& points) {
    // Shape 7 gets entries 14 and 15; halving either gives 7 back, which lets a speck ignore its
    // own ends.
    ends.Insert(2 * source, TRect2D::AtPoint(points.front()));
    ends.Insert(2 * source + 1, TRect2D::AtPoint(points.back()));
  };
  for (const auto& [source, list] : sorted.Contours) {
    if (!list.front().IsClosed()) add_ends(source, list.front());
  }
  // All specks enter the tree before the first is tested, so that the links of a row can carry
  // each other on.
  for (const int source : specks) add_ends(source, sorted.Secondary.At(source).front());
  for (const int source : specks) {
    const TVPolyline2D& points = sorted.Secondary.At(source).front();
    const auto is_carried_on = [&](TPoint2D end) {
      return std::ranges::any_of(ends.Search(TRect2D::AtPoint(end), kLinkTolerance),
                                 [source](int other) { return other / 2 != source; });
    };
    if (points.IsClosed(2 * kLinkTolerance) || !is_carried_on(points.front()) || !is_carried_on(points.back()))
      continue;
    // The points are copied before Remove, which takes away the entry they refer to. Their ends
    // stay in the tree for the specks still to be tested.
    sorted.Contours.Add(source, {points});
    sorted.Secondary.Remove(source);
  }
}

void Gather(const std::shared_ptr<TWyxShape>& shape, TWyxShapeList& gathered) {
  if (shape->IsErased()) return;
  if (shape->IsTrivial(kTrivialSize)) return shape->Erase();
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert || insert->IsFlyScan()) return gathered.push_back(shape);
  TWyxShapes pieces(insert->GetDocument());
  insert->ExplodeTo(pieces);
  for (const auto& piece : pieces) Gather(piece, gathered);
  shape->Erase();
}

}  // namespace

TPartDefiner::TPartDefiner()
    : FCGapTolerance(CADConfig().Import.CloseGaps.Value),
      FCRemoveDupTolerance(CADConfig().Import.RemoveDuplicates.Value) {}

TPartDefiner::~TPartDefiner() = default;

void TPartDefiner::GenerateNestParts(const TWyxShapeList& shapes, TCADDocument& document, bool sort) {
  DefinePart(shapes, document, sort);
}

void TPartDefiner::GenerateNestParts(TWyxDocPortion& portion, TCADDocument& document, bool sort) {
  const auto update = UpdateScope(&portion);
  TWyxShapeList gathered;
  // Gathering ends before anything is added to the portion, so the loop does not walk a growing
  // list.
  for (const auto& shape : portion.GetShapes()) Gather(shape, gathered);
  for (const auto& shape : gathered) portion.GetShapes().Add(shape);
  const TScopedValue whole_drawing(FWholeDrawing, true);
  DefinePart(gathered, document, sort);
}

int TPartDefiner::DefinePart(const TWyxShapeList& shapes, TCADDocument& document, bool sort) {
  FDocument = &document;
  const TPartExtends found = PartsGetter(shapes);
  if (TModelTexts::AreRead()) FTexts = std::make_unique<TModelTexts>(document);
  // The texts are held as plain pointers into the model, so they are let go on every way out, an
  // exception included.
  const TScopeExit drop_texts([this] { FTexts.reset(); });
  for (const TPartExtend& part : found) AddOnePart(part, shapes, sort);
  // Counts the parts found, not those kept: with five found and one that yields no FPart, the
  // answer is 5 and four results are stored.
  return static_cast<int>(found.size());
}

void TPartDefiner::AddOnePart(const TPartExtend& found, const TWyxShapeList& shapes, bool sort) {
  TDefinePartResult result =
      TPartPolyAdapter(*FDocument, FTexts.get()).GenerateNestPart(found, shapes, sort, FAutoIdentifyTexture);
  if (result.FPart) FDefineResult.push_back(std::move(result));
}

TPartExtends TPartDefiner::PartsGetter(const TWyxShapeList& shapes) {
  // Must come before sampling, so that the polylines are read with their gaps already closed.
  CheckClosedPolyLine(shapes);
  TSortedShapes sorted;
  TCollection<const TWyxShape*> seen;
  for (int source = 0; source < std::ssize(shapes); ++source) {
    TWyxShape& shape = *shapes[source];
    // A shape listed twice is used once, under its first index.
    if (shape.IsErased() || !seen.Add(&shape)) continue;
    if (As<TWyxCurve>(shape) && shape.GetKind() == kOutlineKind) shape.SetKind(0);
    TSourcePolylines* place = PlaceFor(shape, sorted);
    if (!place) continue;
    TVPolyline2DList polylines = DiscretizationInputShapes(shape, GetInsertDegradeType());
    // Empty polylines are kept out, since PromoteLinks takes the first and last points of what is
    // stored.
    if (!polylines.empty() && !polylines.front().empty()) place->Add(source, std::move(polylines));
  }
  PromoteLinks(shapes, sorted);
  if (sorted.Contours.IsEmpty()) return {};

  TPartExtends parts = TPartGetter::GetParts(sorted.Contours, {}, FIslands);
  AttachCountersinks(sorted.Countersinks, parts);
  AttachSecondaryShapes(sorted.Secondary, shapes, parts);
  AttachTexts(sorted.Texts, shapes, parts, FWholeDrawing);
  return parts;
}

int TPartDefiner::ComparePart(const TPartExtend& a, const TPartExtend& b) {
  const auto first = HostRank(a, a.OutlinePoints.GetBound());
  const auto second = HostRank(b, b.OutlinePoints.GetBound());
  // The lower rank comes first: -1 when a ranks lower, 1 when b does, 0 when neither does.
  return first < second ? -1 : static_cast<int>(second < first);
}

void TPartDefiner::CheckClosedPolyLine(const TWyxShapeList& shapes) const {
  // The switch is read at each run, whereas the constructor has already copied the two tolerances.
  // Closing changes the drawn polylines themselves.
  if (!CADConfig().Import.CloseGaps.Enabled) return;
  for (const auto& shape : shapes) {
    auto* polyline = As<TWyxLwPolyline>(shape);
    if (polyline && polyline->IsLive()) CloseNearlyClosed(*polyline, FCGapTolerance, FCRemoveDupTolerance);
  }
}

}  // namespace sheetnest

/*
 * Finds cutting orders in which whatever lies inside a contour is cut before it. Items are first
 * reduced to plain cuts with a start, an end, a box and an enclosing parent; the strategies then
 * work on indices into that vector, which are mapped back to the items at the end. SortNodes and
 * SortShapes return a sorted copy, while SortCutOrder and SortByLayerAndChannel change the order
 * stored in the list. The latter also splits the work into passes, and a contour moves to a later
 * pass when something inside it needs that.
 */
#include "platform/kernel/sorter.h"

#include <algorithm>
#include <map>
#include <queue>

#include "platform/kernel/config.h"
#include "platform/kernel/enclosure.h"
#include "platform/kernel/insert.h"
#include "platform/kernel/nearest_points.h"

namespace sheetnest {
namespace {

// Parent is an index into the same vector of cuts, or -1 for none, so it has to be renumbered
// whenever cuts are picked out into another vector.
struct TCut {
  TPoint2D Start;
  TPoint2D End;
  TRect2D Box;
  int Parent = -1;  ///< The cut that must wait for this one.
};

template <class Items>
std::vector<TCut> CutsOf(const Items& items) {
  std::vector<TFigure> figures;
  for (const auto& item : items) figures.push_back(TFigure::Of(*item));
  const std::vector<int> parents = FindEnclosures(figures);
  std::vector<TCut> cuts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TPoint2D start = items[i]->GetPathStart();
    // An item without a valid box shrinks to its start point, so the band sort still has a middle
    // to compare and a width of 0.
    const TRect2D box = figures[i].Box.IsValid() ? figures[i].Box : TRect2D::AtPoint(start);
    cuts.push_back({start, items[i]->GetPathEnd(), box, parents[i]});
  }
  return cuts;
}

/// Offers each cut once everything inside it is done, and takes them until `take` answers -1.
template <class Offer, class Take>
std::vector<int> InnerFirst(const std::vector<TCut>& cuts, Offer offer, Take take) {
  // Counts the direct children still uncut. With holes 0 and 1 in contour 2 the counts are 0, 0
  // and 2, so the contour is offered only after both holes are taken. Deeper levels follow, since
  // a child must itself be taken before it counts down its parent.
  std::vector<int> waits_for(cuts.size());
  for (const TCut& cut : cuts) {
    if (cut.Parent >= 0) ++waits_for[cut.Parent];
  }
  for (int i = 0; i < std::ssize(cuts); ++i) {
    if (waits_for[i] == 0) offer(i);
  }
  std::vector<int> order;
  for (int next = take(); next >= 0; next = take()) {
    order.push_back(next);
    if (const int parent = cuts[next].Parent; parent >= 0 && --waits_for[parent] == 0) offer(parent);
  }
  return order;
}

std::vector<int> NearestOrder(const std::vector<TCut>& cuts, TPoint2D position) {
  std::vector<TPoint2D> starts;
  for (const TCut& cut : cuts) starts.push_back(cut.Start);
  TNearestPoints ready(starts);
  const auto take = [&] {
    const int next = ready.TakeNearest(position);
    // The next distance is measured from where this cut ends. From (0,0), a cut from (1,0) to
    // (9,0) goes first, and then a start at (8,0) beats one at (2,0).
    if (next >= 0) position = cuts[next].End;
    return next;
  };
  return InnerFirst(
      cuts, [&ready](int index) { ready.Offer(index); }, take);
}

// Takes the lowest index that is ready. If contour 0 holds 1 and 2 stands alone, the order is 1,
// 0, 2, because taking 1 frees 0 ahead of 2.
std::vector<int> ListedOrder(const std::vector<TCut>& cuts) {
  std::priority_queue<int, std::vector<int>, std::greater<>> ready;
  const auto take = [&ready] {
    if (ready.empty()) return -1;
    const int next = ready.top();
    ready.pop();
    return next;
  };
  return InnerFirst(
      cuts, [&ready](int index) { ready.push(index); }, take);
}

/// A band is as wide as the cut nearest to home that is left, and takes every cut whose middle lies in it.
void SortIntoBands(std::vector<int>& indices, const std::vector<TCut>& cuts, TPoint2D home) {
  if (indices.size() < 2) return;
  TRect2D all;
  for (const int index : indices) all.Extend(cuts[index].Box);
  // The signs mirror the coordinates so that ascending order leads away from the side of home,
  // whichever corner that is.
  const double x_sense = home.X <= all.Center().X ? 1 : -1;
  double y_sense = home.Y <= all.Center().Y ? 1 : -1;
  const auto across = [&](int index) { return x_sense * cuts[index].Box.Center().X; };
  std::ranges::stable_sort(indices, {}, across);

  for (auto band = indices.begin(); band != indices.end(); y_sense = -y_sense) {
    // Fixed before the band is sorted by height, which may put another cut first. If the first
    // middle is at 5 and the width is 10, the band reaches 10: a middle at 9 joins it and one at
    // 12 opens the next. Each band holds at least its first cut, so the loop advances, and the
    // flipped y sense makes neighbouring bands run in opposite directions.
    const double far_side = across(*band) + cuts[*band].Box.Width() / 2 + kCoincidence;
    const auto end = std::find_if(band + 1, indices.end(), [&](int index) { return across(index) > far_side; });
    std::ranges::stable_sort(band, end, {}, [&](int index) { return y_sense * cuts[index].Box.Center().Y; });
    band = end;
  }
}

std::vector<int> GridOrder(const std::vector<TCut>& cuts, TPoint2D home) {
  std::vector<int> waiting;
  std::vector<std::vector<int>> children(cuts.size());
  for (int i = 0; i < std::ssize(cuts); ++i) (cuts[i].Parent < 0 ? waiting : children[cuts[i].Parent]).push_back(i);
  SortIntoBands(waiting, cuts, home);

  // Built from the last cut backwards: a contour, then what it holds.
  std::vector<int> order;
  while (!waiting.empty()) {
    // With A and B waiting and x and y inside B, the stack yields B, y, x, A, which reversed is A,
    // x, y, B. The contents of a contour thus come directly before it.
    std::vector<int>& inside = children[order.emplace_back(waiting.back())];
    waiting.pop_back();
    SortIntoBands(inside, cuts, home);
    waiting.insert(waiting.end(), inside.begin(), inside.end());
  }
  std::ranges::reverse(order);
  return order;
}

template <class Items>
Items Sorted(const Items& items, TPoint2D home, TSortKind kind) {
  const std::vector<TCut> cuts = CutsOf(items);
  Items sorted;
  for (const int index : kind == TSortKind::Grid ? GridOrder(cuts, home) : NearestOrder(cuts, home)) {
    sorted.push_back(items[index]);
  }
  return sorted;
}

// The passes over a part; those of the cutting ports lie between these two.
constexpr int kMarkingPass = -1;
constexpr int kOutlinePass = 1000;

// The port is checked first, so an outline on an uncut port is marked rather than cut last.
int OwnPass(const TWyxShape& shape) {
  if (IsUncutPort(shape.GetChannelPort())) return kMarkingPass;
  return shape.GetKind() == kOutlineKind ? kOutlinePass : shape.GetChannelPort();
}

/// The indices of the shapes by pass. A contour waits for the last pass of anything inside it.
std::map<int, std::vector<int>> SplitIntoPasses(const std::vector<TWyxShape*>& shapes, std::vector<TCut>& cuts) {
  std::vector<int> pass;
  for (const TWyxShape* shape : shapes) pass.push_back(OwnPass(*shape));
  std::vector<int> parents;
  for (const TCut& cut : cuts) parents.push_back(cut.Parent);
  // Going outermost first, a marked parent has already been linked past its own marked parents, so
  // a single step up reaches a contour that is cut, or -1.
  std::vector<int> order = OutermostFirst(parents);
  for (const int index : order) {
    // A marked contour frees nothing, so what it holds answers to the next contour that is cut.
    int& parent = cuts[index].Parent;
    if (parent >= 0 && pass[parent] == kMarkingPass) parent = cuts[parent].Parent;
  }
  // Going innermost first carries a late pass up the whole chain. A contour of pass 2 around a
  // hole of pass 5 moves to pass 5, and so does a contour around both if its own pass is lower.
  std::ranges::reverse(order);
  for (const int index : order) {
    if (const int parent = cuts[index].Parent; parent >= 0) pass[parent] = std::max(pass[parent], pass[index]);
  }
  std::map<int, std::vector<int>> passes;
  for (int i = 0; i < std::ssize(shapes); ++i) passes[pass[i]].push_back(i);
  return passes;
}

/// The cuts at the given ascending indices, with their parents numbered among themselves.
std::vector<TCut> Subset(const std::vector<TCut>& cuts, const std::vector<int>& indices) {
  std::vector<TCut> subset;
  for (const int index : indices) {
    TCut& cut = subset.emplace_back(cuts[index]);
    // The binary search needs ascending indices. Among 2, 5 and 7, a parent of 7 becomes 2, while
    // a parent of 6 is absent and becomes -1. Such a parent belongs to a later pass, so there is
    // nothing to wait for within this one.
    const auto parent = std::ranges::lower_bound(indices, cut.Parent);
    cut.Parent = parent != indices.end() && *parent == cut.Parent ? static_cast<int>(parent - indices.begin()) : -1;
  }
  return subset;
}

std::vector<TWyxShape*> LiveInDrawingOrder(const TWyxShapes& shapes, const TWyxShapeList& drawing_order) {
  std::unordered_map<const TWyxShape*, std::size_t> places;
  // The first mention of a shape fixes its place, as emplace ignores repeats. For a drawing order
  // of C, A and live shapes A, B, C, the places are C 0, A 1 and B 2.
  for (const auto& shape : drawing_order) places.emplace(shape.get(), places.size());
  std::vector<TWyxShape*> live = shapes.Live();
  for (const TWyxShape* shape : live) places.emplace(shape, places.size());
  std::ranges::sort(live, {}, [&places](const TWyxShape* shape) { return places.at(shape); });
  return live;
}

void SetCutOrder(TWyxShapes& shapes, const TWyxShapeList& order) {
  shapes.SetHasCutOrder(true);
  std::vector<TGsNode*> nodes;
  for (const auto& shape : order) {
    TGsNode* node = shape->GetNode();
    // A shape that is only held here is cut where it stands in the list.
    if (!node || node->GetParent() != &shapes.GetTopNode()) return shapes.SequenceLoad(order);
    // Nodes are only collected here, so falling back to SequenceLoad never finds the order half
    // changed.
    nodes.push_back(node);
  }
  shapes.GetTopNode().MoveLast(nodes);
}

}  // namespace

std::vector<TGsNode*> SortNodes(const std::vector<TGsNode*>& nodes, TPoint2D home, TSortKind kind) {
  return Sorted(nodes, home, kind);
}

TWyxShapeList SortShapes(const TWyxShapeList& shapes, TPoint2D home, TSortKind kind) {
  return Sorted(shapes, home, kind);
}

void SortCutOrder(TWyxShapes& shapes, TPoint2D home, TSortKind kind) {
  if (CADConfig().SortInsideParts) {
    // Parts are sorted before the nodes are measured, so the starts and ends used below are read
    // after any reordering inside them. Fly-scan inserts keep the order that they have.
    for (const TWyxInsert* insert : shapes.Live<TWyxInsert>()) {
      if (!insert->IsFlyScan()) SortByLayerAndChannel(insert->GetShapes(), true);
    }
  }
  std::vector<TGsNode*> nodes;
  for (const auto& node : shapes.GetTopNode().SubNodes()) {
    if (node->CanExport(0)) nodes.push_back(node.get());
  }
  shapes.SetHasCutOrder(true);
  shapes.GetTopNode().MoveLast(SortNodes(nodes, home, kind));
}

void SortByLayerAndChannel(TWyxShapes& shapes, bool shorten_moves, const TWyxShapeList& drawing_order) {
  const std::vector<TWyxShape*> live = LiveInDrawingOrder(shapes, drawing_order);
  // Without live shapes there is no bounding box to start from, and the list keeps its cut-order
  // setting.
  if (live.empty()) return;
  std::vector<TCut> cuts = CutsOf(live);
  TPoint2D position = shapes.GetBoundBox().MinPoint();
  TWyxShapeList order;
  // The map runs through the passes in ascending order, so marking comes first. The split also
  // relinks the parents in cuts, on which Subset relies.
  for (const auto& [pass, indices] : SplitIntoPasses(live, cuts)) {
    const std::vector<TCut> subset = Subset(cuts, indices);
    for (const int step : shorten_moves ? NearestOrder(subset, position) : ListedOrder(subset)) {
      // A step counts within the pass, so it goes through indices to reach the shape. The position
      // carries over, and the next pass starts from where this one ended.
      order.push_back(Share(live[indices[step]]));
      position = subset[step].End;
    }
  }
  SetCutOrder(shapes, order);
}

}  // namespace sheetnest

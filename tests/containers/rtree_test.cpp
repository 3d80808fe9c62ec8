/*
 * Checks the R-tree against a plain scan of a map, then its shape, its split, its traversals and
 * what it refuses. The helpers walk the nodes from the root to measure height, fan-out and the
 * number of nodes a search has to look at. They dereference the root, which is null in an emptied
 * tree.
 */
#include "containers/rtree.h"

#include <functional>
#include <map>
#include <numeric>
#include <random>

#include <gmock/gmock.h>

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;
using TNode = TRTree<int>::TNode;

TRect2D UnitBox(double x, double y) { return {x, y, x + 1, y + 1}; }

std::vector<int> Items(const std::vector<const TNode*>& nodes) {
  std::vector<int> items;
  for (const TNode* node : nodes) items.push_back(node->Data());
  return items;
}

std::vector<std::size_t> RootFanOut(const TRTree<int>& tree) {
  std::vector<std::size_t> counts;
  for (const auto& child : tree.Root()->ChildNodes()) counts.push_back(child->ChildNodes().size());
  return counts;
}

// Counts rejected nodes too, since their boxes had to be tested.
int NodesVisited(const TNode& node, const TRect2D& box) {
  int count = 1;
  if (!node.Box().IntersectWith(box)) return count;
  for (const auto& child : node.ChildNodes()) count += NodesVisited(*child, box);
  return count;
}

// Follows the first child only, which gives the height of the whole tree if all data lies equally
// deep.
int Height(const TNode& node) { return node.IsDataNode() ? 0 : 1 + Height(*node.ChildNodes().front()); }

TEST(RTree, SearchesEqualAScanThroughInsertsRemovalsAndBulkLoads) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // The remainder is taken directly because the standard fixes the engine's numbers but not
    // those of its distributions.
    const auto below = [&random](unsigned limit) { return static_cast<int>(random() % limit); };
    // Whole numbers make boxes touch, coincide and collapse often.
    const auto any_box = [&] {
      const double x = below(60);
      const double y = below(60);
      return TRect2D{x, y, x + below(8), y + below(8)};
    };
    TRTree<int> tree(4 + seed % 5);
    std::map<int, TRect2D> held;
    if (seed % 2 == 1) {
      // Gives 5 to 485 items for the odd seeds, all below the 500 from which the steps draw.
      std::vector<int> items(1 + seed * seed * 4);
      std::iota(items.begin(), items.end(), 0);
      std::vector<TRect2D> boxes;
      for (const int item : items) boxes.push_back(held[item] = any_box());
      tree.Initialize(items, boxes);
    }
    for (int step = 0; step < 3000; ++step) {
      const int item = below(500);
      // For 2000 steps a missing item is inserted and a held one removed. After that there are
      // only removals, some of items not in the tree, which must leave the count alone.
      if (step < 2000 && !held.contains(item)) {
        tree.Insert(item, held[item] = any_box());
      } else {
        tree.Remove(item);
        held.erase(item);
      }
      const TRect2D query = any_box();
      const double tol = below(2);
      std::vector<int> expected;
      for (const auto& [key, box] : held) {
        if (box.InflatedRect(tol).IntersectWith(query)) expected.push_back(key);
      }
      std::vector<int> found = tree.Search(query, tol);
      std::ranges::sort(found);
      ASSERT_EQ(found, expected);
      ASSERT_EQ(tree.Count(), std::ssize(held));
      // MayIntersect() takes no tolerance, so it can be compared only when that is 0.
      ASSERT_TRUE(tol > 0 || tree.MayIntersect(query) == !expected.empty());
    }
    for (const int item : tree.GetAllData()) tree.Remove(item);
    EXPECT_EQ(tree.Root(), nullptr);
  }
}

TEST(RTree, StaysShallowAndSelectiveInAnyOrderOfInserts) {
  constexpr int kCount = 100'000;
  // 7919 shares no factor with 100,000, so each position occurs exactly once, out of order.
  const auto scattered = [](int i) { return static_cast<double>(i * 7919LL % kCount); };
  const std::map<std::string, std::function<TRect2D(int)>> layouts = {
      {"ascending", [](int i) { return UnitBox(i, i); }},
      {"descending", [](int i) { return UnitBox(-i, 0); }},
      {"grid", [](int i) { return UnitBox(i % 300, std::floor(i / 300.0)); }},
      {"identical", [](int) { return UnitBox(0, 0); }},
      {"points on a line",
       [&](int i) {
         return TRect2D::AtPoint({scattered(i), 0});
       }},
      {"upright stretches",
       [&](int i) {
         return TRect2D{0, scattered(i), 0, scattered(i) + 1};
       }},
  };
  for (const auto& [name, box_of] : layouts) {
    TRTree<int> tree;
    for (int i = 0; i < kCount; ++i) tree.Insert(i, box_of(i));
    EXPECT_LE(Height(*tree.Root()), 9) << name;
    // When all boxes are the same, a search has to visit everything.
    if (name == "identical") continue;
    for (int i = 0; i < kCount; i += 997) ASSERT_LT(NodesVisited(*tree.Root(), box_of(i)), kCount / 100) << name;
  }
}

TEST(RTree, TheNinthItemSplitsTheRootAlongTheCheaperAxis) {
  TRTree<int> tree;
  // Even items lie near y = 0 and odd ones near y = 10, while their x ranges overlap. A split
  // along y therefore parts them cleanly: 0, 2, 4, 6, 8 and 1, 3, 5, 7.
  for (int i = 0; i < 8; ++i) tree.Insert(i, UnitBox(i * 0.1, i % 2 * 10 + i * 0.1));
  tree.Insert(8, UnitBox(0, 0));
  EXPECT_THAT(RootFanOut(tree), ElementsAre(5, 4));
  EXPECT_THAT(tree.Search({-1, -1, 20, 20}), ElementsAre(0, 2, 4, 6, 8, 1, 3, 5, 7));

  // Only data nodes carry an item; the others show as 0.
  EXPECT_THAT(Items(tree.Root()->HierarchicalTraversal()), ElementsAreArray({0, 0, 0, 0, 2, 4, 6, 8, 1, 3, 5, 7}));
  EXPECT_THAT(Items(tree.Root()->PreorderTraversal()), ElementsAreArray({0, 0, 0, 2, 4, 6, 8, 0, 1, 3, 5, 7}));
  EXPECT_THAT(Items(tree.Root()->PostOrderTraversal()), ElementsAreArray({0, 2, 4, 6, 8, 0, 1, 3, 5, 7, 0, 0}));
}

TEST(RTree, RefusedInputChangesNothing) {
  const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<TRect2D> boxes(9, UnitBox(0, 0));
  TRTree<int> tree(items, boxes);
  EXPECT_THROW(tree.Insert(3, UnitBox(50, 50)), EListError);
  EXPECT_THROW(tree.Initialize({}, boxes), EListError);
  EXPECT_THROW(tree.Initialize({20, 20}, boxes), EListError);
  EXPECT_THROW(tree.Initialize(items, {UnitBox(0, 0)}), ERTreeError);
  // Bulk loading fills the first node with eight, and the refused calls must not have rebuilt or
  // emptied anything.
  EXPECT_THAT(RootFanOut(tree), ElementsAre(8, 1));
  EXPECT_THAT(tree.Search({-99, -99, 99, 99}), UnorderedElementsAreArray(items));
  EXPECT_EQ(tree.GetRandomData(), 1);
  tree.Clear();
  EXPECT_THROW(std::ignore = tree.GetRandomData(), ERTreeError);
}

TEST(RTree, RecordsAreItemsByValueAndPointsFindThemWithinTheTolerance) {
  const TArc2D arc{{0.0, 2}, 3, 0, 1};
  TRTree<TArc2D> tree;
  tree.Insert(arc, UnitBox(0, 0));
  tree.Insert({{0, 2}, 3, 0, -1}, TRect2D{});
  // -0.0 equals 0.0 although its bits differ, so this is the first arc again; the one before
  // differs in its last value and is accepted.
  EXPECT_THROW(tree.Insert({{-0.0, 2}, 3, 0, 1}, UnitBox(0, 0)), EListError);
  std::vector<TArc2D> found;
  tree.Search(TPoint2D{1.5, 1}, found, 0.5);
  // The box ends at x = 1, so 1.5 is just within the tolerance and 1.51 is not. The arc found
  // earlier stays in the list, as a search adds to it.
  tree.Search(TPoint2D{1.51, 1}, found, 0.5);
  EXPECT_THAT(found, ElementsAre(arc));
}

}  // namespace
}  // namespace sheetnest

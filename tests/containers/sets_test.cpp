/*
 * Checks the ordered map, its owning variants, the collection and the group set, which splits
 * elements into numbered groups. Small cases compare exact contents, so order counts as well as
 * membership. The group set also runs through long random sequences beside a plain list model;
 * after a step has changed both, their groups and the group index of each value must agree. The
 * seeds are fixed, so a failing run can be repeated.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "containers/collection.h"
#include "containers/group_set.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Pair;
using TInts = TCollection<int>;

TEST(OrderedMap, KeepsInsertionOrderThroughReplacingRemovingAndCopying) {
  TOrderedMap<std::string, int> map;
  for (const char* key : {"z", "a", "m"}) map.Add(key, map.Count());
  EXPECT_THROW(map.Add("a", 9), EListError);
  EXPECT_THROW(std::ignore = map.At("A"), EListError);
  // Setting a present key keeps its place, so z stays first. The key a moves to the back, because
  // it is removed before operator[] creates it anew at 0 and adds 5.
  map.AddOrSetValue("z", 7);
  map.Remove("a");
  map["a"] += 5;

  auto copy = map;
  map.Clear();
  EXPECT_THAT(copy, ElementsAre(Pair("z", 7), Pair("m", 2), Pair("a", 5)));
  EXPECT_EQ(copy.At("m"), 2);
}

TEST(OrderedMap, OwningMapsFreeWhatTheyLetGo) {
  using TUse = std::shared_ptr<int>;
  const TUse uses = std::make_shared<int>();
  TOwnValueDic<int, TUse> values;
  values.Add(1, std::make_unique<TUse>(uses));
  // The replaced pointer must be freed here: uses itself, one value and one key make 3, and a leak
  // would make 4.
  values.AddOrSetValue(1, std::make_unique<TUse>(uses));
  TOwnKeyDic<TUse, int> keys;
  keys.Add(std::make_unique<TUse>(uses), 4);
  EXPECT_EQ(uses.use_count(), 3);
  EXPECT_TRUE(keys.Remove(keys.Keys().front()));
  EXPECT_EQ(uses.use_count(), 2);
}

TEST(Collection, AlgebraAgreesInPlaceAndAsANewSetAlsoWithItself) {
  const TInts a = {1, 2, 3};
  const TInts b = {4, 3, 2};
  const struct {
    void (TInts::*InPlace)(const TInts&);
    TInts (TInts::*To)(const TInts&) const;
    TInts WithB;
    TInts WithItself;
  } operations[] = {{&TInts::Union, &TInts::UnionTo, {1, 2, 3, 4}, a},
                    {&TInts::Intersection, &TInts::IntersectionTo, {2, 3}, a},
                    {&TInts::Difference, &TInts::DifferenceTo, {1}, {}},
                    {&TInts::ExclusiveOr, &TInts::ExclusiveOrTo, {1, 4}, {}}};
  for (const auto& operation : operations) {
    TInts set = a;
    (set.*operation.InPlace)(b);
    // ToArray pins the order too: what is left of a comes first, then what b adds. The
    // intersection is 2, 3 although b lists 3 first.
    EXPECT_EQ(set.ToArray(), operation.WithB.ToArray());
    EXPECT_TRUE((a.*operation.To)(b).Equals(operation.WithB));
    // The set now becomes its own argument, so an operation that changes it while still reading
    // the argument would go wrong.
    set = a;
    (set.*operation.InPlace)(set);
    EXPECT_EQ(set.ToArray(), operation.WithItself.ToArray());
  }
  EXPECT_FALSE(a.Equals(b));
}

TEST(Collection, HoldsEachValueOnce) {
  TCollection<std::pair<int, int>> pairs(std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {1, 2}});
  EXPECT_FALSE(pairs.Add({2, 1}));
  pairs.CopyFrom(pairs, true);
  EXPECT_THAT(pairs, ElementsAre(Pair(1, 2), Pair(2, 1)));
}

class GroupSet : public testing::Test {
 protected:
  GroupSet() {
    for (const std::string group : {"ab", "c", "de", "h"}) Set.AddGroup({group.begin(), group.end()});
  }

  /// Also checks that every element knows its group.
  [[nodiscard]] std::string Layout() const {
    std::string layout;
    for (int i = 0; i < Set.GroupCount(); ++i) {
      for (const char element : Set.GetGroup(i)) {
        EXPECT_EQ(Set.QueryGroup(element), i) << element;
        layout += element;
      }
      layout += '|';
    }
    // One character per element and one bar per group: the starting layout ab|c|de|h| has 6 + 4 =
    // 10.
    EXPECT_EQ(Set.ElementCount() + Set.GroupCount(), std::ssize(layout));
    return layout;
  }

  TGroupSet<char> Set;
};

TEST_F(GroupSet, AddingMergesAllThatItTouchesAtTheSmallestIndex) {
  // The elements e and a touch groups 2 and 0. The new f is appended to group 0 first, then de is
  // moved there, which gives abfde.
  Set.AddGroup({'e', 'f', 'a'});
  EXPECT_EQ(Layout(), "abfde|c|h|");
  Set.AddGroup({'c', 'h', 'x', 'b'});
  Set.AddGroup({});
  Set.AddGroup({'y'});
  EXPECT_EQ(Layout(), "abfdexhc|y|");
}

TEST_F(GroupSet, MergingDeletingAndReplacingKeepTheNumbering) {
  // The first argument is the group that stays. Removing group 0 moves it from index 2 to 1.
  Set.MergeTwoGroup(2, 0);
  EXPECT_EQ(Layout(), "c|deab|h|");
  Set.Delete(0);
  // The element c is free again, since its group was deleted just before; it takes the place of e
  // within the group.
  EXPECT_TRUE(Set.Replace('e', 'c'));
  EXPECT_TRUE(Set.AddElement('z', 1));
  Set.CopyFrom(Set, true);
  EXPECT_EQ(Layout(), "dcab|hz|");
}

TEST_F(GroupSet, RefusalsChangeNothing) {
  EXPECT_THROW(Set.AddNewGroup({'x', 'a'}), EListError);
  EXPECT_THROW(Set.AddGroup({'x', 'x'}), EListError);
  EXPECT_THROW(Set.Replace('a', 'h'), EListError);
  EXPECT_THROW(Set.MergeTwoGroup(4, 0), EListError);
  EXPECT_THROW(Set.Delete(-1), EListError);
  // A source index past the end is ignored, whereas the same index as target throws above.
  Set.MergeTwoGroup(0, 4);
  EXPECT_FALSE(Set.Replace('x', 'y'));
  EXPECT_FALSE(Set.AddElement('x', 4));
  EXPECT_FALSE(Set.AddElement('a', 1));
  EXPECT_TRUE(Set.AddElement('a', 0));
  EXPECT_EQ(Layout(), "ab|c|de|h|");
}

/// The partition as the groups' own lists spell it out, merged and renumbered step by step.
class TGroupListModel {
 public:
  [[nodiscard]] int Find(int element) const {
    for (std::size_t i = 0; i < Groups.size(); ++i) {
      if (std::ranges::find(Groups[i], element) != Groups[i].end()) return static_cast<int>(i);
    }
    return -1;
  }
  void AddGroup(const std::vector<int>& group) {
    std::vector<int> touched;
    for (const int element : group) {
      if (const int index = Find(element); index >= 0 && std::ranges::find(touched, index) == touched.end())
        touched.push_back(index);
    }
    if (touched.empty()) {
      if (!group.empty()) Groups.push_back(group);
      return;
    }
    std::ranges::sort(touched);
    for (const int element : group) {
      if (Find(element) < 0) Groups[touched.front()].push_back(element);
    }
    // Merging from the highest index down keeps the lower indices in touched valid, since an erase
    // shifts only the groups behind it.
    for (auto index = touched.rbegin(); *index != touched.front(); ++index) Merge(touched.front(), *index);
  }
  // Target and source must differ: a vector may not insert a range of its own elements, and the
  // erase would drop the group.
  void Merge(int target, int source) {
    Groups[target].insert(Groups[target].end(), Groups[source].begin(), Groups[source].end());
    Groups.erase(Groups.begin() + source);
  }

  std::vector<std::vector<int>> Groups;
};

TEST(GroupSetModel, LongRunsAgreeWithTheGroupsListedOneByOne) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // The limit must be above 0 because of the modulo, hence the checks of count before a group is
    // picked.
    const auto below = [&random](int limit) { return static_cast<int>(random() % limit); };
    TGroupSet<int> set;
    TGroupListModel model;
    for (int step = 0; step < 400; ++step) {
      const int count = set.GroupCount();
      switch (below(8)) {
        case 0:
          if (count > 0) {
            const int index = below(count);
            set.Delete(index);
            model.Groups.erase(model.Groups.begin() + index);
          }
          break;
        case 1:
          if (count > 1) {
            const int target = below(count);
            const int source = below(count);
            set.MergeTwoGroup(target, source);
            if (target != source) model.Merge(target, source);
          }
          break;
        default: {
          std::vector<int> group;
          for (int size = below(4); size > 0; --size) {
            const int element = below(120);
            // Repeated values are left out because AddGroup throws on them. A size of 0 gives the
            // empty group, which must change nothing.
            if (std::ranges::find(group, element) == group.end()) group.push_back(element);
          }
          set.AddGroup(group);
          model.AddGroup(group);
        }
      }
      ASSERT_EQ(set.Groups(), model.Groups);
      for (int element = 0; element < 120; ++element) ASSERT_EQ(set.QueryGroup(element), model.Find(element));
    }
  }
}

}  // namespace
}  // namespace sheetnest

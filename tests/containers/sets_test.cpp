#include <string>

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
    EXPECT_EQ(set.ToArray(), operation.WithB.ToArray());
    EXPECT_TRUE((a.*operation.To)(b).Equals(operation.WithB));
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
    EXPECT_EQ(Set.ElementCount() + Set.GroupCount(), std::ssize(layout));
    return layout;
  }

  TGroupSet<char> Set;
};

TEST_F(GroupSet, AddingMergesAllThatItTouchesAtTheSmallestIndex) {
  Set.AddGroup({'e', 'f', 'a'});
  EXPECT_EQ(Layout(), "abfde|c|h|");
  Set.AddGroup({'c', 'h', 'x', 'b'});
  Set.AddGroup({});
  Set.AddGroup({'y'});
  EXPECT_EQ(Layout(), "abfdexhc|y|");
}

TEST_F(GroupSet, MergingDeletingAndReplacingKeepTheNumbering) {
  Set.MergeTwoGroup(2, 0);
  EXPECT_EQ(Layout(), "c|deab|h|");
  Set.Delete(0);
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
  Set.MergeTwoGroup(0, 4);
  EXPECT_FALSE(Set.Replace('x', 'y'));
  EXPECT_FALSE(Set.AddElement('x', 4));
  EXPECT_FALSE(Set.AddElement('a', 1));
  EXPECT_TRUE(Set.AddElement('a', 0));
  EXPECT_EQ(Layout(), "ab|c|de|h|");
}

}  // namespace
}  // namespace sheetnest

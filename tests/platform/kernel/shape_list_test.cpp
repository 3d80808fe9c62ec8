/*
 * Checks the shape list together with the tree of nodes that holds its cut order. The two orders
 * are separate: moving or grouping nodes changes what is cut first but leaves the list indices
 * alone. The owner of a list may refuse a shape, and it hears when a shape becomes live or stops
 * being so. Orders are compared by colour, which serves as the shape's number.
 */
#include <gmock/gmock.h>

#include "document_fixtures.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

// Records a shape that comes as its colour and one that goes as the negative colour. The default
// refused colour of -1 matches none of the numbers used here, so nothing is refused until a test
// sets it.
class TRecordingPortion : public TWyxDocPortion {
 public:
  void CheckCanAdd(const TWyxShape& shape) const override {
    if (shape.GetColor() == RefusedColor) throw EListError("refused");
  }
  void ShapeAdded(TWyxShape& shape) override { Events.push_back(shape.GetColor()); }
  void ShapeRemoved(TWyxShape& shape) override { Events.push_back(-shape.GetColor()); }

  std::vector<int> Events;
  int RefusedColor = -1;
};

// Unlike a plain line, this one is written to the file even after it has been erased.
class TKeptLine : public TWyxLine {
 public:
  [[nodiscard]] bool CanSaveToFile(int /*param*/) const override { return true; }
};

class ShapeList : public testing::Test {
 protected:
  ShapeList() {
    TBundleNode::Register();
    for (int number = 1; number <= 4; ++number) shapes.Add(Numbered(number));
  }

  // The indices are list positions, not shape numbers: {2, 0} takes shapes 3 and 1, to be cut in
  // that order. The group is added at the end of the cut order.
  std::shared_ptr<TBundleNode> Bundle(std::initializer_list<int> indices) {
    auto bundle = New<TBundleNode>();
    for (const int index : indices) bundle->Take(shapes[index]);
    order.Add(bundle);
    return bundle;
  }

  // The declaration order matters, since the two references below are bound through this pointer.
  // They dangle once a test resets it.
  std::shared_ptr<TCADDocument> document = New<TCADDocument>();
  TWyxShapes& shapes = document->GetActiveModel().GetShapes();
  TGsTopNode& order = shapes.GetTopNode();
};

TEST(ShapeListOwner, HearsOnceOfEachShapeThatComesOrGoes) {
  const auto portion = New<TRecordingPortion>();
  const auto first = Numbered(1);
  const auto second = Numbered(2);
  for (const auto& shape : {first, second, first}) portion->GetShapes().Add(shape);
  first->Erase();
  first->Erase();
  first->Restore();
  second->Erase();
  portion->Reset();
  first->Erase();
  // The repeated add and the second erase stay silent. The reset reports shape 1 alone, because
  // shape 2 was already erased, and erasing shape 1 afterwards no longer reaches the owner.
  EXPECT_THAT(portion->Events, ElementsAre(1, 2, -1, 1, -2, -1));
  EXPECT_EQ(portion->GetTopNode().GetSubCount(), 0);
}

TEST(ShapeListOwner, ARefusedShapeLeavesTheListAsItWas) {
  const auto portion = New<TRecordingPortion>();
  TWyxShapes& shapes = portion->GetShapes();
  const auto kept = Numbered(1);
  const auto erased = Numbered(2);
  shapes.Add(kept);
  shapes.Add(erased);
  erased->Erase();
  portion->Events.clear();
  const auto refused = Numbered(3);
  portion->RefusedColor = 3;
  EXPECT_THROW(shapes.Add(refused), EListError);
  EXPECT_THROW(shapes.InsertAfter(refused, *kept), EListError);
  EXPECT_THROW(shapes.Hold(refused), EListError);
  // The refusal must come before the shape is tied to the list, or it would be left with a home
  // that does not contain it.
  EXPECT_EQ(refused->GetHomeList(), nullptr);
  portion->RefusedColor = 2;
  // Restoring makes a shape live again, so the owner is asked as it is for a new one. A refusal
  // leaves the shape erased.
  EXPECT_THROW(erased->Restore(), EListError);
  EXPECT_TRUE(erased->IsErased());
  EXPECT_EQ(shapes.GetCount(), 2);
  EXPECT_EQ(shapes.GetTopNode().GetSubCount(), 2);
  EXPECT_THAT(portion->Events, ElementsAre());
  // An erased shape is not live in the list, so it may come whatever the owner thinks of it.
  refused->Erase();
  portion->RefusedColor = 3;
  shapes.Add(refused);
  EXPECT_EQ(shapes.GetCount(), 3);
}

TEST_F(ShapeList, AShapeHasOneHomeAndMayOutliveIt) {
  const auto loose = Numbered(9);
  {
    TWyxShapes passing;
    // This shape already has a home and keeps it, while the loose one below gets its first home
    // here.
    passing.Add(shapes.Items()[0]);
    passing.Add(loose);
    // Moving the list must redirect the home of its shapes and the link from its top node, since
    // both pointed to the old object.
    const TWyxShapes moved = std::move(passing);
    EXPECT_EQ(shapes[0].GetHomeList(), &shapes);
    EXPECT_EQ(loose->GetHomeList(), &moved);
    EXPECT_EQ(moved.GetTopNode().GetShapes(), &moved);
  }
  EXPECT_EQ(loose->GetHomeList(), nullptr);
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(1, 2, 3, 4));

  TWyxShapes survivor;
  survivor.Add(shapes.Items()[1]);
  document.reset();
  // The shape outlives its document, so changing it must work without one.
  survivor[0].TranslateBy({1, 1});
  EXPECT_EQ(survivor[0].GetDocument(), nullptr);
  EXPECT_THAT(CutNumbers(survivor), ElementsAre(2));
}

TEST_F(ShapeList, TheExportFollowsTheNodes) {
  // The order goes from 1, 2, 3, 4 to 3, 1, 2, 4, then to 3, 2, 4, 1 and, with the new shape, to
  // 3, 5, 2, 4, 1. Erasing shape 2 takes it out of the export.
  order.MoveFirst(*shapes[2].GetNode());
  order.MoveAfter(*shapes[0].GetNode(), shapes[3].GetNode());
  shapes.InsertAfter(Numbered(5), shapes[2]);
  shapes[1].Erase();
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(3, 5, 4, 1));
  EXPECT_EQ(shapes[3].GetColor(), 5);
  // The erased shape 2 keeps its node, so shape 1 stands at position 4 behind 3, 5, 2 and 4.
  EXPECT_EQ(order.GetNodeID(shapes[0].GetNode()), 4);
  EXPECT_EQ(order.PriorNode(order.GetSubNode(0)), nullptr);

  TWyxShapes copy;
  copy.Add(Numbered(8));
  // What the target held is replaced. List order and cut order are carried over separately: shape
  // 1 is first in the list although shape 3 is cut first.
  shapes.CopyShapesAndNodesTo(copy);
  EXPECT_THAT(CutNumbers(copy), ElementsAre(3, 5, 4, 1));
  EXPECT_EQ(copy[0].GetColor(), 1);

  // The stranger 7 and the repeated shape 1 are skipped. Shapes not named follow in their former
  // order, which gives 1, 4, 3, 5, and the list itself takes the same order.
  shapes.SequenceLoad({shapes.Items()[0], Numbered(7), shapes.Items()[4], shapes.Items()[0]});
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(1, 4, 3, 5));
  EXPECT_EQ(shapes.SequenceSave(), shapes.Items());
}

TEST_F(ShapeList, AShapesNodeAnswersAsTheShapeDoes) {
  const auto circle = New<TWyxCircle>(TPoint2D{50, 0}, 5.0);
  shapes.Add(circle);
  TGsNode& node = *circle->GetNode();
  EXPECT_TRUE(node.GetIsClosed());
  EXPECT_FALSE(shapes[0].GetNode()->GetIsClosed());
  EXPECT_TRUE(node.GetBoundbox().Equals(circle->GetBoundBox()));
  EXPECT_NEAR(node.GetOutlineArea(), 25 * kPi, 0.01);
  EXPECT_EQ(node.GetShape(), circle->GetShape());
  const TNearestCurve nearest = node.GetNearestCurve({60, 0});
  EXPECT_EQ(nearest.Curve, circle.get());
  // The centre is 10 away and the radius is 5, so 5 remains.
  EXPECT_NEAR(nearest.Distance, 5, 1e-9);
  ASSERT_EQ(node.GetDrawIndexPoss().size(), 1U);
  EXPECT_TRUE(node.GetDrawIndexPoss()[0].Equals(circle->GetStartPoint()));

  const bool clockwise = circle->GetIsClockWise();
  node.ReverseDir();
  EXPECT_NE(circle->GetIsClockWise(), clockwise);
  node.SetSelected(true);
  EXPECT_TRUE(circle->GetSelected());
  TWyxShapes copies;
  node.CopyShapesTo(copies);
  ASSERT_EQ(copies.GetCount(), 1);
  EXPECT_NE(&copies[0], circle.get());
  EXPECT_TRUE(copies[0].GetBoundBox().Equals(circle->GetBoundBox()));
}

TEST_F(ShapeList, AGroupCutsItsMembersInPlaceOfTheirOwnNodes) {
  const auto bundle = Bundle({2, 0});
  const auto latecomer = Numbered(5);
  // The group takes the shape before the list holds it, and the later add must not make it cut
  // twice.
  bundle->Take(*latecomer);
  shapes.Add(latecomer);
  EXPECT_EQ(order.GetSubCount(), 5);
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(2, 4, 3, 1, 5));

  shapes.Remove(shapes[2]);
  EXPECT_EQ(order.GetSubCount(), 4);
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(2, 4, 1, 5));
}

TEST_F(ShapeList, AShapeThatChangesClassKeepsItsPlaces) {
  const auto circle = New<TWyxCircle>(Org2D, 1.0);
  circle->SetColor(5);
  shapes.InsertAfter(circle, shapes[0]);
  // The list now reads 1, 5, 2, 3, 4, so index 3 is shape 3 and the circle is cut after it.
  order.MoveAfter(*circle->GetNode(), shapes[3].GetNode());
  // Uneven scaling replaces the circle by another object, which must inherit its list index, its
  // place in the cut order and its colour.
  shapes.Transform(TMatrix2D().Scale(2, 1));
  EXPECT_FALSE(shapes.Contains(*circle));
  EXPECT_TRUE(shapes[1].GetBoundBox().Equals({-2, -1, 2, 1}, 1e-3));
  EXPECT_THAT(CutNumbers(shapes), ElementsAre(1, 2, 3, 5, 4));
}

TEST_F(ShapeList, TheOrderSurvivesSavingAlsoForAShapeThatIsSavedErased) {
  const auto kept = New<TKeptLine>();
  kept->SetColor(5);
  shapes.Add(kept);
  order.MoveAfter(*kept->GetNode(), shapes[1].GetNode());
  order.MoveFirst(*Bundle({2, 0}));
  // Both shapes are erased before saving, but this one is still written and comes back live
  // between the group 3, 1 and shape 4. Shape 2 is dropped.
  kept->Erase();
  shapes[1].Erase();

  const std::string xml = XmlOf(*document);
  const auto loaded = DocumentFrom(xml);
  EXPECT_THAT(CutNumbers(loaded->GetActiveModel().GetShapes()), ElementsAre(3, 1, 5, 4));
  // Saving the loaded document must give the same text, so nothing is lost or renumbered on the
  // way.
  EXPECT_EQ(XmlOf(*loaded), xml);
}

TEST_F(ShapeList, EveryShapeIsCutOnceWhateverTheStoredOrderSays) {
  const auto bundle = [this](int a, int b) {
    return Format(R"(<Bundle><Member Handle="%d"/><Member Handle="%d"/></Bundle>)",
                  {std::int64_t{shapes[a].GetHandle()}, std::int64_t{shapes[b].GetHandle()}});
  };
  // Steps use list indices from zero, so index 2 is shape 3. Repeated, unknown and out-of-range
  // steps are skipped, and shapes not named follow in list order. A group outranks a single step:
  // in the third case shape 2 is cut within its group, after shape 4. Between groups the first one
  // keeps a shape, so in the last case the second group is left with shape 1 alone.
  const std::pair<std::string, std::vector<int>> cases[] = {
      {R"(<Shape Index="2"/><Shape Index="2"/><Shape Index="9"/><Shape Index="-1"/>)", {3, 1, 2, 4}},
      {R"(<Unheard/><Shape Index="3"/>)", {4, 1, 2, 3}},
      {R"(<Shape Index="1"/><Shape Index="3"/>)" + bundle(1, 0), {4, 2, 1, 3}},
      {bundle(2, 1) + bundle(1, 0) + bundle(2, 1), {3, 2, 1, 4}},
  };
  for (const auto& [steps, expected] : cases) {
    const auto loaded =
        DocumentFrom(ReplaceAll(XmlOf(*document), "</Entities>", "<CutOrder>" + steps + "</CutOrder></Entities>"));
    EXPECT_EQ(CutNumbers(loaded->GetActiveModel().GetShapes()), expected) << steps;
  }
}

TEST(Dictionary, FindsItemsByNameThroughRenamingErasingAndMoving) {
  const auto names = New<TWyxNamedDictionary>();
  const auto add = [&names](const std::string& name) {
    auto item = New<TWyxNamedObject>();
    item->SetName(name);
    names->Add(item);
    return item;
  };
  const auto first = add("Bracket");
  EXPECT_EQ(names->GetByName("BRACKET"), first.get());
  const auto second = add("Lid");
  EXPECT_EQ(names->GetByName("lid"), second.get());
  // Both items now share a name apart from case. The lookup returns the first live one in list
  // order, so moving or erasing an item changes the answer.
  second->SetName("bracket");
  EXPECT_EQ(names->GetByName("Lid"), nullptr);
  names->Move(*second, 0);
  EXPECT_EQ(names->GetByName("Bracket"), second.get());
  second->Erase();
  EXPECT_EQ(names->GetByName("Bracket"), first.get());
  names->Remove(*first);
  EXPECT_EQ(names->GetByName("Bracket"), nullptr);
  // One item is left, the erased one at index 0, so index 1 is out of range.
  EXPECT_THROW(static_cast<void>(names->GetItem(1)), EListError);
}

}  // namespace
}  // namespace sheetnest

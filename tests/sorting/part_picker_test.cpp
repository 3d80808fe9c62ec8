/*
 * Loads a picker from JSON and a saved drawing, then checks which of its zones rest on whole
 * material and how its location is saved, restored and varied. The fixture writes both files to a
 * temporary folder and loads them through the manager, so each test starts from the same picker at
 * index 0. Load can then offer another file in its place. Holding runs the status calculation and
 * collects the names of the partitions left switched on.
 */
#include "sorting/part_picker.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/kernel/document.h"
#include "platform/kernel/simple_curves.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

/// Two components; cups of radius 10 at x = 0, 100 and 200, and a zone whose shape is missing.
class PartPicker : public testing::Test {
 protected:
  PartPicker() {
    const auto drawing = New<TCADDocument>();
    TJson partitions = TJson::array();
    for (int i = 0; i < 3; ++i) {
      const auto cup = New<TWyxCircle>(TPoint2D{100.0 * i, 0}, 10);
      drawing->GetActiveModel().GetShapes().Add(cup);
      // The partition refers to its cup by handle, so the handle is read from the shape that was
      // added to the drawing. The fractional force is expected back as 12.
      partitions.push_back({{"Name", "cup" + std::to_string(i)},
                            {"MaxForce", 12.7},
                            {"ID", std::to_string(i)},
                            {"ShapesID", {cup->GetHandle()}}});
    }
    // The drawing holds just three circles, so this handle finds nothing and the zone must never
    // hold, even on a full plate.
    partitions.push_back({{"Name", "lost"}, {"ShapesID", {99999}}});
    drawing->SaveToFile(FFolder.File("cups.xml"));

    TJson picker = TJson::parse(R"({"name": "Gripper", "rotaterefPoint": [1, 2, 3], "rotateLimit": [-90, 90, 5],
        "sortingSizeRange": {"XLimit": [50, 500], "YLimit": [20, 200]},
        "Components": [{"name": "left", "XLimit": [0, 40, 10], "YLimit": [1, 2]}, {"name": "right"}]})");
    picker["Partitions"] = partitions;
    picker["Resource"]["DataPath"] = FFolder.File("cups.xml");
    Load(TJson::array({{{"endPicker", TJson::array({picker})}}}).dump());
  }

  void Load(const std::string& text) {
    WriteFile(FFolder.File("picker.json"), text);
    // The result is 0 for malformed text as well, so it does not tell whether a picker was taken
    // over; tests look at the picker itself for that.
    EXPECT_EQ(FManager.LoadPickerFromFile(FFolder.File("picker.json")), 0);
  }

  // Fetched anew at each call, so that after Load it gives the picker that is now at index 0.
  TPartPicker& Picker() { return *FManager.GetPicker(0); }

  /// The names of the first component's partitions that hold.
  std::vector<std::string> Holding(const TVPolyline2D& outline, const TVPolyline2DList& holes = {}) {
    TInnerShapesRTree inner_shapes;
    // The tree is given the address of each hole, so the list must outlive the calculation; a
    // temporary passed by the caller lives until the whole call has ended.
    for (const TVPolyline2D& hole : holes) inner_shapes.Insert(&hole, hole.GetBound());
    Picker().CalcPickUpStatus(outline, inner_shapes);
    std::vector<std::string> names;
    for (const auto& partition : Picker().GetPickUpComponents()[0].GetPickUpPartition()) {
      if (partition.GetStatus()) names.push_back(partition.GetName());
    }
    return names;
  }

  TTempFolder FFolder;
  TPartPickerManager FManager;
};

TEST_F(PartPicker, ReadsItsFileAndDescribesItself) {
  // The reference point in the file has three numbers and is not taken, which leaves the origin.
  EXPECT_EQ(Picker().GetRotateRefPoint(), Org2D);
  EXPECT_TRUE(Picker().CanPicked(51, 199));
  // The X range is 50 to 500 and its lower end is excluded: 51 passes, 50 does not.
  EXPECT_FALSE(Picker().CanPicked(50, 100));
  // Each of the two components carries its own copy of the three cups found: 2 * 3 = 6.
  EXPECT_EQ(FManager.GetPickerShapes(0)->size(), 6);
  // Limits need three numbers, so the YLimit of two is described as zeros.
  EXPECT_THAT(
      Picker().ToJson().dump(),
      testing::StartsWith(R"({"Root":{"Name":"Gripper","RotateLimit":[-90.0,90.0,5.0],"Children":[{"Name":"left",)"
                          R"("XLimit":[0.0,40.0,10.0],"YLimit":[0.0,0.0,0.0],"Partition":[{"Name":"cup0",)"
                          R"("MaxForce":12.0,"ID":"0","ShapesID":[)"));
  EXPECT_EQ(FManager.GetPickerDesc(7).dump(), "{}");
  EXPECT_EQ(FManager.ToJson()["FPickerMap"]["0"], Picker().ToJson());
}

TEST_F(PartPicker, HoldsOnlyOnWholeMaterial) {
  const TVPolyline2D plate = TVPolyline2D::FromRect({-50, -50, 250, 50});
  EXPECT_THAT(Holding(plate), ElementsAre("cup0", "cup1", "cup2"));
  // The nearest corner of the hole, (105, 5), is 7.07 from the centre of cup1, within its radius
  // of 10.
  EXPECT_THAT(Holding(plate, {TVPolyline2D::FromRect({105, 5, 120, 20})}), ElementsAre("cup0", "cup2"));
  // A thin notch whose tip reaches (200, 0), the centre of cup2. Most of that cup still has
  // material under it, but that is not enough.
  const TVPolyline2D notched{{-50, -50}, {198, -50}, {200, 0}, {202, -50}, {250, -50}, {250, 50}, {-50, 50}};
  EXPECT_THAT(Holding(notched), ElementsAre("cup0", "cup1"));

  // The offset acts before the turn: the cups come to lie at y = -100, 0 and 100.
  Picker().GetPickUpComponents()[0].Offset = {-100, 0};
  Picker().Rotation = kPi / 2;
  Picker().Translation = {30, 0};
  // After the turn and the shift the centres are (30, -100), (30, 0) and (30, 100). The plate
  // reaches from y = -50 to 50, so the outer two miss it.
  EXPECT_THAT(Holding(plate), ElementsAre("cup1"));
}

TEST_F(PartPicker, ReturnsToASavedLocationWithItsZonesOff) {
  Picker().Translation = {3, 4};
  Picker().Rotation = 1;
  Picker().GetPickUpComponents()[1].Offset = {5, 6};
  Picker().ChangePortionStatus("cup1", true);
  TPartPickerLocationInfo saved = Picker().SaveDeviceLocationInfo();
  EXPECT_TRUE(saved.FComponentLocationInfoList[1].FPartitionLocationInfoList[1].FStatus);

  Picker().ResetLocation();
  Picker().RestoreDeviceLocationInfo(saved);
  // Restoring brings back the positions but leaves the zones off, so the status is cleared in the
  // saved copy before comparing. The picker was addressed by the partition's name, the saved
  // location by its ID.
  saved.ChangePortionStatus("1", false);
  EXPECT_EQ(Picker().SaveDeviceLocationInfo(), saved);
}

TEST_F(PartPicker, ReturnsUnnamedComponentsEachToItsOwnOffset) {
  Load(R"([{"endPicker": [{"Partitions": [], "Components": [{}, {"name": "right"}, {}, {}]}]}])");
  auto& components = Picker().GetPickUpComponents();
  ASSERT_EQ(components.size(), 4);
  // The offsets differ, (0, 0), (10, -1), (20, -2), (30, -3), so matching the three unnamed
  // components by their equal names would show.
  for (std::size_t i = 0; i < components.size(); ++i) components[i].Offset = {10.0 * i, -1.0 * i};
  const TPartPickerLocationInfo saved = Picker().SaveDeviceLocationInfo();
  Picker().ResetLocation();
  Picker().RestoreDeviceLocationInfo(saved);
  EXPECT_EQ(Picker().SaveDeviceLocationInfo(), saved);
}

TEST_F(PartPicker, AppendsTheCombinationsOfOffsetsWithTheFirstChangingSlowest) {
  Picker().GetPickUpComponents()[0].XOffsetArr = {0, 10};
  Picker().GetPickUpComponents()[1].YOffsetArr = {1, 2};
  Picker().CalcComponentsOffsetPermutation();
  // The row of zeros comes in addition to the 2 * 2 combinations, none of which has a Y of 0 for
  // the second component.
  const std::vector<std::vector<TPoint2D>> expected{
      {{0, 0}, {0, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 2}}, {{10, 0}, {0, 1}}, {{10, 0}, {0, 2}}};
  EXPECT_EQ(Picker().GetComponentsOffsetPermutations(), expected);
}

TEST_F(PartPicker, IsReplacedOnlyByAPickerFile) {
  EXPECT_EQ(FManager.LoadPickerFromFile(FFolder.File("absent.json")), 0);
  for (const char* text :
       {"", "[", "{}", "[]", "[3]", R"([{"endPicker": []}])", R"([{"endPicker": [{"Components": []}]}])"}) {
    Load(text);
    // None of these texts yields a usable picker, so the one loaded by the fixture stays.
    EXPECT_EQ(Picker().GetName(), "Gripper") << text;
  }

  Load(
      R"([{"endPicker": [{"name": 5, "Resource": 1, "Components": [7], "Partitions": [{"ShapesID": [1, "x", 1e99]}]}]}])");
  // Wrong types inside a picker do not reject it: the name falls back to the default, and of the
  // shape IDs just the whole number 1 is kept. The component 7 still has to give an entry, since
  // Holding reads the first one.
  EXPECT_EQ(Picker().GetName(), "端拾器");
  EXPECT_THAT(Picker().GetPickerShapesID(), ElementsAre(1));
  EXPECT_THAT(Holding(TVPolyline2D::FromRect({-50, -50, 50, 50})), testing::IsEmpty());
}

}  // namespace

}  // namespace sheetnest

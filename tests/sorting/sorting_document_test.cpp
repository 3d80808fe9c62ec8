/*
 * Saves sorting results, which tell for a shape and a picker whether it can lift the shape and at
 * what location, and reads them back. One sheet's results go to a file and through a stream into a
 * document, and must come out equal. The other tests set out when a location is kept, what
 * malformed JSON leaves behind, and how a location is rebuilt from incomplete data.
 */
#include "sorting/sorting_document.h"

#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

const TPartPickerLocationInfo kLocation{"端", {1.5, 2}, 0.25, {{"arm", {3, 4}, {{"a", "1", true}, {"b", "2", false}}}}};

TEST(SortingResults, AreWrittenAsPlainAsciiAndReadBack) {
  TOneResultSorting sheet("sheet");
  // This has to come before the location, which is dropped for a picker not yet known to lift the
  // shape.
  sheet.SetCanSortedOrNot(17, 0, true);
  sheet.AddOrSetSortingResult(17, 0, kLocation);
  const TTempFolder folder;
  sheet.SaveToFile(folder.File("sorting.json"));
  EXPECT_EQ(ReadFile(folder.File("sorting.json")),
            R"({"DocumentSortingResult":[{"ShapeID":17,"ShapeSorting":{"ShapeCanPicked":[{"PickerID":0,)"
            R"("CanPicked":true}],"ShapeSortingResult":[{"PickerID":0,"PickerSortingResult":{"Name":"\u7aef",)"
            R"("Rotation":0.25,"Translation":[1.5,2.0],"ComponentLocationInfoList":[{"Name":"arm","Offset":[3.0,4.0],)"
            R"("Enable":["1"],"Disable":["2"],"PartitionLocationInfoList":[{"Name":"a","Status":true,"ID":"1"},)"
            R"({"Name":"b","Status":false,"ID":"2"}]}]}}]}}]})");

  TSortingDocument document;
  std::istringstream stream(sheet.SaveToStream());
  document.LoadFromStream("sheet", &stream);
  TOneResultSorting& read = document.GetOneResultSorting("sheet");
  ASSERT_NE(read.GetSortingResult(17, 0), nullptr);
  EXPECT_EQ(*read.GetSortingResult(17, 0), kLocation);
  EXPECT_EQ(document.ToJson()["FResultMap"]["sheet"], sheet.ToJson());

  read.LoadFromFile(folder.File("absent.json"));
  // Loading a file that does not exist empties the sheet instead of keeping the earlier results.
  EXPECT_EQ(read.GetCanSortedStatus(17, 0), std::nullopt);
}

TEST(SortingResults, KeepALocationOnlyWhileThePickerIsKnownToLift) {
  TShapeSortingResult shape;
  shape.SetCanSortedOrNot(1, false);
  shape.SetCanSortedOrNot(2, true);
  for (const int picker : {0, 1, 2}) shape.AddOrSetSortingResult(picker, kLocation);
  // Picker 0 has no status and picker 1 cannot lift, so both locations are refused and just the
  // one for picker 2 stays.
  EXPECT_EQ(shape.GetSortingResultDic().Keys(), std::vector{2});
  shape.SetCanSortedOrNot(2, true);
  // Setting the status again discards the location, even though the value is still true.
  EXPECT_EQ(shape.GetSortingResult(2), nullptr);
}

TEST(SortingResults, ReadWhatIsMalformedAsAbsent) {
  for (const char* text :
       {"", "[1]", R"({"DocumentSortingResult": 4})", R"({"DocumentSortingResult": [5, {"ShapeID": 1}]})",
        R"({"DocumentSortingResult": [{"ShapeID": 1, "ShapeSorting": {"ShapeSortingResult":
                               [{"PickerID": 0, "PickerSortingResult": {}}]}}]})",
        R"({"DocumentSortingResult": [{"ShapeID": 1, "ShapeSorting": {"ShapeCanPicked":
                               [{"CanPicked": true}, {"PickerID": "0", "CanPicked": true}, {"PickerID": 0}],
                               "ShapeSortingResult": [{"PickerSortingResult": {}}]}}]})",
        R"({"DocumentSortingResult": [{"ShapeSorting": {"ShapeCanPicked": [{"PickerID": 0, "CanPicked": true}]}}]})"}) {
    TOneResultSorting sheet("sheet");
    // Gives the sheet a status beforehand, so that the checks below also show that a malformed
    // load clears what was there.
    sheet.SetCanSortedOrNot(1, 0, true);
    std::istringstream stream(text);
    sheet.LoadFromStream(&stream);
    // Shape 0 is asked for too, because an entry without a ShapeID could otherwise slip in under
    // the default number 0.
    for (const int shape : {0, 1}) {
      EXPECT_EQ(sheet.GetCanSortedStatus(shape, 0), std::nullopt) << text;
      EXPECT_EQ(sheet.GetSortingResult(shape, 0), nullptr) << text;
    }
  }
}

TEST(PickerLocation, FallsBackOnTheListsOfIdsAndSkipsShortPoints) {
  TPartPickerLocationInfo location{.FRotation = 2};
  location.FromJson(TJson::parse(R"({"Translation": [7], "ComponentLocationInfoList":
      [{"Offset": [1, 2, 3], "Disable": ["2"], "Enable": ["1", "3"]}]})"));
  // The single number in Translation is skipped and the missing rotation keeps its 2, while Offset
  // gives its first two numbers. The unnamed component becomes c1, and the enabled IDs come before
  // the disabled ones, whatever their order in the text.
  const TPartPickerLocationInfo expected{
      "", {}, 2, {{"c1", {1, 2}, {{"", "1", true}, {"", "3", true}, {"", "2", false}}}}};
  EXPECT_EQ(location, expected);
}

}  // namespace

}  // namespace sheetnest

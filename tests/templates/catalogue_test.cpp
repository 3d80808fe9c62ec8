/*
 * Checks how template pages, categories, pictures, shapes and the recently used list are fetched,
 * kept and stored. The tests run against the fake service of the fixture and compare its log of
 * calls, so a request too many fails a test just as a missing one does. TakeCalls empties that
 * log, so it is read after the steps it is to cover.
 */
#include "platform/base/errors.h"
#include "platform/base/files.h"
#include "support/temp_folder.h"
#include "templates/fake_catalogue.h"
#include "templates/template_management.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Field;
using Catalogue = TCatalogueTest;

std::vector<int> Ids(const TTemplateList& templates) {
  std::vector<int> ids;
  for (const auto& item : templates) ids.push_back(item->TemplateID);
  return ids;
}

TEST_F(Catalogue, APageIsReadOnceUnlessItCameBackEmptyOrTheSearchChanged) {
  TCategoryManagement categories(kStandardPartMaterial);
  int searches = 0;
  categories.OnKeyWordChanged = [&searches](TCategoryManagement&) { ++searches; };
  TTemplateManagement pages(categories, 3, false);

  // This copy is compared again at the end, to show that later pages and the search leave a list
  // alone that was already handed out.
  const TTemplateList handed_out = pages.GetTemplatelist(7, 1);
  // Page 1 is already held and makes no call. Page 99 comes back empty, so it is asked for both
  // times.
  for (const int page : {1, 99, 99, 2}) pages.GetTemplatelist(7, page);
  pages.GetTemplatelist(kRecentlyUsedCategory, 5);
  pages.SetKeyWord("gear");
  // The recently used category made no call and did not become the last one: the search goes on in
  // category 7, but from page 0, which holds 1 to 3.
  EXPECT_THAT(Ids(pages.GetTemplatelist(pages.LastCategoryID(), pages.LastPageNum())), ElementsAre(1, 2, 3));
  EXPECT_EQ(pages.GetTemplateCount(), 1);
  // The keyword is never set on this object. It reaches the calls through the shared categories.
  TTemplateManagement all(categories, 5, true);
  all.GetTemplatelist(kAllMaterialCategory, 0);
  EXPECT_EQ(all.GetTemplateCount(), 1);

  EXPECT_THAT(Service->TakeCalls(),
              ElementsAre("page 7 1 3 ", "page 7 99 3 ", "page 7 99 3 ", "page 7 2 3 ", "page 7 0 3 gear",
                          "count 7 gear", "page standar-part 0 5 gear", "count standar-part gear"));
  EXPECT_EQ(searches, 1);
  EXPECT_THAT(Ids(handed_out), ElementsAre(11, 12, 13));

  WithdrawService();
  EXPECT_TRUE(pages.GetTemplatelist(7, 3).empty());
  EXPECT_EQ(pages.GetTemplateCount(), 0);
}

TEST_F(Catalogue, CategoriesComeByGradeAndThenById) {
  TCategoryManagement categories(kReportMaterial);
  categories.ReadData();
  const auto id = [](int value) { return Field(&TCategory::CategoryID, value); };
  // The service sends 5, 9, 3 with the grades 2, 1, 1. Grade puts 5 last, and the id puts 3 before
  // 9.
  EXPECT_THAT(categories.GetCategoryList(), ElementsAre(id(3), id(9), AllOf(id(5), Field(&TCategory::ParentID, 3))));
  EXPECT_THAT(Service->TakeCalls(), ElementsAre("categories standard-part"));
}

TEST_F(Catalogue, AFailedShapeIsAskedForAgainButAFailedPictureIsNot) {
  TCategoryManagement categories(kStandardPartMaterial);
  TOnlineShapeTemplate shape;
  shape.LoadTemplateFromJson({{"materialName", "disc"}, {"id", 4}, {"materialPics", {"top", "side"}}});
  TOnlineReportTemplate report;
  report.ImagePath = {"p1", "p2"};
  // The first round fails for both the shape and the picture. In the second the shape is asked for
  // again and arrives, while the picture stays missing without a new call, though the service
  // would now deliver it. The third round makes no call at all, because the shape and the report's
  // pictures are held by then.
  for (const bool online : {false, true, true}) {
    Service->OnCall = [online](const std::string&) { return online; };
    EXPECT_EQ(shape.GetFileStream() != nullptr, online);
    EXPECT_FALSE(categories.GetImage(shape));
    if (online) report.BufferImage();
  }
  EXPECT_THAT(Service->TakeCalls(), ElementsAre("shape 4", "image top", "shape 4", "image p1", "image p2"));
  EXPECT_EQ(report.DownloadFile(), "local");
}

TEST_F(Catalogue, TheSixteenMostRecentlyUsedAreSavedAndReadBack) {
  const TTempFolder folder;
  TOnlineTemplates recent(kPlainMaterial);
  for (int id = 1; id <= 20; ++id) recent.AddTemplate({"法兰", "flat", {"a.png"}, id, "1.2", {"round"}, 8, 9});
  // An entry with a known id moves to the front and keeps its old data, although only the id is
  // given here. The count therefore stays 20, and the file begins with the complete entry 2.
  recent.AddTemplate({.TemplateID = 2});
  EXPECT_EQ(recent.Count(), 20);
  recent.SaveTemplateToFile(folder.File("recent.json"));
  EXPECT_THAT(
      ReadFile(folder.File("recent.json")),
      testing::StartsWith(R"([{"materialName":"\u6cd5\u5170","id":2,"materialVersion":"1.2","downloadCount":8,)"
                          R"("usageCount":9,"materialDesc":"flat","tags":["round"],"materialPics":["a.png"]},)"));

  TOnlineTemplates read(kPlainMaterial);
  read.LoadTemPlateFromFile(folder.File("recent.json"));
  // The limit of 16 applies to the file; the list in memory still has all 20.
  ASSERT_EQ(read.Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read.GetTemplateList()[i]->ToJson(), recent.GetTemplateList()[i]->ToJson());
  EXPECT_THROW(read.LoadTemPlateFromFile(folder.File("missing.json")), EFileError);
}

TEST_F(Catalogue, JsonOfTheWrongShapeReadsAsAbsent) {
  TOnlineTemplates list(kPlainMaterial);
  // Broken text, an object and a number are all refused without an exception, since the list has
  // to be an array.
  for (const char* text : {"[{", "{}", "7"}) EXPECT_FALSE(list.LoadTemplateFromJson(ParseJson(text))) << text;
  EXPECT_TRUE(list.LoadTemplateFromJson(ParseJson(
      R"([5, {"id": 3}, {"materialName": "a", "id": "x", "tags": ["t", "", null, []], "materialPics": "p"}])")));
  const auto is = [](const TTemplateEntry& entry) { return testing::Pointee(testing::Eq(entry)); };
  // Elements without a name still take a place, but as blank entries, so even the id 3 is dropped.
  // The third keeps its name and the one usable tag; its id and pictures are of the wrong type and
  // stay at their defaults.
  EXPECT_THAT(list.GetTemplateList(), ElementsAre(is({}), is({}), is({.TemplateName = "a", .Tags = {"t"}})));
  EXPECT_THROW(TOnlineTemplates(3).AddTemplate({}), Exception);
}

}  // namespace
}  // namespace sheetnest

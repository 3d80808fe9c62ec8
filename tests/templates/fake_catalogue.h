/*
 * Plays the online service with made-up templates whose names, pictures and shapes follow from
 * their ids, and logs its calls as text. The service methods pass through Note, which first logs
 * the call and then asks OnCall; downloads take that answer as success or failure. The fixture
 * registers the fake before a test and withdraws it afterwards, so none is left for the next test.
 */
#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "templates/online_resources.h"

namespace sheetnest {

/// Page p holds the templates 10p + 1 to 10p + 3; the last two of every page have the same name.
class TFakeCatalogue : public IOnlineResourcesExt {
 public:
  static constexpr int kEmptyPage = 99;

  /// Runs before each call; false makes a download fail.
  std::function<bool(const std::string& call)> OnCall = [](const std::string&) { return true; };

  // Empties the log as well, so a check sees the calls since the previous one.
  [[nodiscard]] std::vector<std::string> TakeCalls() {
    const std::lock_guard lock(FMutex);
    return std::exchange(FCalls, {});
  }

  // The page size and the keyword are logged but change nothing: page 2 has 21, 22 and 23 for any
  // size. The answer of OnCall is not used here, so only an exception from it can make a page
  // fail.
  TJson GetTemplates(const std::string& type_name, int page_num, int page_size, const std::string& keyword) override {
    Note(fmt::format("page {} {} {} {}", type_name, page_num, page_size, keyword));
    TJson page = TJson::array();
    for (int id = 10 * page_num + 1; id <= 10 * page_num + 3 && page_num != kEmptyPage; ++id) {
      page.push_back({{"materialName", NameOf(id)}, {"id", id}, {"materialPics", {fmt::format("{}.png", id), "side"}}});
    }
    return page;
  }
  TJson GetTemplatesByCategory(int category_id, int page_num, int page_size, const std::string& keyword) override {
    return GetTemplates(std::to_string(category_id), page_num, page_size, keyword);
  }
  int GetTemplateCount(const std::string& type_name, const std::string& keyword) override {
    // The answer of OnCall becomes the number, 1 for true and 0 for false.
    return Note(fmt::format("count {} {}", type_name, keyword));
  }
  int GetTemplateCountByCategory(int category_id, const std::string& keyword) override {
    return GetTemplateCount(std::to_string(category_id), keyword);
  }
  TJson GetCategories(const std::string& type_name) override {
    Note("categories " + type_name);
    // Neither grades nor ids are in order here, so the sorting is left to the caller.
    return ParseJson(R"([{"grade": 2, "id": 5, "parentId": 3}, {"grade": 1, "id": 9}, {"grade": 1, "id": 3}])");
  }
  TPicturePtr DownloadImage(const std::string& path) override {
    return Note("image " + path) ? std::make_shared<TTemplatePicture>(TTemplatePicture{path}) : nullptr;
  }
  std::optional<std::string> DownloadFile(int template_id) override {
    return Note(fmt::format("file {}", template_id)) ? std::optional<std::string>("local") : std::nullopt;
  }
  bool DownloadToStream(int template_id, std::string& stream) override {
    // The stream is filled even when the call then fails, so a caller has to go by the result and
    // not by the content.
    stream = fmt::format("shape {}", template_id);
    return Note(stream);
  }
  bool DownloadBatch(const std::vector<int>& template_ids, std::map<std::string, std::string>& streams) override {
    // The map is keyed by name, so for 2 and 3 together only "shape 3" would remain.
    for (const int id : template_ids) streams[NameOf(id)] = fmt::format("shape {}", id);
    return Note(fmt::format("batch {}", fmt::join(template_ids, " ")));
  }

 private:
  static std::string NameOf(int id) { return id % 10 == 1 ? "disc" : "flange"; }
  bool Note(const std::string& call) {
    {
      // The lock ends before OnCall runs. OnCall may block for long, and the log has to stay open
      // to other threads meanwhile. As the entry is already made, a call that fails or throws is
      // logged too.
      const std::lock_guard lock(FMutex);
      FCalls.push_back(call);
    }
    return OnCall(call);
  }

  std::mutex FMutex;
  std::vector<std::string> FCalls;
};

class TCatalogueTest : public testing::Test {
 protected:
  TCatalogueTest() { AppSys().RegisterService<IOnlineResources>(Service); }
  ~TCatalogueTest() override { WithdrawService(); }
  // The fixture keeps its own pointer, so the log can still be read after this.
  static void WithdrawService() { AppSys().RegisterService<IOnlineResources>(nullptr); }

  std::shared_ptr<TFakeCatalogue> Service = std::make_shared<TFakeCatalogue>();
};

}  // namespace sheetnest

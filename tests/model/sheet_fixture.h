#pragma once

#include <gmock/gmock.h>

#include "model/document/plate_table.h"
#include "model/groups/group_path_generator.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/sample_sheets.h"

namespace sheetnest {

MATCHER_P(IsPoint, expected, testing::PrintToString(std::pair(expected.X, expected.Y))) {
  *result_listener << "(" << arg.X << ", " << arg.Y << ")";
  return arg.Equals(expected);
}

MATCHER_P(IsBox, expected, "") {
  *result_listener << arg.XMin << ", " << arg.YMin << " to " << arg.XMax << ", " << arg.YMax;
  return arg.Equals(expected, 0.02);
}

/// Puts another service, or none, in the place of the registered one until the scope ends.
template <class Interface>
class [[nodiscard]] TScopedService {
 public:
  explicit TScopedService(std::shared_ptr<Interface> service) { AppSys().RegisterService<Interface>(service); }
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;
  ~TScopedService() { AppSys().RegisterService<Interface>(FFormer); }

 private:
  std::shared_ptr<Interface> FFormer = AppSys().Supports<Interface>();
};

/// A job with one 1000 by 500 sheet and one 100 by 50 part, ten of each. Groups are cut along their members' own
/// contours, and a test may change the configuration.
class TSheetFixture : public testing::Test {
 protected:
  std::shared_ptr<TWyxNestedPart> Place(double x, double y) { return sheet.PlacePart(part, 0, {x, y}); }

  static TWyxShapes PathsOf(TWyxNestResult& source) {
    TWyxShapes paths;
    source.ExportPathTo(paths, false);
    return paths;
  }

  TScopedValue<TCADConfig> config{CADConfig(), CADConfig()};
  TScopedService<INestGroupPathGenerator> no_generator{nullptr};
  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  TWyxNestOriginPart& part = AddRectPart(*document, 100, 50, 10);
  TWyxNestResult& sheet = AddSheet(*document);
  TWyxNestPlate& plate = *sheet.GetPlate();
};

}  // namespace sheetnest

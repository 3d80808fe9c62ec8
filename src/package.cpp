/*
 * Switches the package's registrations on and off as one unit. One flag is shared by both
 * functions, so a repeated call of either returns at once, and the two can alternate as often as a
 * host likes.
 */
#include "package.h"

#include "coedge/coedge_generator.h"
#include "coedge/common_line_display.h"
#include "cutups/cutups_registration.h"
#include "model/document/info_records.h"
#include "model/document/model_registration.h"
#include "model/messages.h"
#include "nesting/cloud_client.h"
#include "nesting/result_manager.h"
#include "pictures/picture_services.h"
#include "platform/kernel/shape_offsetter.h"
#include "sorting/sorting_document.h"

namespace sheetnest {
namespace {

bool initialized = false;

}  // namespace

void InitializePackage() {
  if (initialized) return;
  // Set before the first registration, so a call that comes back here while the list is running
  // returns at once and registers nothing twice.
  initialized = true;
  RegisterShapeOffsetter();
  RegisterMessageLocale();
  RegisterNestModel();
  RegisterInfoRecords();
  RegisterFinalResultQuery();
  RegisterCloudClient();
  RegisterGroupPaths();
  RegisterCommonLineDisplay();
  RegisterPictureServices();
  RegisterCutups();
}

void FinalizePackage() {
  if (!initialized) return;
  initialized = false;
  ReleaseSorting();
  UnregisterShapeOffsetter();
  UnregisterNestModel();
  UnregisterFinalResultQuery();
  UnregisterCloudClient();
  UnregisterGroupPaths();
  UnregisterCommonLineDisplay();
  UnregisterPictureServices();
}

}  // namespace sheetnest

#include "package.h"

#include "model/messages.h"
#include "platform/kernel/shape_offsetter.h"

namespace sheetnest {
namespace {

bool initialized = false;

}  // namespace

void InitializePackage() {
  if (initialized) return;
  initialized = true;
  RegisterShapeOffsetter();
  RegisterMessageLocale();
}

void FinalizePackage() {
  if (!initialized) return;
  initialized = false;
  UnregisterShapeOffsetter();
}

}  // namespace sheetnest

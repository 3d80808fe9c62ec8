#include "package.h"

#include "model/messages.h"

namespace sheetnest {
namespace {

bool initialized = false;

}  // namespace

void InitializePackage() {
  if (initialized) return;
  initialized = true;
  RegisterMessageLocale();
}

void FinalizePackage() {
  if (!initialized) return;
  initialized = false;
}

}  // namespace sheetnest

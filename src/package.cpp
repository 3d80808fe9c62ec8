#include "package.h"

namespace sheetnest {
namespace {

bool initialized = false;

}  // namespace

void InitializePackage() {
  if (initialized) return;
  initialized = true;
}

void FinalizePackage() {
  if (!initialized) return;
  initialized = false;
}

}  // namespace sheetnest

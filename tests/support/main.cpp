/*
 * Runs the tests between InitializePackage and FinalizePackage and returns their status.
 */
#include <gmock/gmock.h>

#include "package.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  sheetnest::InitializePackage();
  const int status = RUN_ALL_TESTS();
  sheetnest::FinalizePackage();
  return status;
}

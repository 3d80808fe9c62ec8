#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "platform/base/files.h"
#include "support/different_parts.h"

/// Writes the drawing of many different parts, to time the host on it: different_parts_drawing COUNT FILE
int main(int argc, char** argv) try {
  if (argc != 3) {
    fmt::print(stderr, "usage: different_parts_drawing COUNT FILE\n");
    return 2;
  }
  sheetnest::WriteFile(argv[2], sheetnest::DifferentPartsDrawing(std::stoi(argv[1])));
  return 0;
} catch (const std::exception& error) {
  fmt::print(stderr, "different_parts_drawing: {}\n", error.what());
  return 2;
}

/*
 * Hands the arguments after the program's name to `RunCommand`, between package setup and
 * teardown, and returns its exit code.
 */
#include <iostream>

#include <unistd.h>

#include "commands.h"
#include "package.h"

int main(int argc, char** argv) {
  sheetnest::InitializePackage();
  const sheetnest::TConsole console{std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
  const sheetnest::TExitCode code = sheetnest::RunCommand({argv + 1, argv + argc}, console);
  sheetnest::FinalizePackage();
  return static_cast<int>(code);
}

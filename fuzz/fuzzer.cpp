// sheetnest_fuzzer --target=NAME [--seeds=FOLDER] [libFuzzer's options, folders and files]

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "mutator.h"
#include "package.h"
#include "platform/base/files.h"

// Defined by libFuzzer: it changes `data` in place and returns the new size, at most `max_size`.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace sheetnest::fuzz {
namespace {

// Set by `Start` before the first input and read without a check afterwards. It points at an entry
// of `Targets()`, so that list must outlast the run.
const TTarget* target = nullptr;

std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// libFuzzer passes over the arguments that begin with two dashes.
std::string OptionValue(std::span<char*> arguments, std::string_view prefix) {
  // The first match wins, and an absent option gives the same empty text as one without a value.
  for (const std::string_view argument : arguments) {
    if (argument.starts_with(prefix)) return std::string(argument.substr(prefix.size()));
  }
  return {};
}

void Start(std::span<char*> arguments) {
  const auto named = std::ranges::find(Targets(), OptionValue(arguments, "--target="), &TTarget::Name);
  if (named == Targets().end()) {
    for (const TTarget& known : Targets()) fmt::print("{}\n", known.Name);
    // With nothing but the program's name, the list of targets is a plain answer; a missing or
    // unknown target among other arguments is an error.
    std::exit(arguments.size() == 1 ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  target = &*named;
  InitializePackage();
  // libFuzzer owns `main`, so the teardown has to hang on the exit of the process.
  std::atexit(FinalizePackage);
  if (const std::string folder = OptionValue(arguments, "--seeds="); !folder.empty()) {
    ForceDirectories(folder);
    int number = 0;
    for (const std::string& seed : target->Seeds()) WriteFile(fmt::format("{}/{}", folder, ++number), seed);
  }
}

/// 0 when there is no such mutant, or no room for it.
std::size_t WriteMutant(std::string_view input, std::string_view donor, std::span<std::uint8_t> room, unsigned seed) {
  const std::optional<std::string> mutant = MutateStructure(target->Syntax, input, donor, seed);
  if (!mutant || mutant->size() > room.size()) return 0;
  // The mutant is a string of its own, so it can be copied over `room` even where `input` lies in
  // the same buffer, as in the custom mutator.
  std::ranges::copy(*mutant, room.begin());
  return mutant->size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Start({*argv, static_cast<std::size_t>(*argc)});
  return 0;
}

// An exception that leaves `Run` ends the process, which libFuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  target->Run(TextOf(data, size));
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned seed) {
  // JSON has only its numbers mutated by structure, so it needs more of the noise.
  const unsigned noise_one_in = target->Syntax == TSyntax::Json ? 2 : 8;
  const std::string_view input = TextOf(data, size);
  // One seed in eight, or one in two for JSON, skips the structural mutation. Otherwise the input
  // serves as its own donor.
  const std::size_t written = seed % noise_one_in == 0 ? 0 : WriteMutant(input, input, {data, max_size}, seed);
  // When nothing was written, `data` still holds the input unchanged, ready for libFuzzer's own
  // mutation.
  return written > 0 ? written : LLVMFuzzerMutate(data, size, max_size);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data, std::size_t size, const std::uint8_t* donor,
                                                 std::size_t donor_size, std::uint8_t* out, std::size_t max_size,
                                                 unsigned seed) {
  return WriteMutant(TextOf(data, size), TextOf(donor, donor_size), {out, max_size}, seed);
}

}  // namespace sheetnest::fuzz

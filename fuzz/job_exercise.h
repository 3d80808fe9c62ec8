#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sheetnest {
class TCADNestDocument;
}

namespace sheetnest::fuzz {

/// False when the step refuses by an `Exception`.
bool Attempt(const std::function<void()>& step);

/// Writes a file into a folder that lasts as long as the process, and answers its path.
std::string ScratchFile(const std::string& name, std::string_view bytes);

/// Asks for the views of the parts and the figures, cut files and pictures of the sheets, in both modes, and saves.
/// Throws `std::logic_error` when what was saved cannot be opened again.
void ExerciseJob(TCADNestDocument& document);

}  // namespace sheetnest::fuzz

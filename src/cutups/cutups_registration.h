#pragma once

namespace sheetnest {

/// Registers the cut-off line, the gap record of remnant lines and the classes of hole symbols.
void RegisterCutups();

}  // namespace sheetnest

#pragma once

#include "command_line.h"
#include "console.h"
#include "model/document/nest_document.h"

namespace sheetnest {

/// Nests the document's parts onto its plates. The search runs on a thread of its own, while this one shows its
/// progress and lets Ctrl-C end it early. Throws when the engine fails; parts that do not fit are no failure.
void NestDocument(const TNestCommand& command, TCADNestDocument& document, const TConsole& console);

}  // namespace sheetnest

#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

#include "command_line.h"
#include "model/document/nest_document.h"

namespace sheetnest {

/// One line on a terminal that tells how a job goes, from the start of its run until its sheets are written. A thread
/// of its own draws it anew several times a second, with the time since the start, so it moves while a step takes long.
class TProgressLine {
 public:
  using TNote = std::function<std::string()>;

  explicit TProgressLine(std::ostream& terminal);
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;
  ~TProgressLine() { Stop(); }

  /// The line shows what `note` gives from now on, at once. The line's thread calls it, and never again once it has
  /// been replaced.
  void SetNote(TNote note);
  /// Wipes the line, which is drawn no more.
  void Stop();

 private:
  void Draw();

  std::ostream& FTerminal;
  const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::mutex FLock;
  TNote FNote;
  bool FStopped = false;
  std::jthread FDrawing;
};

/// Nests the document's parts onto its plates. The search runs on a thread of its own, while this one lets Ctrl-C end
/// it early; `progress`, when there is one, shows how it goes. Throws when the engine fails; parts that do not fit are
/// no failure.
void NestDocument(const TNestCommand& command, TCADNestDocument& document, TProgressLine* progress = nullptr);

}  // namespace sheetnest

/*
 * Turns messages into one-line diagnostics: control bytes are escaped so that a message cannot
 * break the line, and each line is written to stderr and flushed at once.
 */
#include "clavo/platform/Diagnostics.h"

#include <cstdio>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo {

std::string logText(AnsiView ansi) { return ansiToUtf8(ansi); }

std::string diagnosticText(std::string_view message) { return escapeControls(message); }

std::string diagnosticLine(std::string_view program, std::string_view message) {
  // Only the message is escaped. Example: "a\nb" becomes "prog: a#10b".
  return std::string(program) + ": " + diagnosticText(message);
}

void printDiagnostic(std::string_view program, std::string_view message) {
  const std::string line = diagnosticLine(program, message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace clavo

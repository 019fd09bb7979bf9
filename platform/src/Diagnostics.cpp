#include "clavo/platform/Diagnostics.h"

#include <cstdio>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo {

std::string logText(std::string_view ansi) { return ansiToUtf8(AnsiView(ansi)); }

std::string diagnosticText(std::string_view ansiMessage) { return logText(escapeControls(ansiMessage)); }

std::string diagnosticLine(std::string_view program, std::string_view ansiMessage) {
  return std::string(program) + ": " + diagnosticText(ansiMessage);
}

void printDiagnostic(std::string_view program, std::string_view ansiMessage) {
  const std::string line = diagnosticLine(program, ansiMessage) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace clavo

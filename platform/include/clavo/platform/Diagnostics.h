#pragma once
// Text leaving the program for standard error or a log file. Terminals,
// journals and text editors read the locale's encoding, UTF-8: messages are
// in it already, code-page text (Windows-1252) is converted here on its way
// out.
#include <string>
#include <string_view>

#include "clavo/platform/CodePage.h"

namespace clavo {

// Code-page text in UTF-8. ASCII stays as it is, so the "#27" escapes that
// messages carry for control bytes from outside stay readable as such.
std::string logText(AnsiView ansi);

// A message (UTF-8) for standard error as one line: control bytes that
// reached the message unescaped are escaped here, so a message cannot move
// a terminal's cursor or spread over several lines.
std::string diagnosticText(std::string_view message);
// "program: message", the message as diagnosticText gives it.
std::string diagnosticLine(std::string_view program, std::string_view message);
// Writes diagnosticLine and a line break to standard error in one write.
void printDiagnostic(std::string_view program, std::string_view message);

}  // namespace clavo

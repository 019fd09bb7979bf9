#pragma once
// Text leaving the program for standard error or a log file. The program's
// own text is in the ANSI code page (Windows-1252); terminals, journals and
// text editors read the locale's encoding, UTF-8. This is the one place the
// text is converted on its way out.
#include <string>
#include <string_view>

namespace clavo {

// The text in UTF-8. ASCII stays as it is, so the "#27" escapes that
// messages carry for control bytes from outside stay readable as such.
std::string logText(std::string_view ansi);

// A message for standard error, in UTF-8, as one line: control bytes that
// reached the message unescaped are escaped here, so a message cannot move
// a terminal's cursor or spread over several lines.
std::string diagnosticText(std::string_view ansiMessage);
// "program: message", the message as diagnosticText gives it.
std::string diagnosticLine(std::string_view program, std::string_view ansiMessage);
// Writes diagnosticLine and a line break to standard error in one write.
void printDiagnostic(std::string_view program, std::string_view ansiMessage);

}  // namespace clavo

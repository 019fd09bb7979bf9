#pragma once
// What the command-line tools share about their commands: a result code as
// they print it, and the numbers and lists written in a command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clavo/com/HResult.h"

namespace clavo::tools {

// "0x" and the result's 8 hex digits.
std::string resultHex(com::HRESULT hr);

// Prints the line of a command that ran, and flushes it so a program
// reading it sees each as it comes:
//   <command> 0x<result as 8 hex digits>[ <detail>]
void printResult(const std::string& command, com::HRESULT hr, const std::string& detail);

// The whole text as a number in range; nothing when it is not one.
std::optional<std::int32_t> int32Of(const std::string& text);
std::optional<std::uint32_t> uint32Of(const std::string& text);

// The parts between separators (none for an empty text).
std::vector<std::string> split(const std::string& text, char separator);

// A command that names a member: Name, Name=VALUE (one argument, taken
// whole) or Name(A,B) (the arguments between commas); the first '=' or
// '(' ends the name.
enum class MemberForm { Plain, Assign, Call };
struct MemberCommand {
  std::string name;
  MemberForm form = MemberForm::Plain;
  std::vector<std::string> args;
};
MemberCommand parseMemberCommand(const std::string& command);

}  // namespace clavo::tools

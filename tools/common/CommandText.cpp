/*
 * Turns command text into values for the tools. It prints result codes as fixed-width hex lines,
 * reads whole-text integers checked against a type's range, splits lists, and breaks a member
 * command into its name, form and arguments, using split for a call's arguments.
 */
#include "CommandText.h"

#include <cstdio>
#include <sstream>

namespace clavo::tools {

namespace {

// std::stoll skips leading spaces and takes a sign. A throw (no digits, or beyond long long) or
// any unread tail gives nothing, so "12x" fails with 2 of 3 characters used.
std::optional<long long> integerOf(const std::string& text, long long min, long long max) {
  try {
    size_t used = 0;
    const long long n = std::stoll(text, &used);
    if (used == text.size() && n >= min && n <= max) return n;
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string resultHex(com::HRESULT hr) {
  char text[16];
  // A negative code prints as its two's complement: -1 becomes 0xFFFFFFFF, which is 10 characters
  // plus the terminator.
  std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
  return text;
}

void printResult(const std::string& command, com::HRESULT hr, const std::string& detail) {
  std::printf("%s %s%s%s\n", command.c_str(), resultHex(hr).c_str(), detail.empty() ? "" : " ", detail.c_str());
  std::fflush(stdout);
}

std::optional<std::int32_t> int32Of(const std::string& text) {
  const auto n = integerOf(text, INT32_MIN, INT32_MAX);
  return n ? std::optional<std::int32_t>(std::int32_t(*n)) : std::nullopt;
}

std::optional<std::uint32_t> uint32Of(const std::string& text) {
  const auto n = integerOf(text, 0, UINT32_MAX);
  return n ? std::optional<std::uint32_t>(std::uint32_t(*n)) : std::nullopt;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  // getline gives no trailing empty part: "a,,b" yields three parts, but "a," yields one.
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

MemberCommand parseMemberCommand(const std::string& command) {
  // The first '=' or '(' ends the name, so either may appear in a value.
  const size_t end = command.find_first_of("=(");
  if (end != std::string::npos && command[end] == '=')
    return {command.substr(0, end), MemberForm::Assign, {command.substr(end + 1)}};
  // "F(1,2)" gives name "F" and text "1,2"; "F()" gives no arguments. A '(' without a final ')'
  // falls through to Plain, with the whole text as the name.
  if (end != std::string::npos && command.back() == ')')
    return {command.substr(0, end), MemberForm::Call, split(command.substr(end + 1, command.size() - end - 2), ',')};
  return {command, MemberForm::Plain, {}};
}

}  // namespace clavo::tools

#pragma once
// A text on one line, with the backslash escapes C and desktop-file strings
// share: \\ for a backslash, \n, \r and \t for line ends and tabs.
#include <string>
#include <string_view>

namespace clavo {

std::string backslashEscaped(std::string_view text);

}  // namespace clavo

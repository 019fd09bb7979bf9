/*
 * Escapes backslash, newline, carriage return and tab as two-character backslash sequences and
 * copies every other character unchanged.
 */
#include "clavo/platform/TextEscape.h"

namespace clavo {

std::string backslashEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace clavo

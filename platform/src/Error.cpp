/*
 * Fills message patterns and escapes control bytes in anything they insert.
 */
#include "clavo/platform/Error.h"

#include <string>

namespace clavo {

std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A trailing '%' and an unknown directive are copied as they are.
    if (c == '%' && i + 1 < pattern.size()) {
      char f = pattern[i + 1];
      if (f == '%') {
        out += '%';
        ++i;
        continue;
      }
      // %s and %d both take the next string; once the arguments run out, the directive stays
      // literal.
      if ((f == 's' || f == 'd') && next != args.end()) {
        out += escapeControls(*next++);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A control byte becomes '#' plus its decimal value: a tab gives "#9" and DEL gives "#127".
    if (byte < 32 || byte == 127) {
      out += '#';
      out += std::to_string(byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace clavo

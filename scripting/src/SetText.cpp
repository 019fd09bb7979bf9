/*
 * Converts 32-bit set values to and from comma-separated names of the set's element enumeration.
 * SetToText lists the set bits in ordinal order. SetFromText reads names with NextSetToken and
 * either builds a new value or, when the text starts with + or -, edits the current one.
 */
#include "clavo/scripting/SetText.h"

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::scripting {

std::string SetToText(const model::TypeInfo& setType, std::uint32_t value) {
  std::string text;
  const model::TypeInfo* element = setType.setElement;
  for (int ordinal = 0; ordinal < 32; ++ordinal) {
    if (!(value & (1u << ordinal))) continue;
    if (!text.empty()) text += ',';
    // Example: value 5 (bits 0 and 2) gives the names of ordinals 0 and 2 joined by a comma, or
    // "0,2" when the type has no element info.
    text += element ? element->enumName(ordinal) : std::to_string(ordinal);
  }
  return text;
}

// Consumes from `text`. A + or - anywhere in the token sets `add`, and the last one wins. A run of
// spaces and commas ends the token and is skipped, so the next call starts at a name. If only
// separators remain, the token is empty.
std::string NextSetToken(std::string_view& text, bool& add) {
  std::string token;
  add = true;
  while (!text.empty()) {
    char c = text.front();
    text.remove_prefix(1);
    if (c == '+') {
      add = true;
    } else if (c == '-') {
      add = false;
    } else if (c == ' ' || c == ',') {
      while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
      break;
    } else {
      token += c;
    }
  }
  return token;
}

std::uint32_t SetFromText(const model::TypeInfo& setType, std::uint32_t current, std::string_view text) {
  if (!text.empty() && text.front() == '[') text.remove_prefix(1);
  if (!text.empty() && text.back() == ']') text.remove_suffix(1);
  // Example: "[+b,-c]" starts from `current`, sets b and clears c, while "b,c" starts from 0. Each
  // token starts with add = true, so in "-a,b" the name b is added.
  const bool modify = !text.empty() && (text.front() == '+' || text.front() == '-');
  std::uint32_t result = modify ? current : 0;
  while (!text.empty()) {
    bool add = true;
    std::string token = NextSetToken(text, add);
    if (token.empty()) break;
    int ordinal = setType.setElement ? setType.setElement->enumValue(token) : -1;
    if (ordinal < 0) throw Exception("Enum unknown : " + escapeControls(ansiToUtf8(AnsiView(token))));
    // Ordinals above 31 do not fit the 32-bit value and are skipped, while unknown names throw
    // above.
    if (ordinal > 31) continue;
    if (add)
      result |= 1u << ordinal;
    else
      result &= ~(1u << ordinal);
  }
  return result;
}

}  // namespace clavo::scripting

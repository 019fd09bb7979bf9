#pragma once
// The names of the virtual keys the keystroke editor lists, and the two
// conversions between a code and its text: a name from the table, else "$"
// and hexadecimal digits; a text back to a code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clavo::designer {

struct KeyNameRow {
  std::string name;
  uint16_t code;
};

// The rows in table order (116 of them).
const std::vector<KeyNameRow>& KeyNameTable();

// The name of a code; "$" and at least two upper-case hexadecimal digits for
// codes without a row; empty for 0.
std::string KeyName(uint16_t code);

// A row's name (case ignored) gives its code; a text starting with "$" is
// read as hexadecimal (0 when invalid); any other text gives its first
// character's code; an empty text gives 0.
uint16_t KeyCode(std::string_view text);

// The code typed in the code field: hexadecimal after "$", else decimal;
// 0 when it is not a number in the 16-bit range.
uint16_t ParseCodeText(std::string_view text);

}  // namespace clavo::designer

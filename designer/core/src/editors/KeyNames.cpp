/*
 * Builds a table of key names and codes once, on first use, and looks it up in both directions.
 * Code to name falls back to "$" plus hex for codes not in the table. Name to code compares
 * without regard to ASCII case, then tries "$hex", then the first character's byte. ParseCodeText
 * reads a "$hex" or decimal code.
 */
#include "clavo/designer/editors/KeyNames.h"

#include <cctype>
#include <cstdio>

namespace clavo::designer {

namespace {

// Named keys, in table order; the digit, letter, numeric-pad and function
// key ranges are filled in where the table has them.
// X(name, code)
#define CLAVO_KEY_NAMES_BEFORE_DIGITS(X)                                                                    \
  X("CANCEL", 0x03) X("BACK", 0x08) X("TAB", 0x09) X("CLEAR", 0x0C) X("RETURN", 0x0D) X("SHIFT", 0x10)   \
  X("CONTROL", 0x11) X("MENU", 0x12) X("PAUSE", 0x13) X("CAPITAL", 0x14) X("ESCAPE", 0x1B)              \
  X("SPACE", 0x20) X("PRIOR", 0x21) X("NEXT", 0x22) X("END", 0x23) X("HOME", 0x24) X("LEFT", 0x25)      \
  X("UP", 0x26) X("RIGHT", 0x27) X("DOWN", 0x28) X("SELECT", 0x29) X("EXECUTE", 0x2B)                   \
  X("SNAPSHOT", 0x2C) X("INSERT", 0x2D) X("DELETE", 0x2E) X("HELP", 0x2F)
#define CLAVO_KEY_NAMES_AFTER_LETTERS(X) X("LWIN", 0x5B) X("RWIN", 0x5C) X("APPS", 0x5D)
#define CLAVO_KEY_NAMES_AFTER_NUMPAD(X) \
  X("MULTIPLY", 0x6A) X("ADD", 0x6B) X("SEPARATOR", 0x6C) X("SUBTRACT", 0x6D) X("DECIMAL", 0x6E) X("DIVIDE", 0x6F)
#define CLAVO_KEY_NAMES_AFTER_FUNCTION(X)                                                                 \
  X("NUMLOCK", 0x90) X("SCROLL", 0x91) X("ATTN", 0xF6) X("CRSEL", 0xF7) X("EXSEL", 0xF8) X("EREOF", 0xF9) \
  X("PLAY", 0xFA) X("ZOOM", 0xFB) X("NONAME", 0xFC) X("PA1", 0xFD) X("OEM_CLEAR", 0xFE)

// Row order matters because lookups stop at the first match. Each digit and letter row uses the
// character itself as its code.
std::vector<KeyNameRow> buildTable() {
  std::vector<KeyNameRow> rows;
#define CLAVO_KEY_ROW(name, code) rows.push_back({name, uint16_t(code)});
  CLAVO_KEY_NAMES_BEFORE_DIGITS(CLAVO_KEY_ROW)
  for (char c = '0'; c <= '9'; ++c) rows.push_back({std::string(1, c), uint16_t(c)});
  for (char c = 'A'; c <= 'Z'; ++c) rows.push_back({std::string(1, c), uint16_t(c)});
  CLAVO_KEY_NAMES_AFTER_LETTERS(CLAVO_KEY_ROW)
  for (int i = 0; i <= 9; ++i) rows.push_back({"NUMPAD" + std::to_string(i), uint16_t(0x60 + i)});
  CLAVO_KEY_NAMES_AFTER_NUMPAD(CLAVO_KEY_ROW)
  for (int i = 1; i <= 24; ++i) rows.push_back({std::to_string(i).insert(0, 1, 'F'), uint16_t(0x6F + i)});
  CLAVO_KEY_NAMES_AFTER_FUNCTION(CLAVO_KEY_ROW)
#undef CLAVO_KEY_ROW
  return rows;
}

bool sameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Digits of a number in a base; nullopt-like -1 when invalid or too large.
long parseDigits(std::string_view digits, int base) {
  if (digits.empty()) return -1;
  long value = 0;
  for (char ch : digits) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else return -1;
    value = value * base + d;
    if (value > 0xFFFF) return -1;
  }
  return value;
}

}  // namespace

const std::vector<KeyNameRow>& KeyNameTable() {
  static const std::vector<KeyNameRow> table = buildTable();
  return table;
}

std::string KeyName(uint16_t code) {
  // Code 0 has no name. An unlisted code such as 0x07 gives "$07", with at least two hex digits.
  if (code == 0) return {};
  for (const KeyNameRow& row : KeyNameTable())
    if (row.code == code) return row.name;
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "$%02X", unsigned(code));
  return buffer;
}

uint16_t KeyCode(std::string_view text) {
  // Table names come first, so "a" finds the "A" row. Text that is not a name and does not start
  // with "$", such as "abc", gives its first byte, 0x61. Invalid hex after "$" gives 0.
  for (const KeyNameRow& row : KeyNameTable())
    if (sameTextAscii(row.name, text)) return row.code;
  if (text.empty()) return 0;
  if (text[0] == '$') {
    const long v = parseDigits(text.substr(1), 16);
    return v < 0 ? 0 : uint16_t(v);
  }
  return static_cast<unsigned char>(text[0]);
}

uint16_t ParseCodeText(std::string_view text) {
  // "$41" and "65" both give 65. Any text that does not parse gives 0.
  const long v = !text.empty() && text[0] == '$' ? parseDigits(text.substr(1), 16) : parseDigits(text, 10);
  return v < 0 ? 0 : uint16_t(v);
}

}  // namespace clavo::designer

/*
 * Parses and writes the text form of a registry tree: a header line, "[key]" lines, and name=value
 * lines holding strings, dwords or hex data. parseRegFile decodes the bytes as UTF-16LE when they
 * start with its mark, otherwise as UTF-8 with any mark removed. A Parser then fills a
 * RegParseResult line by line, collecting capped errors and never stopping early. formatRegFile
 * walks the tree from its root and writes each key with its values, converting ANSI names and
 * strings to UTF-8 and string types stored as hex back to UTF-16LE.
 */
#include "clavo/platform/RegFile.h"

#include <cstdio>

#include "clavo/platform/CodePage.h"

namespace clavo {

namespace {

// With the FF FE mark, each pair of bytes after it becomes a UTF-16 unit, low byte first, and a
// trailing odd byte is dropped.
std::string decodeText(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      units.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return utf16ToUtf8(units);
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(bytes);
}

// Strips spaces and tabs at both ends and a '\r' at the end, so CRLF lines split on '\n' keep no
// carriage return.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at s[0] == '"'; returns false when it does not end.
bool readQuoted(std::string_view& s, std::string& out) {
  out.clear();
  size_t i = 1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) c = s[++i];
    out.push_back(c);
  }
  return false;
}

// Accepts comma-separated pairs of hex digits with optional blanks, so "00, ff,1a" gives three
// bytes, and empty input succeeds with none. Each byte must be exactly two digits: "f" fails, and
// "0ff" reads 0f and then fails on the missing comma.
bool readHexBytes(std::string_view s, std::string& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) return true;
    int hi = hexDigit(s[i]);
    int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) {
      error = "a byte is not two hexadecimal digits";
      return false;
    }
    out.push_back(char(hi << 4 | lo));
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) return true;
    if (s[i] != ',') {
      error = "bytes must be separated by commas";
      return false;
    }
    ++i;
    // A comma at the very end means the data was cut off.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) {
      error = "the hex data ends after a comma";
      return false;
    }
  }
}

bool isStringType(uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// UTF-16LE bytes of a string type to ANSI text without its terminator (one
// NUL, two for REG_MULTI_SZ); NULs inside the data stay.
std::string stringFromUtf16Bytes(std::string_view bytes, uint32_t type) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  // REG_SZ units "ab\0" become "ab", and REG_MULTI_SZ "a\0b\0\0" becomes "a\0b". No more than that
  // count of trailing NULs is removed.
  for (int n = type == REG_MULTI_SZ ? 2 : 1; n > 0 && !units.empty() && units.back() == 0; --n) units.pop_back();
  return utf16ToAnsi(units).bytes();
}

std::string utf16BytesFromString(std::string_view ansi, uint32_t type) {
  std::u16string units = ansiToUtf16(AnsiView(ansi));
  units.push_back(0);
  if (type == REG_MULTI_SZ) units.push_back(0);
  std::string out;
  for (char16_t u : units) {
    out.push_back(char(u & 0xFF));
    out.push_back(char(u >> 8));
  }
  return out;
}

class Parser {
 public:
  Parser(std::string_view rootName, RegParseResult& result) : rootName_(rootName), r_(result) {}

  // Splits on '\n', keeping an empty last piece after a final newline, so line numbers match the
  // text. The first non-blank line must be the header. If it is not, an error is logged and that
  // same line is still parsed as content.
  void run(const std::string& text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(std::string_view(text).substr(start, end - start));
      start = end + 1;
    }
    bool headerSeen = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string_view line = trim(lines[i]);
      lineNo_ = int(i + 1);
      if (line.empty()) continue;
      if (!headerSeen) {
        headerSeen = true;
        if (line == kRegFileHeader || line == "REGEDIT4") continue;
        error("the file does not begin with \"" + std::string(kRegFileHeader) + "\"");
      }
      if (line[0] == ';') continue;
      if (line[0] == '[') {
        keyLine(line);
        continue;
      }
      if (line[0] == '"' || line[0] == '@') {
        // Hex data may continue on the following lines after a trailing '\'.
        std::string joined(line);
        // Only values whose data is hex are joined, so a quoted string ending in a backslash is
        // not merged with the next line. Errors in a joined value are reported at its first line,
        // since lineNo_ is not advanced.
        while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size() && continuesHex(joined)) {
          joined.pop_back();
          joined += trim(lines[++i]);
        }
        valueLine(joined);
        continue;
      }
      error("the line is neither a key nor a value");
    }
  }

 private:
  // True when the value after the name is hex data (which may go on over
  // several lines).
  static bool continuesHex(std::string_view s) {
    if (s[0] == '@') {
      s.remove_prefix(1);
    } else {
      std::string name;
      if (!readQuoted(s, name)) return false;
    }
    s = trim(s);
    if (s.empty() || s[0] != '=') return false;
    return trim(s.substr(1)).substr(0, 3) == "hex";
  }

  // Keeps at most kMaxRegErrors messages, then adds one line saying more follow, and ignores the
  // rest.
  void error(const std::string& what) {
    if (r_.errors.size() < kMaxRegErrors)
      r_.errors.push_back("line " + std::to_string(lineNo_) + ": " + what);
    else if (r_.errors.size() == kMaxRegErrors)
      r_.errors.push_back("line " + std::to_string(lineNo_) + ": more damage follows, not listed");
  }

  // Every key line first clears current_ and sets skipping_, so values under a refused or removed
  // key are dropped without further errors until the next usable key. The root name is matched
  // with sameText and stripped, so tree paths start with a backslash. "[-path]" removes that key
  // with all it owns.
  void keyLine(std::string_view line) {
    current_ = nullptr;
    skipping_ = true;
    if (line.back() != ']') return error("a key line must end with ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    bool remove = !inner.empty() && inner[0] == '-';
    if (remove) inner.remove_prefix(1);
    std::string path = utf8ToAnsi(inner).bytes();
    auto parts = splitKeyPath(path);
    if (parts.empty() || !sameText(parts[0], rootName_))
      return error("the key is not under " + std::string(rootName_));
    if (parts.size() - 1 > kMaxRegKeyDepth) return error("the key is nested too deeply");
    std::string sub;
    for (size_t i = 1; i < parts.size(); ++i) (sub += '\\') += parts[i];
    if (remove) {
      r_.tree.remove(sub);
      return;
    }
    current_ = &r_.tree.create(sub);
    skipping_ = false;
  }

  // A value gets this error only before any key line has been seen, because skipping_ starts
  // false.
  void valueLine(std::string_view line) {
    if (!current_) {
      if (!skipping_) error("a value before the first key");
      return;
    }
    std::string name;
    if (line[0] == '@') {
      line.remove_prefix(1);
    } else {
      std::string raw;
      if (!readQuoted(line, raw)) return error("the value name has no closing quote");
      name = utf8ToAnsi(raw).bytes();
    }
    line = trim(line);
    if (line.empty() || line[0] != '=') return error("'=' expected after the value name");
    line = trim(line.substr(1));
    // "=-" removes the value. Removing a value that does not exist is not an error.
    if (line == "-") {
      current_->removeValue(name);
      return;
    }
    if (!line.empty() && line[0] == '"') {
      std::string raw;
      if (!readQuoted(line, raw)) return error("the string has no closing quote");
      if (!trim(line).empty()) return error("text after the closing quote");
      current_->setValue(name, RegValue::string(utf8ToAnsi(raw)));
      return;
    }
    // At most eight digits, so the value always fits in 32 bits; dword:0000ff00 gives 65280.
    if (line.substr(0, 6) == "dword:") {
      std::string_view digits = line.substr(6);
      if (digits.empty() || digits.size() > 8) return error("a dword needs 1 to 8 hexadecimal digits");
      uint32_t v = 0;
      for (char c : digits) {
        int d = hexDigit(c);
        if (d < 0) return error("a dword needs 1 to 8 hexadecimal digits");
        v = v << 4 | uint32_t(d);
      }
      current_->setValue(name, RegValue::dword(v));
      return;
    }
    if (line.substr(0, 3) == "hex") {
      uint32_t type = REG_BINARY;
      line.remove_prefix(3);
      if (!line.empty() && line[0] == '(') {
        size_t close = line.find(')');
        // The type needs 1 to 8 hex digits inside the parentheses: close == 1 means none and close
        // > 9 means too many. Plain "hex:" is REG_BINARY. String types are decoded from UTF-16LE,
        // and other types keep the raw bytes.
        if (close == std::string_view::npos || close == 1 || close > 9) return error("a bad hex(type)");
        type = 0;
        for (char c : line.substr(1, close - 1)) {
          int d = hexDigit(c);
          if (d < 0) return error("a bad hex(type)");
          type = type << 4 | uint32_t(d);
        }
        line.remove_prefix(close + 1);
      }
      if (line.empty() || line[0] != ':') return error("':' expected after hex");
      std::string bytes, why;
      if (!readHexBytes(line.substr(1), bytes, why)) return error(why);
      RegValue v{type, isStringType(type) ? stringFromUtf16Bytes(bytes, type) : bytes};
      current_->setValue(name, std::move(v));
      return;
    }
    error("the value is not a string, dword or hex data");
  }

  std::string_view rootName_;
  RegParseResult& r_;
  RegNode* current_ = nullptr;
  bool skipping_ = false;
  int lineNo_ = 0;
};

// Escapes only backslash and quote, the two escapes readQuoted undoes.
std::string quote(std::string_view ansi) {
  std::string out = "\"";
  for (char c : ansiToUtf8(AnsiView(ansi))) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// After a comma, once the column passes 76 the line is continued with a backslash and a two-space
// indent, which the parser's hex joining reverses.
void appendHex(std::string& out, std::string_view prefix, std::string_view bytes) {
  out += prefix;
  size_t column = prefix.size();
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", unsigned(uint8_t(bytes[i])));
    out += buf;
    column += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      ++column;
      if (column > 76) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
}

void appendValue(std::string& out, const std::string& name, const RegValue& v) {
  std::string head = name.empty() ? "@=" : quote(name) + "=";
  // REG_SZ is written as a quoted string only when it holds no CR, LF or NUL, which a single line
  // cannot carry; otherwise it goes out as hex(type) with UTF-16LE bytes. The dword form is used
  // only when asDword accepts the value.
  bool plainString = v.type == REG_SZ && v.data.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
  if (plainString) {
    out += head + quote(v.data);
  } else if (auto d = v.asDword()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(*d));
    out += head + buf;
  } else if (v.type == REG_BINARY) {
    appendHex(out, head + "hex:", v.data);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
    appendHex(out, head + buf, isStringType(v.type) ? utf16BytesFromString(v.data, v.type) : v.data);
  }
  out += '\n';
}

// The root gets a "[...]" line only when it has values of its own. Every other node is written
// even when empty, so empty keys survive a round trip. Children follow their parent, depth first.
void appendKey(std::string& out, const RegNode& node, const std::string& path, bool isRoot) {
  if (!isRoot || !node.values().empty()) {
    out += '[';
    out += ansiToUtf8(AnsiView(path));
    out += "]\n";
    for (auto& [name, value] : node.values()) appendValue(out, name, value);
    out += '\n';
  }
  for (const RegNode* child : node.children()) appendKey(out, *child, path + "\\" + child->name(), false);
}

}  // namespace

RegParseResult parseRegFile(std::string_view bytes, std::string_view rootName) {
  RegParseResult result;
  Parser(rootName, result).run(decodeText(bytes));
  return result;
}

std::string formatRegFile(const RegTree& tree, std::string_view rootName) {
  std::string out(kRegFileHeader);
  out += "\n\n";
  appendKey(out, tree.root(), std::string(rootName), true);
  return out;
}

}  // namespace clavo

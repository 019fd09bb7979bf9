// Binary component stream -> text form.
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {

// Quoted text holds at most this many characters per line.
constexpr int kTextPerLine = 64;
// Binary values are written in groups of this many bytes per line.
constexpr size_t kBytesPerLine = 32;
// Set elements wrap before a line gets near the parser's line limit.
constexpr size_t kSetLineLimit = 4000;

[[noreturn]] void invalidFormat() { throw EReadError("Invalid stream format"); }
[[noreturn]] void invalidValue() { throw EReadError("Invalid property value"); }

// Character classes of identifiers: 1 = may start one, 2 = may continue one.
constexpr auto kIdentClass = [] {
  std::array<uint8_t, 256> t{};
  // Letters get both bits, and t[c + 32] is the lower-case letter, so case never matters. Bytes
  // 128 and up stay 0 and can never be part of an identifier.
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = 3;
  t['_'] = 3;
  for (int c = '0'; c <= '9'; ++c) t[c] = 2;
  return t;
}();

// One segment without dots; the empty string is refused.
bool isIdentifier(std::string_view s) {
  if (s.empty() || !(kIdentClass[uint8_t(s[0])] & 1)) return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!(kIdentClass[uint8_t(s[i])] & 2)) return false;
  return true;
}

// Segments split by '.', each a non-empty identifier. Returning !atStart refuses the empty string
// and a trailing dot. A leading or doubled dot fails the start test, since '.' has no class bits.
// Example: "Font.Name" passes, but "Font." and "Font..Name" do not.
bool isDottedIdentifier(std::string_view s) {
  bool atStart = true;
  for (char c : s) {
    if (atStart) {
      if (!(kIdentClass[uint8_t(c)] & 1)) return false;
      atStart = false;
    } else if (c == '.') {
      atStart = true;
    } else if (!(kIdentClass[uint8_t(c)] & 2)) {
      return false;
    }
  }
  return !atStart;
}

// Names the text parser would take for the end of an object or item.
bool isPropertyName(std::string_view name, bool inItem) {
  if (!isDottedIdentifier(name)) return false;
  std::string_view first = name.substr(0, name.find('.'));
  // "end" has 3 letters and "inherited" has 9, so a first segment outside that range can't be any
  // of the four words.
  if (first.size() < 3 || first.size() > 9) return true;
  if (sameText(first, "end")) return false;
  // Inside a collection item only "end" closes the item, so object, inherited and inline are
  // allowed there as names. In an object they would start a child.
  return inItem ||
         !(sameText(first, "object") || sameText(first, "inherited") || sameText(first, "inline"));
}

// Identifiers that the text form reads back as themselves: not those it
// takes for the values False, True, nil and Null.
bool isPlainIdentifier(std::string_view s) {
  if (!isDottedIdentifier(s)) return false;
  for (std::string_view word : {"False", "True", "nil", "Null"})
    if (sameText(s, word)) return false;
  return true;
}

// Set element names are read back as identifier or integer tokens.
bool isSetElementName(std::string_view s) {
  if (isIdentifier(s)) return true;
  if (s.empty()) return false;
  // "$" plus hex digits, and an optional minus plus decimal digits, are the shapes the parser
  // scans as integer tokens, e.g. "$1F" or "-3".
  if (s[0] == '$') {
    for (char c : s.substr(1))
      if (!std::isxdigit(uint8_t(c))) return false;
    return true;
  }
  std::string_view digits = s[0] == '-' ? s.substr(1) : s;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

// General format with at most 15 significant digits, "." as separator and
// exponents written as E20 / E-7. Infinities are written as a number beyond
// the range so that they read back as infinities; NaN has no number.
std::string formatFloat(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-1E9999" : "1E9999";
  char buf[64];
  // Precision 15 in general format picks fixed or exponent form, and exponents come out as e+20 or
  // e-07.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, end);
  size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mantissa = s.substr(0, e);
    bool negative = s[e + 1] == '-';
    // Skips the sign and the leading zeros of the exponent: "1.5e-07" becomes "1.5E-7" and "1e+20"
    // becomes "1E20". An all-zero exponent becomes E0.
    size_t digits = s.find_first_not_of("+-0", e + 1);
    s = mantissa + "E" + (negative ? "-" : "") + (digits == std::string::npos ? "0" : s.substr(digits));
  }
  return s;
}

// Collects the text and writes it to the stream in blocks. lineStart_ marks where the current line
// begins in buf_, for lineLength. The reserve leaves room for one line past the flush threshold.
class TextOutput {
 public:
  explicit TextOutput(Stream& out) : out_(out) { buf_.reserve(kFlushSize + 8192); }

  void put(char c) { buf_ += c; }
  void put(std::string_view s) { buf_.append(s); }
  // Two spaces per nesting level.
  void indent(int level) { buf_.append(size_t(2 * level), ' '); }
  void lineBreak() {
    buf_ += "\r\n";
    // The buffer is written out only here, right after a line end. So the threshold is checked
    // once per line, and the buffer may run past 64 KiB by the length of one line.
    if (buf_.size() >= kFlushSize) flush();
    lineStart_ = buf_.size();
  }
  void newLine(int level) {
    lineBreak();
    indent(level);
  }
  size_t lineLength() const { return buf_.size() - lineStart_; }
  // For bulk appends. Text added this way still counts toward lineLength, because lineStart_ is
  // not moved.
  std::string& raw() { return buf_; }

  void flush() {
    out_.writeBuffer(buf_.data(), buf_.size());
    buf_.clear();
    lineStart_ = 0;
  }

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  Stream& out_;
  std::string buf_;
  size_t lineStart_ = 0;
};

// Walks the binary records depth first and writes each value as soon as it is read, so the
// reader's position and the text line grow together. objectName_ and propName_ hold the current
// names for the error message on an unknown value type. bytes_ and scratch_ keep their capacity
// between values.
class BinaryToTextConverter {
 public:
  BinaryToTextConverter(TReader& reader, TextOutput& out) : r_(reader), t_(out) {}

  void convertObject(int level) {
    // The scope is held through the record's properties and all of its children.
    TReader::NestingScope nesting(r_);
    FilerFlags flags;
    int32_t position;
    r_.ReadPrefix(flags, position);
    std::string className = r_.ReadStr();
    std::string name = r_.ReadStr();
    // The class name must be an identifier. An empty name is allowed and leaves out the "name: "
    // part.
    if (!isIdentifier(className) || (!name.empty() && !isIdentifier(name))) invalidFormat();

    t_.indent(level);
    if (flags.has(FilerFlag::Inherited))
      t_.put("inherited ");
    else if (flags.has(FilerFlag::Inline))
      t_.put("inline ");
    else
      t_.put("object ");
    if (!name.empty()) {
      t_.put(name);
      t_.put(": ");
    }
    t_.put(className);
    if (flags.has(FilerFlag::ChildPos)) {
      t_.put(" [");
      putInteger(position);
      t_.put(']');
    }
    t_.lineBreak();

    // All of a record's properties are read before its children, so a child that overwrites this
    // name does not affect the record's own error messages.
    objectName_ = name.empty() ? className : name;
    while (!r_.EndOfList()) convertProperty(level + 1, false);
    // Each list ends in a marker that ReadValue consumes: first the property list, then the child
    // list.
    r_.ReadValue();
    while (!r_.EndOfList()) convertObject(level + 1);
    r_.ReadValue();
    t_.indent(level);
    t_.put("end");
    t_.lineBreak();
  }

 private:
  void putInteger(int64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    t_.put(std::string_view(buf, size_t(end - buf)));
  }

  // A short string into a buffer that is kept between calls.
  void readShort(std::string& into) {
    // One length byte (0 to 255), followed by that many bytes.
    uint8_t n = r_.ReadByte();
    into.resize(n);
    r_.Read(into.data(), n);
  }

  void convertProperty(int level, bool inItem) {
    readShort(propName_);
    // Refuses names the text parser would read as the end of the object or the start of a child,
    // which would change the record's structure when it is read back.
    if (!isPropertyName(propName_, inItem)) invalidFormat();
    t_.indent(level);
    t_.put(propName_);
    t_.put(" = ");
    convertValue(level);
    t_.lineBreak();
  }

  void convertValue(int level) {
    ValueType type = r_.NextValue();
    switch (type) {
      case ValueType::List: {
        r_.ReadValue();
        TReader::NestingScope nesting(r_);
        // Each element goes on its own line one level deeper. ")" follows the last element on the
        // same line, and an empty list gives "()".
        t_.put('(');
        while (!r_.EndOfList()) {
          t_.newLine(level + 1);
          convertValue(level + 1);
        }
        r_.ReadValue();
        t_.put(')');
        break;
      }
      case ValueType::Int8:
      case ValueType::Int16:
      case ValueType::Int32:
      case ValueType::Int64:
        // Every integer width goes through ReadInt64; the text keeps no width.
        putInteger(r_.ReadInt64());
        break;
      case ValueType::Extended: {
        // Example: 5.0 formats as "5" and becomes "5.0", while "1E20" and "NAN" are left as they
        // are.
        std::string s = formatFloat(r_.ReadFloat());
        // Keep it a float token: a bare "5" would read back as an integer.
        if (s.find_first_of(".EN") == std::string::npos) s += ".0";
        t_.put(s);
        break;
      }
      case ValueType::Single:
        // The s, d and c suffixes mark the token as a float of that kind, so no ".0" is needed.
        t_.put(formatFloat(double(r_.ReadSingle())));
        t_.put('s');
        break;
      case ValueType::Date:
        t_.put(formatFloat(r_.ReadDate()));
        t_.put('d');
        break;
      case ValueType::Currency:
        // The raw stored integer is written, e.g. 12345 as "12345c". The reading side takes a
        // whole number before c as the stored value exactly.
        putInteger(r_.ReadCurrency());
        t_.put('c');
        break;
      case ValueType::String:
      case ValueType::LString: {
        std::string s = r_.ReadString().bytes();
        // One character per byte. Only control bytes and the apostrophe become #codes, so bytes
        // above 127 stay inside the quotes.
        putQuoted(reinterpret_cast<const unsigned char*>(s.data()), s.size(), level);
        break;
      }
      case ValueType::WString:
      case ValueType::Utf8String: {
        // Units above 127 also become #codes, so every unit left in quotes fits in one byte.
        std::u16string w = r_.ReadWideString();
        putQuoted(w.data(), w.size(), level);
        break;
      }
      case ValueType::Ident: {
        r_.ReadValue();
        readShort(scratch_);
        // Any other identifier (an empty one, one named like a value) is
        // written as text, which the reader takes for the identifier.
        if (isPlainIdentifier(scratch_))
          t_.put(scratch_);
        else
          putQuoted(reinterpret_cast<const unsigned char*>(scratch_.data()), scratch_.size(), level);
        break;
      }
      case ValueType::False:
        r_.ReadValue();
        t_.put("False");
        break;
      case ValueType::True:
        r_.ReadValue();
        t_.put("True");
        break;
      case ValueType::Nil:
        r_.ReadValue();
        t_.put("nil");
        break;
      case ValueType::Null:
        r_.ReadValue();
        t_.put("Null");
        break;
      case ValueType::Binary:
        convertBinary(level);
        break;
      case ValueType::Set:
        convertSet(level);
        break;
      case ValueType::Collection:
        convertCollection(level);
        break;
      // The message names the object, the property and the numeric value type.
      default:
        throw EReadError(formatMessage(
            "Error reading %s%s%s: %s",
            {ansiToUtf8(AnsiView(objectName_)), ".", ansiToUtf8(AnsiView(propName_)), std::to_string(unsigned(type))}));
    }
  }

  void convertBinary(int level) {
    // Two upper-case hex digits per byte value; 0xAB at index 342 gives "AB".
    static constexpr auto kHexPairs = [] {
      constexpr char digits[] = "0123456789ABCDEF";
      std::array<char, 512> t{};
      for (int b = 0; b < 256; ++b) {
        t[2 * b] = digits[b >> 4];
        t[2 * b + 1] = digits[b & 15];
      }
      return t;
    }();
    r_.ReadValue();
    size_t n = r_.ReadCount(1);
    bytes_.resize(n);
    r_.Read(bytes_.data(), n);
    t_.put('{');
    std::string& out = t_.raw();
    for (size_t i = 0; i < n; i += kBytesPerLine) {
      // A value of 32 bytes or more puts each 32-byte group on its own line, while shorter ones
      // stay beside the brace. Example: 40 bytes give one line of 32 and one of 8, with "}" right
      // after the last group.
      if (n >= kBytesPerLine) t_.newLine(level + 1);
      size_t k = std::min(kBytesPerLine, n - i);
      size_t at = out.size();
      // Writes the digits straight into the output buffer instead of through put.
      out.resize(at + 2 * k);
      char* p = out.data() + at;
      for (size_t j = 0; j < k; ++j, p += 2) std::memcpy(p, &kHexPairs[2 * uint8_t(bytes_[i + j])], 2);
    }
    t_.put('}');
  }

  void convertSet(int level) {
    r_.ReadValue();
    t_.put('[');
    bool first = true;
    std::string& element = scratch_;
    for (;;) {
      readShort(element);
      // An empty name ends the element list.
      if (element.empty()) break;
      // A name that is no identifier is no element of any set: the reader
      // passes over it, and so does the text.
      if (!isSetElementName(element)) continue;
      if (!first) {
        t_.put(',');
        // Example: at a line length of 3995, a 4-letter element gives 4001, which is over 4000, so
        // the element starts a new line.
        if (t_.lineLength() + element.size() + 2 > kSetLineLimit)
          t_.newLine(level + 1);
        else
          t_.put(' ');
      }
      t_.put(element);
      first = false;
    }
    t_.put(']');
  }

  void convertCollection(int level) {
    r_.ReadValue();
    TReader::NestingScope nesting(r_);
    // An empty collection gives "<>".
    t_.put('<');
    while (!r_.EndOfList()) {
      t_.newLine(level + 1);
      t_.put("item");
      ValueType next = r_.NextValue();
      // Only Int8 to Int32 count as an item index. Any other value must be the item's property
      // list, or invalidValue is thrown.
      if (next == ValueType::Int8 || next == ValueType::Int16 || next == ValueType::Int32) {
        t_.put(" [");
        putInteger(r_.ReadInteger());
        t_.put(']');
      }
      t_.lineBreak();
      if (r_.ReadValue() != ValueType::List) invalidValue();
      while (!r_.EndOfList()) convertProperty(level + 2, true);
      r_.ReadValue();
      // "end" closes the item at the item's own level, and ">" follows the last "end" on the same
      // line.
      t_.indent(level + 1);
      t_.put("end");
    }
    r_.ReadValue();
    t_.put('>');
  }

  // Bytes above 127 may stay in quotes. Wide units above 127 must become codes, because a quoted
  // run is copied one byte per unit.
  static bool needsCode(unsigned char c) { return c < 32 || c == '\''; }
  static bool needsCode(char16_t c) { return c < 32 || c == u'\'' || c > 127; }

  // Quoted runs and #codes, at most 64 characters of text per line.
  template <typename Unit>
  void putQuoted(const Unit* s, size_t n, int level) {
    // An empty string is written as two apostrophes.
    if (n == 0) {
      t_.put("''");
      return;
    }
    // Text longer than one line starts on a line of its own.
    if (n > size_t(kTextPerLine)) t_.newLine(level + 1);
    std::string& out = t_.raw();
    size_t i = 0;
    int onLine = 0;
    while (i < n) {
      if (needsCode(s[i])) {
        out += '#';
        putInteger(int64_t(s[i]));
        ++i;
        ++onLine;
      } else {
        out += '\'';
        size_t runEnd = i;
        // A run stops at a character that needs a code, or where the line's 64 characters are used
        // up. Each #code counts as one character.
        size_t limit = std::min(n, i + size_t(kTextPerLine - onLine));
        while (runEnd < limit && !needsCode(s[runEnd])) ++runEnd;
        if constexpr (sizeof(Unit) == 1) {
          out.append(reinterpret_cast<const char*>(s + i), runEnd - i);
        } else {
          for (size_t j = i; j < runEnd; ++j) out += char(s[j]);
        }
        onLine += int(runEnd - i);
        i = runEnd;
        out += '\'';
      }
      // Example: 100 plain characters give a run of 64, then " +", a new line and a run of 36.
      if (onLine >= kTextPerLine && i < n) {
        t_.put(" +");
        t_.newLine(level + 1);
        onLine = 0;
      }
    }
  }

  TReader& r_;
  TextOutput& t_;
  std::string objectName_;
  std::string propName_;
  std::string bytes_;
  std::string scratch_;
};

}  // namespace

// Reads the signature, converts the root object with its children, then writes out what is left in
// the text buffer. Without the final flush, the text after the last 64 KiB block would never reach
// the stream.
void ObjectBinaryToText(Stream& in, Stream& out) {
  TReader reader(in);
  reader.ReadSignature();
  TextOutput text(out);
  BinaryToTextConverter(reader, text).convertObject(0);
  reader.FlushBuffer();
  text.flush();
}

}  // namespace clavo::model

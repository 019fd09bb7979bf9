// Text form -> binary component stream.
#include <cmath>

#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/Parser.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {

// True for the empty string.
bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Reads tokens from the parser and writes the matching binary records as it goes, in the layout
// the binary-to-text side reads. depth_ counts open objects, lists and collections against
// kMaxNesting. name_, text8_, text16_ and bytes_ are buffers reused between values.
class TextToBinaryConverter {
 public:
  TextToBinaryConverter(TParser& parser, TWriter& writer) : parser_(parser), writer_(writer) {}

  void convertObject(bool root) {
    enterNesting();
    FilerFlags flags;
    // The first word picks the flag; plain "object" sets none.
    if (parser_.TokenSymbolIs("inherited"))
      flags.set(FilerFlag::Inherited);
    else if (parser_.TokenSymbolIs("inline"))
      flags.set(FilerFlag::Inline);
    else
      parser_.CheckTokenSymbol("object", "OBJECT");
    parser_.NextToken();

    parser_.CheckToken(TParser::kIdentifier);
    std::string className(parser_.TokenText());
    std::string name;
    // With "name: Class" the first identifier was the name. Otherwise the name stays empty and is
    // written as a zero length.
    if (parser_.NextToken() == ':') {
      parser_.NextToken();
      parser_.CheckToken(TParser::kIdentifier);
      name = std::move(className);
      className = parser_.TokenText();
      parser_.NextToken();
    }
    int32_t position = -1;
    if (parser_.Token() == '[') {
      parser_.NextToken();
      parser_.CheckToken(TParser::kInteger);
      position = parser_.TokenInt();
      parser_.NextToken();
      parser_.CheckToken(']');
      parser_.NextToken();
    }
    // -1 also means "no position", so an explicit [-1] sets no ChildPos flag.
    if (position != -1) flags.set(FilerFlag::ChildPos);
    // A class name of 240 bytes or more would read back as a prefix byte, so
    // such a record always gets a prefix (without flags if need be).
    if (!flags.empty() || std::min<size_t>(className.size(), 255) >= kRecordPrefix) {
      writer_.WriteByte(flags.prefixByte());
      if (flags.has(FilerFlag::ChildPos)) writer_.WriteInteger(position);
    }
    writeShortString(className);
    writeShortString(name);

    while (!atObjectBoundary()) convertProperty();
    // Null closes the property list. The loop above stops at "end" or at a child's keyword.
    writer_.WriteValue(ValueType::Null);
    while (!parser_.TokenSymbolIs("end")) convertObject(false);
    // Null closes the child list.
    writer_.WriteValue(ValueType::Null);
    // Whatever follows the root's "end" is not looked at.
    if (!root) parser_.NextToken();
    --depth_;
  }

 private:
  void enterNesting() {
    if (++depth_ > kMaxNesting) parser_.Error("Invalid stream format");
  }

  // The words that end a property list. A property named like one of them would be taken for a
  // boundary.
  bool atObjectBoundary() const {
    return parser_.Token() == TParser::kIdentifier &&
           (parser_.TokenSymbolIs("end") || parser_.TokenSymbolIs("object") || parser_.TokenSymbolIs("inherited") ||
            parser_.TokenSymbolIs("inline"));
  }

  void writeShortString(std::string_view s) {
    // Longer text is cut to 255 bytes, the most one length byte can hold.
    size_t n = std::min<size_t>(s.size(), 255);
    writer_.WriteByte(uint8_t(n));
    writer_.Write(s.data(), n);
  }

  void convertProperty() {
    parser_.CheckToken(TParser::kIdentifier);
    name_.assign(parser_.TokenText());
    // NextToken skips blanks around the dots, so "Font . Name" is written as "Font.Name".
    while (parser_.NextToken() == '.') {
      parser_.NextToken();
      parser_.CheckToken(TParser::kIdentifier);
      name_ += '.';
      name_ += parser_.TokenText();
    }
    writeShortString(name_);
    parser_.CheckToken('=');
    parser_.NextToken();
    convertValue();
  }

  // False, True, nil and Null, matched with sameText, become their own value types. Any other
  // identifier is stored by name.
  void writeIdent(std::string_view ident) {
    if (sameText(ident, "False"))
      writer_.WriteValue(ValueType::False);
    else if (sameText(ident, "True"))
      writer_.WriteValue(ValueType::True);
    else if (sameText(ident, "nil"))
      writer_.WriteValue(ValueType::Nil);
    else if (sameText(ident, "Null"))
      writer_.WriteValue(ValueType::Null);
    else {
      writer_.WriteValue(ValueType::Ident);
      writeShortString(ident);
    }
  }

  // The string and every string joined to it with "+", written by the
  // wide-string rule.
  void convertString() {
    // The text stays 8-bit until the first wide piece. Then the text so far is converted with
    // ansiToUtf16, and every later piece is appended as UTF-16.
    bool wide = parser_.TokenIsWide();
    if (wide)
      text16_ = parser_.TokenString16();
    else
      text8_ = parser_.TokenString8();
    while (parser_.NextToken() == '+') {
      parser_.NextToken();
      parser_.CheckToken(TParser::kString);
      if (!wide && !parser_.TokenIsWide()) {
        text8_ += parser_.TokenString8();
        continue;
      }
      if (!wide) {
        text16_ = ansiToUtf16(AnsiView(text8_));
        wide = true;
      }
      if (parser_.TokenIsWide())
        text16_ += parser_.TokenString16();
      else
        text16_ += ansiToUtf16(AnsiView(parser_.TokenString8()));
    }
    // Example: 'ab' + 'cd' is ASCII and goes through WriteString. An empty string, or 8-bit text
    // with bytes above 127, is converted and written as a wide string.
    if (wide)
      writer_.WriteWideString(text16_);
    else if (!text8_.empty() && isAscii(text8_))
      writer_.WriteString(AnsiView(text8_));  // what the wide-string rule gives for ASCII
    else
      writer_.WriteWideString(ansiToUtf16(AnsiView(text8_)));
  }

  void convertFloat() {
    switch (parser_.FloatType()) {
      case 'c':
        writer_.WriteCurrency(currencyValue());
        break;
      case 'd':
        writer_.WriteDate(parser_.TokenFloat());
        break;
      case 's':
        writer_.WriteSingle(float(parser_.TokenFloat()));
        break;
      default: {
        uint8_t extended[10];
        // With no suffix, the text is converted to a 10-byte extended value.
        parser_.TokenExtended(extended);
        writer_.WriteExtended(extended);
        break;
      }
    }
    parser_.NextToken();
  }

  // The number is the currency value times 10000, which is what is stored.
  // Whole numbers are taken exactly so that all 64 bits survive.
  int64_t currencyValue() {
    std::string_view text = parser_.FloatText();
    bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Example: "-9223372036854775808c" fits, because the limit for negatives is one more than
    // INT64_MAX. One digit more makes fits false, and the text goes through TokenFloat instead.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
      uint64_t v = 0;
      bool fits = true;
      for (char c : digits) {
        uint64_t d = uint64_t(c - '0');
        if (v > (limit - d) / 10) {
          fits = false;
          break;
        }
        v = v * 10 + d;
      }
      // 0 - v in unsigned arithmetic gives the right bit pattern even for INT64_MIN.
      if (fits) return negative ? int64_t(0 - v) : int64_t(v);
    }
    double scaled = parser_.TokenFloat();
    // Example: "12.5c" gives 12.5, which llround makes 13. "1E9999c" parses as infinity and is
    // refused here.
    if (!(std::fabs(scaled) < 9.2e18))
      throw EConvertError(formatMessage("'%s' is not a valid floating point value", {ansiToUtf8(AnsiView(text))}));
    return std::llround(scaled);
  }

  // In a list, Null would be taken for the list's end marker and cut the
  // stream short, so it is refused there.
  void convertValue(bool inList = false) {
    switch (parser_.Token()) {
      case TParser::kIdentifier: {
        // The dotted form, such as "Panel1.Font", is taken as one identifier. Here the dots must
        // touch the names.
        std::string_view ident = parser_.TokenComponentIdent();
        if (inList && sameText(ident, "Null")) parser_.Error("Invalid property value");
        writeIdent(ident);
        parser_.NextToken();
        break;
      }
      case TParser::kString:
        convertString();
        break;
      case TParser::kInteger:
        writer_.WriteInteger(parser_.TokenInt64());
        parser_.NextToken();
        break;
      case TParser::kFloat:
        convertFloat();
        break;
      case '(':
        // Each element is read with inList set, so Null is refused inside the list.
        enterNesting();
        parser_.NextToken();
        writer_.WriteValue(ValueType::List);
        while (parser_.Token() != ')') convertValue(true);
        writer_.WriteValue(ValueType::Null);
        parser_.NextToken();
        --depth_;
        break;
      case '[':
        parser_.NextToken();
        writer_.WriteValue(ValueType::Set);
        // An empty set "[]" writes only the Set marker and the terminating zero byte.
        if (parser_.Token() != ']') {
          for (;;) {
            if (parser_.Token() != TParser::kInteger) parser_.CheckToken(TParser::kIdentifier);
            // Integer tokens such as "-3" or "$1F" are stored by their text, the same as names.
            writeShortString(parser_.TokenText());
            if (parser_.NextToken() == ']') break;
            parser_.CheckToken(',');
            parser_.NextToken();
          }
        }
        // A zero length byte ends the element list, which is where the binary side stops reading.
        writer_.WriteByte(0);
        parser_.NextToken();
        break;
      case '<':
        convertCollection();
        break;
      case '{':
        bytes_.clear();
        // HexToBinary reads up to the closing brace and moves on to the next token itself, so no
        // NextToken follows.
        parser_.HexToBinary(bytes_);
        writer_.WriteBinary(bytes_.data(), bytes_.size());
        break;
      default:
        parser_.Error("Invalid property value");
    }
  }

  void convertCollection() {
    enterNesting();
    parser_.NextToken();
    writer_.WriteValue(ValueType::Collection);
    while (parser_.Token() != '>') {
      parser_.CheckTokenSymbol("item", "item");
      parser_.NextToken();
      // An optional [n] before the item is written as an integer ahead of the item's list.
      if (parser_.Token() == '[') {
        parser_.NextToken();
        parser_.CheckToken(TParser::kInteger);
        writer_.WriteInteger(parser_.TokenInt());
        parser_.NextToken();
        parser_.CheckToken(']');
        parser_.NextToken();
      }
      writer_.WriteValue(ValueType::List);
      while (!parser_.TokenSymbolIs("end")) convertProperty();
      // Null closes the item's property list, and NextToken steps past its "end".
      writer_.WriteValue(ValueType::Null);
      parser_.NextToken();
    }
    writer_.WriteValue(ValueType::Null);
    parser_.NextToken();
    --depth_;
  }

  TParser& parser_;
  TWriter& writer_;
  int depth_ = 0;
  std::string name_;
  std::string text8_;
  std::u16string text16_;
  std::string bytes_;
};

}  // namespace

// Reads everything from the current position to the end of the stream. A read that returns zero
// stops early, and the text is cut to what arrived.
void ObjectTextToBinary(Stream& in, Stream& out) {
  int64_t rest = in.size() - in.position();
  std::string text(size_t(rest > 0 ? rest : 0), '\0');
  size_t got = 0;
  while (got < text.size()) {
    size_t n = in.read(text.data() + got, text.size() - got);
    if (n == 0) break;
    got += n;
  }
  text.resize(got);
  ObjectTextToBinary(std::string_view(text), out);
}

// Returns the byte offset just past the root's "end", so any text after it can be handled
// separately. Example: for "object A", a two-byte line break and "end", the result is 13.
size_t FirstObjectTextToBinary(std::string_view text, Stream& out) {
  TParser parser(text);
  TWriter writer(out);
  writer.WriteSignature();
  TextToBinaryConverter(parser, writer).convertObject(true);
  writer.FlushBuffer();
  // The parser stands on the root's "end".
  const std::string_view end = parser.TokenText();
  // TokenText points into text, so subtracting the pointers gives the offset.
  return size_t(end.data() + end.size() - text.data());
}

void ObjectTextToBinary(std::string_view text, Stream& out) { FirstObjectTextToBinary(text, out); }

std::string ObjectTextToBinaryString(std::string_view text) {
  MemoryStream binary;
  // The binary form is as a rule shorter than the text: one allocation
  // instead of a copy at each doubling (the pages past its end are never
  // touched).
  binary.reserve(text.size());
  ObjectTextToBinary(text, binary);
  return std::move(binary.bytes());
}

}  // namespace clavo::model

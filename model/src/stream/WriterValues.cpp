// TWriter: buffering and single values.
#include <cstring>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

TWriter::TWriter(Stream& stream) : TFiler(stream) {}

TWriter::~TWriter() {
  try {
    // Whatever is still buffered reaches the stream here, so a writer that is only destroyed still
    // delivers its last bytes.
    FlushBuffer();
  } catch (...) {
    // Nothing may leave a destructor, and it has nobody to tell: a stream
    // that refuses the last bytes (out of memory) keeps what it took, and a
    // writer whose output matters is flushed by its user, who sees the
    // failure.
  }
}

void TWriter::FlushBuffer() {
  if (bufPos_ != 0) {
    size_t n = bufPos_;
    // The position is cleared before the stream is called, so if writeBuffer throws, the
    // destructor's flush does not send the same bytes a second time.
    bufPos_ = 0;
    stream_.writeBuffer(buf_, n);
  }
}

void TWriter::Write(const void* data, size_t n) {
  auto* in = static_cast<const unsigned char*>(data);
  // A block at least as large as the buffer goes straight to the stream, after a flush that keeps
  // the earlier buffered bytes ahead of it.
  if (n >= kBufferSize) {
    FlushBuffer();
    stream_.writeBuffer(in, n);
    return;
  }
  while (n > 0) {
    if (bufPos_ == kBufferSize) FlushBuffer();
    // Each pass copies as much as fits in the free space; a full buffer is flushed first, so the
    // data may be split across two stream writes.
    size_t k = std::min(n, kBufferSize - bufPos_);
    std::memcpy(buf_ + bufPos_, in, k);
    bufPos_ += k;
    in += k;
    n -= k;
  }
}

void TWriter::WriteValue(ValueType t) { WriteByte(uint8_t(t)); }

void TWriter::WriteSignature() { Write("TPF0", 4); }

// The smallest tag whose range holds the value is chosen. For example, 200 is outside Int8, so it
// becomes an Int16 tag followed by C8 00, low byte first.
void TWriter::WriteInteger(int64_t v) {
  if (v >= -128 && v <= 127) {
    WriteValue(ValueType::Int8);
    WriteByte(uint8_t(int8_t(v)));
  } else if (v >= -32768 && v <= 32767) {
    WriteValue(ValueType::Int16);
    int16_t s = int16_t(v);
    unsigned char b[2] = {uint8_t(s & 0xFF), uint8_t((uint16_t(s) >> 8) & 0xFF)};
    Write(b, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    WriteValue(ValueType::Int32);
    uint32_t u = uint32_t(int32_t(v));
    unsigned char b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    Write(b, 4);
  } else {
    WriteValue(ValueType::Int64);
    uint64_t u = uint64_t(v);
    unsigned char b[8];
    // Two's-complement bytes are written from the lowest to the highest.
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
    Write(b, 8);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? ValueType::True : ValueType::False); }

void TWriter::WriteNameInList(const std::string& name) {
  // A plain name "Null" goes out as a string, because WriteIdent would turn it into the Null value
  // tag.
  if (sameText(name, "Null"))
    WriteString(AnsiView(name));
  else
    WriteIdent(name);
}

void TWriter::WriteIdent(const std::string& ident) {
  // These four words get tags of their own and carry no text; any other identifier is an Ident tag
  // followed by a short string.
  if (sameText(ident, "False"))
    WriteValue(ValueType::False);
  else if (sameText(ident, "True"))
    WriteValue(ValueType::True);
  else if (sameText(ident, "nil"))
    WriteValue(ValueType::Nil);
  else if (sameText(ident, "Null"))
    WriteValue(ValueType::Null);
  else {
    WriteValue(ValueType::Ident);
    WriteStr(ident);
  }
}

void TWriter::WriteStr(std::string_view text) {
  // The length is a single byte, so text longer than 255 bytes is silently cut to its first 255.
  size_t n = std::min<size_t>(text.size(), 255);
  WriteByte(uint8_t(n));
  Write(text.data(), n);
}

static bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

void TWriter::WriteString(AnsiView ansi) {
  // Plain ASCII stays 8-bit; anything else travels as UTF-8.
  const std::string_view text = ansi.bytes();
  if (isAscii(text)) {
    // ASCII text under 256 bytes takes a one-byte length; longer text takes LString with a
    // four-byte length.
    if (text.size() < 256) {
      WriteValue(ValueType::String);
      WriteStr(text);
    } else {
      WriteValue(ValueType::LString);
      WriteInt32Raw(int32_t(text.size()));
      Write(text.data(), text.size());
    }
  } else {
    WriteUTF8Str(ansiToUtf8(ansi));
  }
}

void TWriter::WriteUTF8Str(const std::string& utf8) {
  WriteValue(ValueType::Utf8String);
  WriteInt32Raw(int32_t(utf8.size()));
  Write(utf8.data(), utf8.size());
}

void TWriter::WriteWideString(const std::u16string& w) {
  std::string u = utf16ToUtf8(w);
  // The raw UTF-16 form is used only when UTF-8 would need at least two bytes per unit. An empty
  // string also lands there (0 < 0 fails) and becomes a WString of length 0.
  if (u.size() < 2 * w.size()) {
    bool exact = true;
    std::string a;
    a.reserve(w.size());
    for (char16_t c : w) a += char(unitToAnsi(c, &exact));
    // The two forms match only when every unit converts exactly to the same single byte as in
    // UTF-8. For example, "abc" gives "abc" both ways and is written as a String.
    if (exact && a == u) {
      WriteString(AnsiView(a));
    } else {
      WriteUTF8Str(u);
    }
    return;
  }
  WriteValue(ValueType::WString);
  WriteInt32Raw(int32_t(w.size()));
  std::string raw(w.size() * 2, '\0');
  for (size_t i = 0; i < w.size(); ++i) {
    raw[2 * i] = char(w[i] & 0xFF);
    raw[2 * i + 1] = char(w[i] >> 8);
  }
  Write(raw.data(), raw.size());
}

void TWriter::WriteFloat(double value) {
  uint8_t b[10];
  doubleToExtended(value, b);
  WriteExtended(b);
}

void TWriter::WriteExtended(const uint8_t bytes[10]) {
  WriteValue(ValueType::Extended);
  Write(bytes, 10);
}

void TWriter::WriteSingle(float value) {
  WriteValue(ValueType::Single);
  // The value's bytes are copied as they lie in memory, so their order follows the host; the same
  // holds for Currency and Date.
  Write(&value, 4);
}

void TWriter::WriteCurrency(int64_t scaled) {
  WriteValue(ValueType::Currency);
  Write(&scaled, 8);
}

void TWriter::WriteDate(double value) {
  WriteValue(ValueType::Date);
  Write(&value, 8);
}

void TWriter::WriteBinary(const void* data, size_t n) {
  WriteValue(ValueType::Binary);
  WriteInt32Raw(int32_t(n));
  Write(data, n);
}

void TWriter::WritePropName(const std::string& name) {
  // The path and the name go out as they are, cut together to 255 bytes,
  // without joining them in a string first.
  const size_t path = std::min<size_t>(propPath_.size(), 255);
  // Path and name share the 255-byte limit, with the path first. For example, a 250-byte path and
  // a 10-byte name keep 5 bytes of the name, giving a length byte of 255.
  const size_t rest = std::min<size_t>(name.size(), 255 - path);
  WriteByte(uint8_t(path + rest));
  Write(propPath_.data(), path);
  Write(name.data(), rest);
}

}  // namespace clavo::model

// TReader: buffering and single values.
#include <cstring>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
[[noreturn]] void readError() { throw EReadError("Stream read error"); }
[[noreturn]] void invalidValue() { throw EReadError("Invalid property value"); }

// The code of a text value, taken; any other value is passed over and
// refused.
ValueType readStringCode(TReader& r) {
  if (!IsStringCode(r.NextValue())) {
    r.SkipValue();
    invalidValue();
  }
  return r.ReadValue();
}

// A number of one of the four number types: its own type code with the
// bytes readOwn takes, or an integer code for a whole value, which the type
// keeps times `scale`. Any other value is passed over and refused.
template <class T, class ReadOwn>
T readNumber(TReader& r, ValueType own, int64_t scale, ReadOwn readOwn) {
  ValueType t = r.NextValue();
  if (t == own) {
    r.ReadValue();
    return readOwn();
  }
  // A whole number is scaled; ReadCurrency turns the integer 5 into 50000, while the Currency code
  // itself reads its 8 bytes unscaled.
  if (t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32) return T(r.ReadInteger() * scale);
  r.SkipValue();
  invalidValue();
}
}  // namespace

// Only the bytes from the stream's current position on are counted. remaining_ tracks what has not
// yet been pulled into the buffer, so fills and count checks stay within the data.
TReader::TReader(Stream& stream) : TFiler(stream) {
  isReader_ = true;
  int64_t rest = stream.size() - stream.position();
  remaining_ = rest > 0 ? size_t(rest) : 0;
}

TReader::~TReader() { FlushBuffer(); }

// Seeks back over buffered bytes not yet consumed and returns them to remaining_, so the stream
// ends up just past the last byte the reader used.
void TReader::FlushBuffer() noexcept {
  if (available() != 0) {
    stream_.seek(-int64_t(available()), SeekOrigin::Current);
    remaining_ += available();
  }
  bufPos_ = bufEnd_ = 0;
}

void TReader::fill() {
  // Reads up to kBufferSize bytes, and throws when nothing remains or the stream returns nothing.
  size_t n = std::min(kBufferSize, remaining_);
  if (n == 0) readError();
  size_t got = stream_.read(buf_, n);
  if (got == 0) readError();
  remaining_ -= got;
  bufPos_ = 0;
  bufEnd_ = got;
}

uint8_t TReader::ReadByte() {
  if (bufPos_ == bufEnd_) fill();
  return buf_[bufPos_++];
}

void TReader::Read(void* buffer, size_t n) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (n > 0) {
    if (bufPos_ == bufEnd_) {
      // Large reads bypass the buffer once it is empty.
      if (n >= kBufferSize) {
        // A direct read of a large block is checked against remaining_ first, and a short read
        // throws.
        if (n > remaining_) readError();
        if (stream_.read(out, n) != n) readError();
        remaining_ -= n;
        return;
      }
      fill();
    }
    size_t k = std::min(n, available());
    std::memcpy(out, buf_ + bufPos_, k);
    bufPos_ += k;
    out += k;
    n -= k;
  }
}

int16_t TReader::ReadInt16Raw() {
  unsigned char b[2];
  Read(b, 2);
  // Little-endian whatever the host order: the bytes 0x34 0x12 give 0x1234.
  return int16_t(uint16_t(b[0] | (b[1] << 8)));
}

int32_t TReader::ReadInt32Raw() {
  unsigned char b[4];
  Read(b, 4);
  return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

int64_t TReader::ReadInt64Raw() {
  unsigned char b[8];
  Read(b, 8);
  uint64_t v = 0;
  // Builds the value from the last byte to the first, which is little-endian order.
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return int64_t(v);
}

// The count must be non-negative, and count times unitSize, computed in 64 bits, must fit in the
// buffered data plus what remains, so a corrupt count cannot drive a huge allocation. A wide count
// of 10 needs 20 bytes.
uint32_t TReader::ReadCount(size_t unitSize) {
  int32_t n = ReadInt32Raw();
  if (n < 0) readError();
  if (uint64_t(n) * unitSize > uint64_t(available()) + remaining_) readError();
  return uint32_t(n);
}

void TReader::enterNesting() {
  // depth_ is restored before the throw so the level count stays balanced.
  if (++depth_ > kMaxNesting) {
    --depth_;
    throw EReadError("Invalid stream format");
  }
}

// A collection item may begin with an integer index, which is read and discarded.
void TReader::SkipItemIndex() {
  const ValueType t = NextValue();
  if (t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32) ReadInteger();
}

ValueType TReader::NextValue() {
  // Peeks at the type byte without consuming it; at the end of the data fill throws.
  if (bufPos_ == bufEnd_) fill();
  return ValueType(buf_[bufPos_]);
}

ValueType TReader::ReadValue() { return ValueType(ReadByte()); }

bool TReader::EndOfList() { return NextValue() == ValueType::Null; }

// A mismatched value is skipped before the throw so the stream stays aligned.
void TReader::CheckValue(ValueType expected) {
  if (NextValue() != expected) {
    SkipValue();
    invalidValue();
  }
  ReadValue();
}

void TReader::ReadListBegin() { CheckValue(ValueType::List); }
void TReader::ReadListEnd() { CheckValue(ValueType::Null); }

std::string TReader::ReadStr() {
  std::string s;
  readStrInto(s);
  return s;
}

// A short string is one length byte followed by 0 to 255 bytes.
void TReader::readStrInto(std::string& s) {
  const uint8_t n = ReadByte();
  s.resize(n);
  Read(s.data(), n);
}

void TReader::ReadSignature() {
  char sig[4];
  try {
    // A stream too short for the signature is reported as an invalid format, not as a read error.
    Read(sig, 4);
  } catch (const EReadError&) {
    throw EReadError("Invalid stream format");
  }
  if (std::memcmp(sig, "TPF0", 4) != 0) throw EReadError("Invalid stream format");
}

void TReader::ReadPrefix(FilerFlags& flags, int32_t& position) {
  flags = {};
  position = -1;
  // Type bytes at or above kRecordPrefix carry flags rather than a value, and an integer position
  // follows only with ChildPos; without a prefix, position stays -1.
  if (uint8_t(NextValue()) >= kRecordPrefix) {
    flags = FilerFlags::fromPrefix(ReadByte());
    if (flags.has(FilerFlag::ChildPos)) {
      ValueType t = ReadValue();
      if (t != ValueType::Int8 && t != ValueType::Int16 && t != ValueType::Int32) invalidValue();
      position = int32_t(readOrdinalOf(t));
    }
  }
}

int64_t TReader::readOrdinalOf(ValueType t) {
  switch (t) {
    case ValueType::Int8:
      // Int8 is sign-extended, so the byte 0xFF reads as -1.
      return int8_t(ReadByte());
    case ValueType::Int16:
      return ReadInt16Raw();
    case ValueType::Int32:
      return ReadInt32Raw();
    case ValueType::Int64:
      return ReadInt64Raw();
    default:
      invalidValue();
  }
}

int32_t TReader::ReadInteger() {
  ValueType t = NextValue();
  if (t != ValueType::Int8 && t != ValueType::Int16 && t != ValueType::Int32) {
    SkipValue();
    invalidValue();
  }
  return int32_t(readOrdinalOf(ReadValue()));
}

int64_t TReader::ReadInt64() {
  ValueType t = NextValue();
  if (t != ValueType::Int8 && t != ValueType::Int16 && t != ValueType::Int32 && t != ValueType::Int64) {
    SkipValue();
    invalidValue();
  }
  return readOrdinalOf(ReadValue());
}

bool TReader::ReadBoolean() {
  // Any other type byte reads as False; its value is consumed so the reader
  // stays in step with the stream.
  ValueType t = NextValue();
  if (t == ValueType::True) {
    ReadValue();
    return true;
  }
  if (t == ValueType::False) {
    ReadValue();
    return false;
  }
  SkipValue();
  return false;
}

std::string TReader::ReadIdent() {
  // Consumes the type byte; the keyword codes give their fixed names.
  ValueType t = ReadValue();
  switch (t) {
    case ValueType::Ident:
      return ReadStr();
    case ValueType::False:
      return "False";
    case ValueType::True:
      return "True";
    case ValueType::Nil:
      return "nil";
    case ValueType::Null:
      return "Null";
    case ValueType::String:
    case ValueType::LString:
    case ValueType::WString:
    case ValueType::Utf8String:
      // The text form holds an identifier it cannot write as one (an empty
      // one, one named like a value) as text.
      return readStringOf(t);
    default:
      bufPos_--;  // put the type byte back so the value can be skipped
      SkipValue();
      invalidValue();
  }
}

// String is a short string and LString has a 4-byte count; wide and UTF-8 text are converted to
// the ANSI code page.
std::string TReader::readStringOf(ValueType t) {
  switch (t) {
    case ValueType::String:
      return ReadStr();
    case ValueType::LString: {
      uint32_t n = ReadCount(1);
      std::string s(n, '\0');
      Read(s.data(), n);
      return s;
    }
    case ValueType::WString:
      return utf16ToAnsi(readWideStringOf(t)).bytes();
    case ValueType::Utf8String: {
      uint32_t n = ReadCount(1);
      std::string s(n, '\0');
      Read(s.data(), n);
      return utf8ToAnsi(s).bytes();
    }
    default:
      invalidValue();
  }
}

std::u16string TReader::readWideStringOf(ValueType t) {
  switch (t) {
    case ValueType::WString: {
      // Code units are little-endian byte pairs, so the bytes 0x41 0x00 give u'A'.
      uint32_t n = ReadCount(2);
      std::u16string w(n, u'\0');
      std::string raw(size_t(n) * 2, '\0');
      Read(raw.data(), raw.size());
      for (uint32_t i = 0; i < n; ++i)
        w[i] = char16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
      return w;
    }
    case ValueType::Utf8String: {
      uint32_t n = ReadCount(1);
      std::string s(n, '\0');
      Read(s.data(), n);
      return utf8ToUtf16(s);
    }
    case ValueType::String:
    case ValueType::LString:
      return ansiToUtf16(AnsiView(readStringOf(t)));
    default:
      invalidValue();
  }
}

// Accepts any text code and converts it to ANSI text.
AnsiString TReader::ReadString() { return AnsiString(readStringOf(readStringCode(*this))); }

std::u16string TReader::ReadWideString() { return readWideStringOf(readStringCode(*this)); }

double TReader::ReadFloat() {
  return readNumber<double>(*this, ValueType::Extended, 1, [this] {
    uint8_t b[10];
    Read(b, 10);
    return extendedToDouble(b);
  });
}

float TReader::ReadSingle() {
  return readNumber<float>(*this, ValueType::Single, 1, [this] {
    float f;
    Read(&f, 4);
    return f;
  });
}

int64_t TReader::ReadCurrency() {
  return readNumber<int64_t>(*this, ValueType::Currency, 10000, [this] { return ReadInt64Raw(); });
}

double TReader::ReadDate() {
  return readNumber<double>(*this, ValueType::Date, 1, [this] {
    double d;
    Read(&d, 8);
    return d;
  });
}

// A Set is a series of short strings ended by an empty one.
std::vector<std::string> TReader::ReadSetNames() {
  if (NextValue() != ValueType::Set) {
    SkipValue();
    invalidValue();
  }
  ReadValue();
  std::vector<std::string> names;
  for (;;) {
    std::string n = ReadStr();
    if (n.empty()) break;
    names.push_back(std::move(n));
  }
  return names;
}

// Consumes one whole value of any kind, recursing into lists and collections. Byte lengths are
// checked against the data left before skipping, and an unknown code throws after its type byte
// has been consumed.
void TReader::SkipValue() {
  ValueType t = ReadValue();
  auto skipBytes = [&](size_t n) {
    if (n > available() + remaining_) readError();
    while (n > 0) {
      if (bufPos_ == bufEnd_) fill();
      size_t k = std::min(n, available());
      bufPos_ += k;
      n -= k;
    }
  };
  switch (t) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
      return;
    case ValueType::List: {
      NestingScope nesting(*this);
      while (!EndOfList()) SkipValue();
      ReadValue();
      return;
    }
    case ValueType::Int8:
      return skipBytes(1);
    case ValueType::Int16:
      return skipBytes(2);
    case ValueType::Int32:
    case ValueType::Single:
      return skipBytes(4);
    case ValueType::Extended:
      return skipBytes(10);
    case ValueType::Currency:
    case ValueType::Date:
    case ValueType::Int64:
      return skipBytes(8);
    case ValueType::String:
    case ValueType::Ident:
      return skipBytes(ReadByte());
    case ValueType::Binary:
    case ValueType::LString:
    case ValueType::Utf8String:
      return skipBytes(ReadCount(1));
    case ValueType::WString:
      return skipBytes(size_t(ReadCount(2)) * 2);
    case ValueType::Set:
      // Names are consumed up to the empty terminator.
      while (!ReadStr().empty()) {
      }
      return;
    case ValueType::Collection: {
      NestingScope nesting(*this);
      while (!EndOfList()) {
        SkipItemIndex();
        // Each collection item must be a List of name and value pairs.
        if (ReadValue() != ValueType::List) invalidValue();
        while (!EndOfList()) SkipProperty();
        ReadValue();
      }
      ReadValue();
      return;
    }
  }
  invalidValue();
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

// With skipHeader false, the record's header must already have been read, as in skipFailedRecord.
void TReader::SkipComponent(bool skipHeader) {
  NestingScope nesting(*this);
  if (skipHeader) {
    FilerFlags flags;
    int32_t pos;
    ReadPrefix(flags, pos);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) SkipProperty();
  ReadValue();
  while (!EndOfList()) SkipComponent(true);
  ReadValue();
}

bool TReader::skipFailedRecord() noexcept {
  try {
    SkipComponent(false);
    return true;
  } catch (const std::exception&) {
    // The record's bytes end or go wrong before its end: the reader stays
    // where they did, and the record's own failure is the one reported.
    return false;
  }
}

}  // namespace clavo::model

#pragma once
// Type bytes of the binary component stream.
#include <cstdint>
#include <string_view>

namespace clavo::model {

enum class ValueType : uint8_t {
  Null = 0,        // end-of-list marker; as a value the identifier Null
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,    // 80-bit IEEE extended precision
  String = 6,      // short string
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,
  Set = 11,
  LString = 12,    // long 8-bit string
  Nil = 13,
  Collection = 14,
  Single = 15,
  Currency = 16,   // int64 holding value * 10000
  Date = 17,       // IEEE double
  WString = 18,    // UTF-16LE
  Int64 = 19,
  Utf8String = 20,
};

constexpr uint8_t kMaxValueType = 20;

// The four codes of text values.
constexpr bool IsStringCode(ValueType t) {
  return t == ValueType::String || t == ValueType::LString || t == ValueType::WString ||
         t == ValueType::Utf8String;
}

// A record may start with a prefix byte: kRecordPrefix plus its flags.
constexpr uint8_t kRecordPrefix = 0xF0;

// The flags of a record's prefix.
enum class FilerFlag : uint8_t {
  Inherited = 1,  // the component exists already and is found by name
  ChildPos = 2,   // its position among its parent's children follows
  Inline = 4,     // it is the lookup root of its own children
};

// The set of flags a record's prefix carries.
class FilerFlags {
 public:
  constexpr FilerFlags() = default;
  // From a prefix byte: its low four bits.
  static constexpr FilerFlags fromPrefix(uint8_t prefix) { return FilerFlags(uint8_t(prefix & 0x0F)); }
  constexpr bool has(FilerFlag flag) const { return (bits_ & uint8_t(flag)) != 0; }
  constexpr void set(FilerFlag flag) { bits_ |= uint8_t(flag); }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr uint8_t prefixByte() const { return uint8_t(kRecordPrefix | bits_); }

 private:
  constexpr explicit FilerFlags(uint8_t bits) : bits_(bits) {}
  uint8_t bits_ = 0;
};

// Records, lists and collections nest at most this deep.
constexpr int kMaxNesting = 256;

// 80-bit extended <-> double, independent of the host's long double.
double extendedToDouble(const uint8_t bytes[10]);
void doubleToExtended(double value, uint8_t bytes[10]);
// Decimal text (optional sign, digits with an optional point, optional
// exponent) to the nearest extended value, ties to even; magnitudes past
// the format become infinite or zero. False when the text is no number.
bool decimalToExtended(std::string_view text, uint8_t bytes[10]);

}  // namespace clavo::model

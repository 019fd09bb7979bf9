#pragma once
// The automation value type: a tagged union with the type codes and meanings
// of the Windows VARIANT. Text is UTF-16, immutable and shared: copying a
// text Variant counts one more reference, and changing it in place
// (mutableStr) first gives the Variant a text of its own. Objects are counted
// references; arrays are owned (copying a Variant copies its array, as
// VariantCopy does); VT_BYREF|VT_VARIANT points at another Variant that the
// caller keeps alive. A Variant is 16 bytes.
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/com/Unknown.h"

namespace clavo::com {

class IDispatch;
class SafeArray;

using VARTYPE = std::uint16_t;

enum VarEnum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a 64-bit integer counting ten-thousandths.
struct Currency {
  std::int64_t scaled = 0;
  friend bool operator==(Currency, Currency) = default;
};

// A date: days since 30 December 1899, the fraction being the time of day.
struct Date {
  double value = 0;
  friend bool operator==(Date, Date) = default;
};

// Marks a VT_ERROR value (for example DISP_E_PARAMNOTFOUND for an omitted
// optional argument).
struct ErrorCode {
  HRESULT code = 0;
};

static_assert(std::endian::native == std::endian::little, "Variant writes small scalars as zero-extended words");

class Variant {
 public:
  Variant() noexcept : vt_(VT_EMPTY) { u_.i8 = 0; }
  // Scalars and text are copied inline (text by one more reference);
  // objects and arrays take the slow path.
  Variant(const Variant& other) : vt_(other.vt_) {
    u_.i8 = other.u_.i8;
    if (other.isPlain()) return;
    if (vt_ == VT_BSTR) {
      u_.text->refs.fetch_add(1, std::memory_order_relaxed);
    } else {
      vt_ = VT_EMPTY;
      copyFrom(other);
    }
  }
  Variant(Variant&& other) noexcept : vt_(other.vt_) {
    u_.i8 = other.u_.i8;
    other.vt_ = VT_EMPTY;
    other.u_.i8 = 0;
  }
  Variant& operator=(const Variant& other) {
    if (isPlain() && other.isPlain()) {
      u_.i8 = other.u_.i8;
      vt_ = other.vt_;
    } else if (this != &other) {
      assignSlow(other);
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      clear();
      moveFrom(other);
    }
    return *this;
  }
  ~Variant() {
    if (!isPlain()) clearSlow();
  }

  // Typed constructors.
  static Variant null() { Variant v; v.vt_ = VT_NULL; return v; }
  // Small scalars are written as one 64-bit store (the value zero-extended,
  // as the union holds it on little-endian machines): a copy that reads the
  // union right after then gets the stored value forwarded instead of
  // stalling on two overlapping stores.
  Variant(std::int16_t v) noexcept : vt_(VT_I2) { u_.i8 = static_cast<std::uint16_t>(v); }
  Variant(std::int32_t v) noexcept : vt_(VT_I4) { u_.i8 = static_cast<std::uint32_t>(v); }
  Variant(float v) noexcept : vt_(VT_R4) { u_.i8 = 0; u_.r4 = v; }
  Variant(double v) noexcept : vt_(VT_R8) { u_.r8 = v; }
  Variant(std::uint8_t v) noexcept : vt_(VT_UI1) { u_.i8 = 0; u_.ui1 = v; }
  Variant(bool v) noexcept : vt_(VT_BOOL) {
    u_.i8 = static_cast<std::uint16_t>(v ? VARIANT_TRUE : VARIANT_FALSE);
  }
  Variant(Currency v) noexcept : vt_(VT_CY) { u_.i8 = v.scaled; }
  Variant(Date v) noexcept : vt_(VT_DATE) { u_.r8 = v.value; }
  Variant(ErrorCode v) noexcept : vt_(VT_ERROR) { u_.i8 = 0; u_.scode = v.code; }
  Variant(std::u16string text);
  Variant(std::u16string_view text);
  Variant(const char16_t* text) : Variant(std::u16string(text)) {}
  // A text of bytes (as BSTRs hold them) that may end in half a unit: with
  // `oddByte` its last unit holds a single byte, which the byte length
  // leaves out.
  static Variant byteText(std::u16string text, bool oddByte);
  // Takes a new reference; a null pointer gives VT_DISPATCH holding nothing
  // (the script value Nothing).
  Variant(IDispatch* object);
  Variant(const ComPtr<IDispatch>& object);
  // Any other pointer would silently become a Boolean: refuse it, so that
  // an object of a class implementing IDispatch is passed as
  // static_cast<IDispatch*>(p).
  template <class T>
  Variant(T*) = delete;
  static Variant unknown(IUnknown* object);
  Variant(SafeArray array);  // VT_ARRAY | VT_VARIANT
  // VT_BYREF | VT_VARIANT pointing at `target`.
  static Variant byRef(Variant* target) noexcept {
    Variant v;
    v.vt_ = VT_BYREF | VT_VARIANT;
    v.u_.ref = target;
    return v;
  }

  VARTYPE vt() const { return vt_; }
  VARTYPE baseType() const { return vt_ & VT_TYPEMASK; }
  bool isEmpty() const { return vt_ == VT_EMPTY; }
  bool isNull() const { return vt_ == VT_NULL; }
  bool isArray() const { return (vt_ & VT_ARRAY) != 0; }
  bool isByRef() const { return (vt_ & VT_BYREF) != 0; }
  bool isObject() const { return vt_ == VT_DISPATCH || vt_ == VT_UNKNOWN; }
  bool isString() const { return vt_ == VT_BSTR; }

  // Unchecked accessors for the matching type.
  std::int16_t i2() const { return u_.i2; }
  std::int32_t i4() const { return u_.i4; }
  float r4() const { return u_.r4; }
  double r8() const { return u_.r8; }
  std::uint8_t ui1() const { return u_.ui1; }
  VARIANT_BOOL boolVal() const { return u_.boolVal; }
  Currency cy() const { return Currency{u_.i8}; }
  Date date() const { return Date{u_.r8}; }
  HRESULT scode() const { return u_.scode; }
  const std::u16string& str() const { return u_.text->value; }
  // Whether the text's last unit holds one byte only (see byteText): a text
  // that has since grown or shrunk in place holds whole units again.
  bool oddByte() const { return u_.text->oddUnits != 0 && u_.text->oddUnits == u_.text->value.size(); }
  // True when no other Variant shares this text (VT_BSTR only).
  bool ownsText() const { return u_.text->refs.load(std::memory_order_acquire) == 1; }
  // The text to change in place: copied first when another Variant shares
  // it. Only while no copy of this Variant is made may the reference be used.
  std::u16string& mutableStr() {
    if (u_.text->refs.load(std::memory_order_acquire) != 1) unshareText();
    return u_.text->value;
  }
  IDispatch* dispatch() const;  // VT_DISPATCH only; may be nullptr
  IUnknown* unknownPtr() const { return u_.unk; }  // VT_DISPATCH or VT_UNKNOWN
  SafeArray& array() { return *u_.arr; }
  const SafeArray& array() const { return *u_.arr; }
  Variant* ref() const { return u_.ref; }

  // Follows VT_BYREF links to the value itself (one link inline: the
  // common case of a variable passed by reference).
  const Variant& deref() const {
    if (vt_ != (VT_BYREF | VT_VARIANT)) return *this;
    const Variant* target = u_.ref;
    if (target && target->vt_ != (VT_BYREF | VT_VARIANT)) return *target;
    return derefSlow();
  }
  Variant& deref() { return const_cast<Variant&>(static_cast<const Variant&>(*this).deref()); }

  // Back to VT_EMPTY, releasing what was held.
  void clear() noexcept {
    if (!isPlain()) clearSlow();
    vt_ = VT_EMPTY;
    u_.i8 = 0;
  }

  // Same type and same value (text compared exactly, objects by identity,
  // arrays element by element). Useful for tests and change detection; the
  // comparison rules of script languages live with the languages.
  bool sameAs(const Variant& other) const;

 private:
  // True for the types whose value is just the bits of the union.
  // Numbers and Empty, the most common, are told by one comparison.
  bool isPlain() const {
    return vt_ < VT_BSTR ||
           (vt_ != VT_BSTR && vt_ != VT_DISPATCH && vt_ != VT_UNKNOWN && vt_ != (VT_ARRAY | VT_VARIANT));
  }
  const Variant& derefSlow() const;
  void copyFrom(const Variant& other);
  void assignSlow(const Variant& other);
  void clearSlow() noexcept;
  void moveFrom(Variant& other) noexcept {
    // Precondition: *this is Empty.
    u_.i8 = other.u_.i8;
    vt_ = other.vt_;
    other.vt_ = VT_EMPTY;
    other.u_.i8 = 0;
  }
  void unshareText();

  // Shared text: counted so that copies share one buffer. The count is
  // atomic because values cross threads (a host may hand a copy to
  // another thread while the script keeps its own).
  struct Text {
    std::atomic<std::uint32_t> refs{1};
    // The unit count of a text of bytes that ends in half a unit, else 0
    // (in the count's padding: a Text stays 40 bytes).
    std::uint32_t oddUnits = 0;
    std::u16string value;
  };
  // A new text with one reference, and the end of one whose last reference
  // went: their memory is recycled per thread (TextMemory.h).
  static Text* makeText(std::u16string&& value);
  static Text* makeText(std::u16string_view value);
  static void dropText(Text* text) noexcept;
  static void releaseText(Text* text) noexcept;  // one reference less

  VARTYPE vt_;
  union Value {
    Value() : i8(0) {}
    ~Value() {}
    std::int64_t i8;
    std::int16_t i2;
    std::int32_t i4;
    float r4;
    double r8;
    std::uint8_t ui1;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    IUnknown* unk;
    SafeArray* arr;
    Variant* ref;
    Text* text;
  } u_;
};

// Array bounds of one dimension, as SAFEARRAYBOUND: element count and
// lower bound.
struct ArrayBound {
  std::uint32_t elements = 0;
  std::int32_t lowerBound = 0;
  friend bool operator==(ArrayBound, ArrayBound) = default;
};

// A multi-dimensional array of Variants with per-dimension bounds. Elements
// are stored with the first index varying fastest, as SAFEARRAY does, so
// growing the last dimension keeps every element in place.
class SafeArray {
 public:
  SafeArray() = default;
  // Dimensions in source order (first index first). Throws std::length_error
  // when the total element count would exceed `maxElements`.
  explicit SafeArray(std::vector<ArrayBound> bounds);
  static constexpr std::size_t maxElements = 1u << 24;

  std::size_t dimensions() const { return bounds_.size(); }
  const std::vector<ArrayBound>& bounds() const { return bounds_; }
  std::int32_t lowerBound(std::size_t dim) const { return bounds_[dim].lowerBound; }
  std::int32_t upperBound(std::size_t dim) const {
    return bounds_[dim].lowerBound + static_cast<std::int32_t>(bounds_[dim].elements) - 1;
  }
  std::size_t size() const { return data_.size(); }

  // The element at the given indices, or nullptr when the count of indices
  // or any index is out of range.
  Variant* at(const std::int32_t* indices, std::size_t count);
  const Variant* at(const std::int32_t* indices, std::size_t count) const {
    return const_cast<SafeArray*>(this)->at(indices, count);
  }
  Variant* at(std::int32_t index) { return at(&index, 1); }
  // Elements in storage order.
  std::vector<Variant>& elements() { return data_; }
  const std::vector<Variant>& elements() const { return data_; }

  // Changes the bounds. With `preserve`, only the last dimension may change
  // (answers false otherwise) and elements inside both shapes keep their
  // values; without it every element becomes Empty.
  bool redim(std::vector<ArrayBound> bounds, bool preserve);

 private:
  std::vector<ArrayBound> bounds_;
  std::vector<Variant> data_;
};

}  // namespace clavo::com

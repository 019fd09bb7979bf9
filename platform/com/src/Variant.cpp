/*
 * Implements the variant value and its array. Text lives in a reference-counted block taken from a
 * per-thread pool and is shared between copies. Objects are held with AddRef and Release, and each
 * variant copy gets its own array. copyFrom, clearSlow and sameAs switch on the type tag to apply
 * these rules. SafeArray keeps its elements in one vector with the first dimension varying
 * fastest.
 */
#include "clavo/com/Variant.h"

#include <new>
#include <stdexcept>

#include "clavo/com/Dispatch.h"
#include "clavo/com/TextMemory.h"

namespace clavo::com {

Variant::Text* Variant::makeText(std::u16string&& value) {
  void* block = detail::takeTextBlock(sizeof(Text));
  // The block starts with one reference, the caller's, and an odd-unit count of 0.
  return new (block) Text{{1}, 0, std::move(value)};
}

Variant::Text* Variant::makeText(std::u16string_view value) {
  // The copy is made before the block is taken: a copy that fails leaves
  // no block behind.
  return makeText(std::u16string(value));
}

void Variant::releaseText(Text* text) noexcept {
  // The last holder needs no atomic decrement: nobody else can take a
  // reference to what only it holds.
  if (text->refs.load(std::memory_order_acquire) == 1 || text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    dropText(text);
}

void Variant::dropText(Text* text) noexcept {
  // The text pool may take a large buffer by swapping it out of value before the Text is
  // destroyed. The block then goes to keepTextBlock instead of being deleted here.
  if (text->value.capacity() >= kLargeTextUnits) detail::keepTextBuffer(text->value);
  text->~Text();
  detail::keepTextBlock(text, sizeof(Text));
}

Variant::Variant(std::u16string text) : vt_(VT_BSTR) {
  u_.text = makeText(std::move(text));
}

Variant::Variant(std::u16string_view text) : vt_(VT_BSTR) {
  u_.text = makeText(text);
}

Variant Variant::byteText(std::u16string text, bool oddByte) {
  Variant v(std::move(text));
  if (oddByte) v.u_.text->oddUnits = static_cast<std::uint32_t>(v.u_.text->value.size());
  return v;
}

void Variant::unshareText() {
  // The copy is made before the shared block is released, so the source text is still alive while
  // it is copied.
  Text* own = makeText(std::u16string_view(u_.text->value));
  releaseText(u_.text);
  u_.text = own;
}

Variant::Variant(IDispatch* object) : vt_(VT_DISPATCH) {
  u_.unk = object;
  if (object) object->AddRef();
}

Variant::Variant(const ComPtr<IDispatch>& object) : Variant(object.get()) {}

Variant Variant::unknown(IUnknown* object) {
  Variant v;
  v.vt_ = VT_UNKNOWN;
  v.u_.unk = object;
  if (object) object->AddRef();
  return v;
}

Variant::Variant(SafeArray array) : vt_(VT_ARRAY | VT_VARIANT) {
  u_.arr = new SafeArray(std::move(array));
}

IDispatch* Variant::dispatch() const {
  // Only VT_DISPATCH stores an IDispatch pointer (upcast to IUnknown).
  return vt_ == VT_DISPATCH ? static_cast<IDispatch*>(u_.unk) : nullptr;
}

void Variant::assignSlow(const Variant& other) {
  // Copying first keeps self-assignment working, and also assignment from a value held inside this
  // variant's own array, which clear would otherwise destroy before it is read.
  Variant copy(other);
  clear();
  moveFrom(copy);
}

void Variant::copyFrom(const Variant& other) {
  // Precondition: *this is Empty.
  switch (other.vt_) {
    case VT_BSTR:
      u_.text = other.u_.text;
      // Text is shared rather than copied. A relaxed increment is enough because other already
      // holds a reference, so the block stays alive meanwhile.
      u_.text->refs.fetch_add(1, std::memory_order_relaxed);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      u_.unk = other.u_.unk;
      if (u_.unk) u_.unk->AddRef();
      break;
    case VT_ARRAY | VT_VARIANT:
      // Arrays are not shared: each copy gets its own SafeArray.
      u_.arr = new SafeArray(*other.u_.arr);
      break;
    default:
      // Every other tag, by-reference ones included, copies the 64-bit member i8.
      u_.i8 = other.u_.i8;
      break;
  }
  // The tag is set last, so a throw from the array copy leaves this variant Empty.
  vt_ = other.vt_;
}

void Variant::clearSlow() noexcept {
  switch (vt_) {
    case VT_BSTR:
      releaseText(u_.text);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (u_.unk) u_.unk->Release();
      break;
    case VT_ARRAY | VT_VARIANT:
      delete u_.arr;
      break;
    default:
      break;
  }
}

const Variant& Variant::derefSlow() const {
  const Variant* v = this;
  while (v->vt_ == (VT_BYREF | VT_VARIANT) && v->u_.ref) v = v->u_.ref;
  return *v;
}

bool Variant::sameAs(const Variant& other) const {
  if (vt_ != other.vt_) return false;
  switch (vt_) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_I2: return u_.i2 == other.u_.i2;
    case VT_I4: return u_.i4 == other.u_.i4;
    // Floating values compare with ==, so NaN is never the same as itself, while 0 and -0 are the
    // same.
    case VT_R4: return u_.r4 == other.u_.r4;
    case VT_R8:
    case VT_DATE: return u_.r8 == other.u_.r8;
    case VT_CY: return u_.i8 == other.u_.i8;
    case VT_UI1: return u_.ui1 == other.u_.ui1;
    case VT_BOOL: return u_.boolVal == other.u_.boolVal;
    case VT_ERROR: return u_.scode == other.u_.scode;
    // The same block is a quick match; otherwise the characters are compared exactly.
    case VT_BSTR: return u_.text == other.u_.text || u_.text->value == other.u_.text->value;
    case VT_DISPATCH:
    case VT_UNKNOWN: return u_.unk == other.u_.unk;
    case VT_ARRAY | VT_VARIANT: {
      const SafeArray& a = *u_.arr;
      const SafeArray& b = *other.u_.arr;
      if (a.bounds() != b.bounds()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!a.elements()[i].sameAs(b.elements()[i])) return false;
      return true;
    }
    default:
      return u_.ref == other.u_.ref;
  }
}

// ---- SafeArray ----

namespace {
std::size_t countElements(const std::vector<ArrayBound>& bounds) {
  if (bounds.empty()) return 0;
  std::size_t total = 1;
  for (const ArrayBound& b : bounds) {
    // Divides before multiplying so the product cannot wrap. Bounds of 3 and 4 elements give 12.
    if (b.elements != 0 && total > SafeArray::maxElements / b.elements)
      throw std::length_error("array too large");
    total *= b.elements;
  }
  if (total > SafeArray::maxElements) throw std::length_error("array too large");
  return total;
}
}  // namespace

SafeArray::SafeArray(std::vector<ArrayBound> bounds) : bounds_(std::move(bounds)) {
  data_.resize(countElements(bounds_));
}

Variant* SafeArray::at(const std::int32_t* indices, std::size_t count) {
  if (count != bounds_.size()) return nullptr;
  std::size_t offset = 0;
  std::size_t stride = 1;
  for (std::size_t d = 0; d < count; ++d) {
    // The index is widened before the lower bound is subtracted, so the difference cannot
    // overflow. Bounds (lower 1, 3 elements) and (lower 0, 2 elements) with indices (2, 1) give
    // offset 1 + 1*3 = 4.
    const std::int64_t rel = std::int64_t(indices[d]) - bounds_[d].lowerBound;
    if (rel < 0 || rel >= std::int64_t(bounds_[d].elements)) return nullptr;
    offset += std::size_t(rel) * stride;
    stride *= bounds_[d].elements;
  }
  return &data_[offset];
}

bool SafeArray::redim(std::vector<ArrayBound> bounds, bool preserve) {
  const std::size_t total = countElements(bounds);
  if (!preserve) {
    bounds_ = std::move(bounds);
    data_.clear();
    data_.resize(total);
    return true;
  }
  // Preserving lets only the last dimension's count change. That dimension has the largest stride,
  // so existing elements keep their offsets and resize leaves them in place.
  if (bounds.size() != bounds_.size()) return false;
  for (std::size_t d = 0; d + 1 < bounds.size(); ++d)
    if (bounds[d] != bounds_[d]) return false;
  if (!bounds.empty() && bounds.back().lowerBound != bounds_.back().lowerBound) return false;
  bounds_ = std::move(bounds);
  data_.resize(total);
  return true;
}

}  // namespace clavo::com

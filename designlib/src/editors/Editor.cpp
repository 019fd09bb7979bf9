// The editor base: reading and writing properties of the selected objects
// through the property tables.
#include "clavo/designlib/editors/Editor.h"

#include <algorithm>
#include <cctype>

#include "clavo/com/VariantConvert.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

bool TInstanceList::Contains(const TObject* object) const {
  // Only raw pointers are compared, so a dead reference matches only a null object.
  return std::any_of(items_.begin(), items_.end(), [&](const WeakRef<TObject>& r) { return r.get() == object; });
}

void TInstanceList::Remove(const TObject* object) {
  // One pass drops both the given object and every reference that has already died.
  std::erase_if(items_, [&](const WeakRef<TObject>& r) { return !r || r.get() == object; });
}

// Counting stops at limit, so a caller that only needs to know whether there are at least two live
// objects passes 2 and avoids walking the whole list.
int TInstanceList::LiveCount(int limit) const {
  int n = 0;
  for (auto it = items_.begin(); it != items_.end() && n < limit; ++it)
    if (it->get()) ++n;
  return n;
}

std::vector<TObject*> TInstanceList::Live() const {
  std::vector<TObject*> out;
  out.reserve(items_.size());
  for (auto& r : items_)
    if (TObject* o = r.get()) out.push_back(o);
  return out;
}

TqnEditor::~TqnEditor() = default;

const TqnEditorClass& TqnEditor::EditorClass() const { return editorClassOf<TqnEditor>("TqnEditor"); }

void TqnEditor::SetInstances(TInstanceList* list) {
  // An owned list is released before a borrowed one is adopted. The list passed in is never owned
  // here.
  ownedInstances_.reset();
  instances_ = list;
}

// Turning ownership on while a list is already owned keeps that list. Turning it off detaches only
// an owned list.
void TqnEditor::SetOwnsInstances(bool value) {
  if (value && !ownedInstances_) {
    ownedInstances_ = std::make_unique<TInstanceList>();
    instances_ = ownedInstances_.get();
  } else if (!value && ownedInstances_) {
    ownedInstances_.reset();
    instances_ = nullptr;
  }
}

bool TqnEditor::DescendsFrom(const TqnEditor* e) const {
  // The search starts at the parent, so an editor does not descend from itself.
  for (const TqnEditor* p = parent_; p; p = p->parent_)
    if (p == e) return true;
  return false;
}

std::string TqnEditor::GetName() { return propInfo_ ? propInfo_->name : std::string(); }

// Only bits 0 to 31 are shown. Mask 5 gives "[0,2]" without an element type, or else the names of
// elements 0 and 2.
std::string setToText(const TypeInfo& type, int64_t mask) {
  std::string out = "[";
  bool first = true;
  for (int i = 0; i < 32; ++i)
    if ((mask >> i) & 1) {
      if (!first) out += ",";
      first = false;
      out += type.setElement ? type.setElement->enumName(i) : std::to_string(i);
    }
  return out + "]";
}

AnsiString TqnEditor::GetValue() {
  // The value is read from the first instance only, through the edited property's own table rather
  // than propFor.
  TObject* o = instance(0);
  if (!o || !propInfo_ || !propInfo_->readable()) return {};
  const TypeInfo& type = *propInfo_->type;
  switch (type.kind) {
    case PropKind::Enumeration:
      return AnsiString(type.enumName(propInfo_->getOrd(*o)));
    case PropKind::Set:
      return AnsiString(setToText(type, propInfo_->getOrd(*o)));
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Int64:
      return AnsiString(std::to_string(propInfo_->getOrd(*o)));
    case PropKind::String:
    case PropKind::WString:
      return GetStrValue();
    case PropKind::Float:
      return utf16ToAnsi(com::formatDouble(propInfo_->getFloat(*o)));
    case PropKind::Variant:
      return variantText(GetVarValue());
    default:
      return {};
  }
}

namespace {

// Whether every instance from the second on gives the first one's value.
template <class Get, class Same>
bool allLikeFirst(int count, Get get, Same same) {
  // get(0) is called unconditionally, so the caller must have at least one instance. AllEqual
  // guarantees more than one.
  const auto first = get(0);
  for (int i = 1; i < count; ++i)
    if (!same(get(i), first)) return false;
  return true;
}

}  // namespace

bool TqnEditor::AllEqual() {
  // None or one instance counts as all equal. An unreadable property counts as not equal.
  if (!instances_ || instances_->Count() <= 1) return true;
  if (!propInfo_ || !propInfo_->readable()) return false;
  const int n = instances_->Count();
  const auto equal = [](const auto& a, const auto& b) { return a == b; };
  try {
    switch (propInfo_->kind()) {
      case PropKind::Integer:
      case PropKind::Char:
      case PropKind::Enumeration:
      case PropKind::Set:
      case PropKind::Int64:
        return allLikeFirst(n, [this](int i) { return GetOrdValueAt(i); }, equal);
      case PropKind::Float:
        return allLikeFirst(n, [this](int i) { return GetFloatValueAt(i); }, equal);
      case PropKind::String:
      case PropKind::WString:
        return allLikeFirst(n, [this](int i) { return GetStrValueAt(i); }, equal);
      case PropKind::Class:
        return allLikeFirst(n, [this](int i) { return GetObjValueAt(i); }, equal);
      case PropKind::Variant:
        return allLikeFirst(n, [this](int i) { return GetVarValueAt(i); }, sameVariant);
      case PropKind::Method:
        // Method values are compared only by their data part.
        return allLikeFirst(n, [this](int i) { return GetMethodValueAt(i).data; }, equal);
    }
  } catch (const std::exception&) {
    return false;
  }
  // Property kinds without a case above land here and count as not equal.
  return false;
}

const PropInfo* TqnEditor::propFor(const TObject& o) const {
  // propClass_ and propOwn_ cache the lookup for the last class seen. An object of another class
  // triggers a new lookup, and a kind mismatch leaves that object unread and unwritten.
  if (!propInfo_) return nullptr;
  // Objects of different classes may publish the property from different
  // declaring classes: each is read and written through its own table.
  if (&o.classInfo() != propClass_) {
    propClass_ = &o.classInfo();
    const PropInfo* own = propClass_->findProp(propInfo_->name);
    propOwn_ = own && own->type->kind == propInfo_->kind() ? own : nullptr;
  }
  return propOwn_;
}

int64_t TqnEditor::GetOrdValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  if (!p) return 0;
  if (p->getOrd) return p->getOrd(*o);
  // An object-valued property is reported as its pointer value so that AllEqual can compare it as
  // an ordinal.
  if (p->getObj) return int64_t(reinterpret_cast<intptr_t>(p->getObj(*o)));
  return 0;
}

double TqnEditor::GetFloatValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  return p && p->getFloat ? p->getFloat(*o) : 0.0;
}

AnsiString TqnEditor::GetStrValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  if (!p) return {};
  if (p->getStr) return p->getStr(*o);
  // A wide-only getter is converted to ANSI, so both string kinds compare as ANSI text.
  if (p->getWStr) return utf16ToAnsi(p->getWStr(*o));
  return {};
}

com::Variant TqnEditor::GetVarValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  if (!p || !p->getVariant) return {};
  std::any value = p->getVariant(*o);
  // A getter whose std::any holds something other than a Variant gives an empty Variant.
  if (const auto* v = std::any_cast<com::Variant>(&value)) return *v;
  return {};
}

model::MethodValue TqnEditor::GetMethodValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  return p && p->getMethod ? p->getMethod(*o) : model::MethodValue{};
}

TObject* TqnEditor::GetObjValueAt(int i) const {
  TObject* o = instance(i);
  const PropInfo* p = o ? propFor(*o) : nullptr;
  return p && p->getObj ? p->getObj(*o) : nullptr;
}

void TqnEditor::SetOrdValue(int64_t value) {
  if (!propInfo_ || !propInfo_->setOrd) return;
  // A value one object refuses is written to none.
  forEachInstance([&](TObject& o) {
    if (const PropInfo* p = propFor(o); p && p->checkOrd) p->checkOrd(o, value);
  });
  // This second pass runs only after every check in the first pass has returned.
  forEachInstance([&](TObject& o) {
    if (const PropInfo* p = propFor(o); p && p->setOrd) p->setOrd(o, value);
  });
}

void TqnEditor::SetFloatValue(double value) {
  if (!propInfo_ || !propInfo_->setFloat) return;
  forEachInstance([&](TObject& o) {
    if (const PropInfo* p = propFor(o); p && p->setFloat) p->setFloat(o, value);
  });
}

void TqnEditor::SetStrValue(const AnsiString& text) {
  if (!propInfo_) return;
  // The edited property's table chooses between narrow and wide setters. An object whose own table
  // lacks the chosen setter is skipped.
  if (propInfo_->setStr)
    forEachInstance([&](TObject& o) {
      if (const PropInfo* p = propFor(o); p && p->setStr) p->setStr(o, text);
    });
  else if (propInfo_->setWStr)
    forEachInstance([&](TObject& o) {
      if (const PropInfo* p = propFor(o); p && p->setWStr) p->setWStr(o, ansiToUtf16(text));
    });
}

void TqnEditor::SetVarValue(const com::Variant& value) {
  if (!propInfo_ || !propInfo_->setVariant) return;
  forEachInstance([&](TObject& o) {
    if (const PropInfo* p = propFor(o); p && p->setVariant) p->setVariant(o, std::any(value));
  });
}

void TqnEditor::SetObjValue(TObject* value) {
  if (!propInfo_ || !propInfo_->setObj) return;
  forEachInstance([&](TObject& o) {
    if (const PropInfo* p = propFor(o); p && p->setObj) p->setObj(o, value);
  });
}

void TqnEditor::Modified() {
  if (grid_) grid_->UpdateValues();
}

bool sameVariant(const com::Variant& a, const com::Variant& b) {
  // Equal means the same variant type and the same text. Because conversion failures give empty
  // text, two failing values of one type compare equal.
  return a.vt() == b.vt() && variantText(a) == variantText(b);
}

AnsiString variantText(const com::Variant& v) {
  // Empty and null both give empty text.
  if (v.isEmpty() || v.isNull()) return {};
  std::u16string text;
  if (com::failed(com::toText(v, text))) return {};
  return utf16ToAnsi(text);
}

void RefuseValue() { throw EConvertError("Invalid property value"); }

// Parsing accepts leading spaces, one sign, and a '$' or '0x' hexadecimal prefix. Any other
// character, including a trailing space, rejects the input.
std::optional<int64_t> parseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with nothing after it, such as "-" or "0x", is rejected.
  if (i >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit;
    char c = text[i];
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      return std::nullopt;
    value = value * uint64_t(base) + uint64_t(digit);
    // Checking after each digit stops the value before it can wrap, so "100000000" in hex fails at
    // its ninth digit.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // Hexadecimal fills the 32 bits (so $FFFFFFFF is -1); decimal must fit.
  int64_t result;
  if (base == 16)
    result = int64_t(int32_t(uint32_t(value)));
  else if (value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
    return std::nullopt;
  else
    result = int64_t(value);
  // Negation comes after the 32-bit fill, so "-$FFFFFFFF" gives 1.
  return negative ? -result : result;
}

}  // namespace clavo::designlib

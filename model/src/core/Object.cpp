/*
 * Implements runtime type information for published properties. It covers whether a property can
 * be read, written or should be stored, a bump allocator for property bindings, name lookup over a
 * class's property table, and ancestry checks along parent links. readable and writable pick the
 * accessor slot that matches the type's kind, and all ordinal-like kinds share getOrd/setOrd.
 * findProp depends on indexProps having built propSlots from the current props list.
 */
#include "clavo/model/core/Object.h"

#include <algorithm>

#include "clavo/model/core/NameHash.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

bool PropInfo::readable() const {
  switch (type->kind) {
    case PropKind::Float:
      return bool(getFloat);
    case PropKind::String:
      return bool(getStr);
    case PropKind::WString:
      return bool(getWStr);
    case PropKind::Class:
      return bool(getObj);
    case PropKind::Method:
      return bool(getMethod);
    case PropKind::Variant:
      return bool(getVariant);
    default:
      return bool(getOrd);
  }
}

bool PropInfo::writable() const {
  switch (type->kind) {
    case PropKind::Float:
      return bool(setFloat);
    case PropKind::String:
      return bool(setStr);
    case PropKind::WString:
      return bool(setWStr);
    case PropKind::Class:
      return bool(setObj);
    case PropKind::Method:
      return bool(setMethod);
    case PropKind::Variant:
      return bool(setVariant);
    default:
      return bool(setOrd);
  }
}

bool PropInfo::isStored(const TObject& obj) const {
  switch (stored) {
    case StoredRule::Always:
      return true;
    case StoredRule::Never:
      return false;
    case StoredRule::Test:
      // A Test rule with no test function counts as stored.
      return storedTest ? storedTest(obj) : true;
  }
  return true;
}

PropBindings::~PropBindings() {
  // Runs destructors in reverse registration order, so later bindings are torn down before earlier
  // ones.
  for (auto it = destructors_.rbegin(); it != destructors_.rend(); ++it) it->second(it->first);
}

void* PropBindings::allocate(size_t size, size_t align) {
  if (!blocks_.empty()) {
    Block& b = blocks_.back();
    // Rounds used up to a multiple of align, which must be a power of two for the mask to work.
    // For example, used 10 with align 8 gives 17 & ~7 = 16.
    const size_t at = (b.used + align - 1) & ~(align - 1);
    if (at + size <= b.size) {
      b.used = at + size;
      return b.bytes.get() + at;
    }
  }
  // A class's own accessors fit in a block or two; new[] aligns for any
  // fundamental type, which is all a binding needs.
  const size_t blockSize = std::max<size_t>(size, blocks_.empty() ? 1024 : 2 * blocks_.back().size);
  // The new block's used count starts at size, because the request is served from the block's
  // start.
  blocks_.push_back({std::make_unique_for_overwrite<unsigned char[]>(blockSize), blockSize, size});
  return blocks_.back().bytes.get();
}

void ClassInfo::indexProps() {
  propSlots.build(props.size(), [this](size_t i) { return std::string_view(props[i].name); });
}

const PropInfo* ClassInfo::findProp(std::string_view propName) const {
  const auto at = propSlots.find(propName, props.size(), [this](size_t i) { return std::string_view(props[i].name); });
  return at ? &props[*at] : nullptr;
}

bool ClassInfo::inheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->parent)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::inheritsFrom(std::string_view className) const {
  for (const ClassInfo* c = this; c; c = c->parent)
    if (sameText(c->name, className)) return true;
  return false;
}

const ClassInfo& TObject::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TObject>("TObject", nullptr).build();
  return info;
}

}  // namespace clavo::model

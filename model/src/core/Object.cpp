#include "clavo/model/core/Object.h"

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
      return storedTest ? storedTest(obj) : true;
  }
  return true;
}

const PropInfo* ClassInfo::findProp(std::string_view propName) const {
  if (!propIndex.empty() || props.empty()) {
    auto it = propIndex.find(upperCase(propName));
    return it == propIndex.end() ? nullptr : &props[it->second];
  }
  for (const PropInfo& p : props)
    if (sameText(p.name, propName)) return &p;
  return nullptr;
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

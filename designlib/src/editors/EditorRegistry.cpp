// Editor registrations and the lookup of the best-fitting one.
#include "clavo/designlib/editors/EditorRegistry.h"

#include <algorithm>

#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designlib {

using namespace model;

namespace {

// A null type or a non-class type gives null.
const ClassInfo* classOf(const TypeInfo* t) { return t && t->kind == PropKind::Class ? t->classInfo() : nullptr; }

bool sameKind(const TypeInfo* a, const TypeInfo* b, PropKind kind) { return a->kind == kind && b->kind == kind; }

// Any set fits any set and any enumeration fits any enumeration, so the generic registrations
// cover them all. Class types fit by inheritance. Every other type fits only the identical
// TypeInfo object.
bool typeFits(const TypeInfo* registered, const TypeInfo* t) {
  if (registered == t) return true;
  if (sameKind(registered, t, PropKind::Set) || sameKind(registered, t, PropKind::Enumeration)) return true;
  if (sameKind(registered, t, PropKind::Class)) {
    const ClassInfo* rc = classOf(registered);
    const ClassInfo* tc = classOf(t);
    return rc && tc && tc->inheritsFrom(*rc);
  }
  return false;
}

}  // namespace

const TqnEditorClass* TqnEditorList::FindEditorClass(const ClassInfo& objClass, const PropInfo& prop) const {
  const TypeInfo* t = prop.type;
  const TqnEditorItem* best = nullptr;
  for (const TqnEditorItem& r : items_) {
    // Each filter is passed when the registration leaves its field empty, except the type, which
    // is required.
    if (!r.PropertyType || !typeFits(r.PropertyType, t)) continue;
    if (r.ComponentClass && !objClass.inheritsFrom(*r.ComponentClass)) continue;
    if (!r.PropertyName.empty() && !sameText(r.PropertyName, prop.name)) continue;
    // Not a ranking: a later registration better in any one respect wins.
    bool replace = !best;
    if (!replace) {
      const ClassInfo* bc = classOf(best->PropertyType);
      const ClassInfo* rc = classOf(r.PropertyType);
      // A later item replaces the current best if it adds a class or a name, matches the type
      // exactly, or has a more derived class. For example, a TObject entry is replaced by a later
      // TFont entry for a TFont property. An identical later registration satisfies none of these,
      // so the first one stays.
      replace = (!best->ComponentClass && r.ComponentClass) || (best->PropertyName.empty() && !r.PropertyName.empty()) ||
                (best->PropertyType != t && r.PropertyType == t) ||
                (best->PropertyType != r.PropertyType && bc && rc && rc != bc && rc->inheritsFrom(*bc)) ||
                (best->ComponentClass && r.ComponentClass && best->ComponentClass != r.ComponentClass &&
                 r.ComponentClass->inheritsFrom(*best->ComponentClass));
    }
    if (replace) best = &r;
  }
  // Null means that no registration fits this property.
  return best ? best->EditorClass : nullptr;
}

std::unique_ptr<TqnEditor> TqnEditorList::CreateEditor(const TObject& obj, std::string_view propName) const {
  const PropInfo* p = obj.classInfo().findProp(propName);
  // A property name the class does not publish gives null.
  if (!p) return nullptr;
  const TqnEditorClass* cls = FindEditorClass(obj.classInfo(), *p);
  return cls ? cls->create() : nullptr;
}

const TypeInfo& typeGenericEnum() {
  // The function-local static is built once on first use, and its fixed address is what typeFits
  // compares for identity.
  static const TypeInfo t = makeEnumType("TqnGenericEnum", {"qngeNone"});
  return t;
}
const TypeInfo& typeGenericSet() {
  // The generic set's elements range from 0 to 255, stored as an unsigned byte.
  static const TypeInfo range = makeIntegerType("TqnGenericRng", 0, 255, OrdinalType::UByte);
  static const TypeInfo t = makeSetType("TqnGenericSet", range);
  return t;
}
const TypeInfo& typeComponentClass() {
  // The class info is obtained through a lambda only when it is asked for.
  static const TypeInfo t = makeClassType("TComponent", [] { return &TComponent::staticClassInfo(); });
  return t;
}
const TypeInfo& typeObjectClass() {
  static const TypeInfo t = makeClassType("TObject", [] { return &TObject::staticClassInfo(); });
  return t;
}
const TypeInfo& typeFontObjectClass() {
  static const TypeInfo t = makeClassType("TFont", [] { return &TFont::staticClassInfo(); });
  return t;
}

namespace {
TypeInfo namedString(const char* name) {
  // The copy lives at its own address, so a property typed as plain typeAnsiString never fits the
  // TCaption or TComponentName registration by identity.
  TypeInfo t = typeAnsiString();
  t.name = name;
  return t;
}
}  // namespace

const TypeInfo& typeCaption() {
  static const TypeInfo t = namedString("TCaption");
  return t;
}
const TypeInfo& typeComponentName() {
  static const TypeInfo t = namedString("TComponentName");
  return t;
}
const TypeInfo& typeConstraintSize() {
  // Each named range is a distinct TypeInfo, so it reaches the integer editor only through its own
  // registration below.
  static const TypeInfo t = makeIntegerType("TConstraintSize", 0, INT32_MAX);
  return t;
}
const TypeInfo& typeBevelWidth() {
  static const TypeInfo t = makeIntegerType("TBevelWidth", 1, INT32_MAX);
  return t;
}
const TypeInfo& typeBorderWidth() {
  static const TypeInfo t = makeIntegerType("TBorderWidth", 0, INT32_MAX);
  return t;
}
const TypeInfo& typeHelpContext() {
  static const TypeInfo t = makeIntegerType("THelpContext", INT32_MIN, INT32_MAX);
  return t;
}
const TypeInfo& typeTabOrder() {
  // Tab order runs from -1 to 32767, stored as a signed word.
  static const TypeInfo t = makeIntegerType("TTabOrder", -1, 32767, OrdinalType::SWord);
  return t;
}

void AddDefaultEditors(TqnEditorList& list) {
  // (type, editor) in registration order; none names a class or a property.
#define CLAVO_DEFAULT_EDITORS(X)                \
  X(typeAnsiString(), TqnStrEditor)             \
  X(typeChar(), TqnCharEditor)                  \
  X(typeInteger(), TqnIntEditor)                \
  X(typeByte(), TqnByteEditor)                  \
  X(typeDouble(), TqnFloatEditor)               \
  X(typeComponentClass(), TqnComponentEditor)   \
  X(typeGenericSet(), TqnSetEditor)             \
  X(typeGenericEnum(), TqnEnumEditor)           \
  X(typeObjectClass(), TqnClassEditor)          \
  X(typeVariant(), TqnVariantEditor)            \
  X(typeCaption(), TqnStrEditor)                \
  X(typeFontObjectClass(), TqnFontEditor)       \
  X(typeComponentName(), TqnNameEditor)         \
  X(typeColor(), TqnColorEditor)                \
  X(typeCursor(), TqnCursorEditor)              \
  X(typeConstraintSize(), TqnIntEditor)         \
  X(typeBevelWidth(), TqnIntEditor)             \
  X(typeBorderWidth(), TqnIntEditor)            \
  X(typeHelpContext(), TqnIntEditor)            \
  X(typeTabOrder(), TqnIntEditor)
// Each entry has no component class and an empty name. Among these defaults only exact type and
// class inheritance can make a later entry win.
#define CLAVO_ADD_EDITOR(type, editor) list.Add({&(type), nullptr, {}, &editor::staticEditorClass()});
  CLAVO_DEFAULT_EDITORS(CLAVO_ADD_EDITOR)
#undef CLAVO_ADD_EDITOR
#undef CLAVO_DEFAULT_EDITORS
}

std::vector<const PropInfo*> sortedProperties(const ClassInfo& cls) {
  std::vector<const PropInfo*> out;
  out.reserve(cls.props.size());
  for (const PropInfo& p : cls.props) out.push_back(&p);
  // Names are compared in upper case. The stable sort keeps declaration order for names that
  // differ only in case.
  std::stable_sort(out.begin(), out.end(),
                   [](const PropInfo* a, const PropInfo* b) { return upperCase(a->name) < upperCase(b->name); });
  return out;
}

}  // namespace clavo::designlib

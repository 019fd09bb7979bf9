/*
 * Converts between script Variants and the published property values of model objects. Reads map
 * each property kind to a Variant: identifier names for colours, cursors and charsets; enumeration
 * names or booleans; set text; dispatch wrappers for objects; and doubles for 64-bit ordinals.
 * Writes accept the same forms back, clamp numbers into the type's range, and pass every ordinal
 * through the property's checkOrd rule before setOrd. Object puts accept only object-reference
 * values of a compatible class. A refused object and every method put beep instead of throwing.
 */
#include "clavo/scripting/PropertyValues.h"

#include <algorithm>

#include "clavo/platform/CodePage.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/MessageBeeper.h"
#include "clavo/scripting/ObjectRef.h"
#include "clavo/scripting/SetText.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting {

using com::Variant;
using model::PropKind;
using model::TypeInfo;

namespace {

// The identifier map that a type's name selects, as the bridge looks them
// up by name and not by the table's own map.
const model::IdentMap* identMapByName(const TypeInfo& type) {
  // The map is chosen by type name alone; any other type has no identifiers.
  if (type.name == "TColor") return &model::colorIdents();
  if (type.name == "TCursor") return &model::cursorIdents();
  if (type.name == "TFontCharset") return &model::charsetIdents();
  return nullptr;
}

bool isText(const Variant& v) { return v.vt() == com::VT_BSTR; }

void rangeOf(const TypeInfo& type, std::int64_t& lo, std::int64_t& hi) {
  switch (type.kind) {
    case PropKind::Enumeration:
      lo = 0;
      // The range is 0 to count minus 1, and 0 to 0 for an empty name list, so lo never exceeds hi
      // when clamping.
      hi = std::max<std::int64_t>(0, std::int64_t(type.enumNames.size()) - 1);
      return;
    case PropKind::Int64:
      lo = INT64_MIN;
      hi = INT64_MAX;
      return;
    default:
      // Other kinds take the type's own bounds.
      lo = type.minValue;
      hi = type.maxValue;
      return;
  }
}

void requireWritable(const model::PropInfo& prop) {
  if (!prop.writable()) throw EPropertyError("Property is read-only");
}

}  // namespace

std::int64_t OrdinalFromNumber(const TypeInfo& type, const Variant& value) {
  // After truncation the value is clamped: 3.9 becomes 3, and 300 becomes 255 for a type whose
  // maxValue is 255.
  std::int64_t v = TruncToInt64(VarToDouble(value));
  std::int64_t lo = 0, hi = 0;
  rangeOf(type, lo, hi);
  return std::clamp(v, lo, hi);
}

Variant ReadPropertyValue(const model::TObject& instance, const model::PropInfo& prop) {
  // A write-only property reads as null.
  if (!prop.readable()) return Variant::null();
  const TypeInfo& type = *prop.type;
  switch (type.kind) {
    case PropKind::Integer:
    case PropKind::Char: {
      std::int64_t v = prop.getOrd(instance);
      // A value with a known identifier comes back as text, and one without comes back as an
      // integer.
      if (const model::IdentMap* map = identMapByName(type))
        if (auto name = map->nameOf(std::int32_t(v))) return Variant(ansiToUtf16(AnsiView(*name)));
      return Variant(std::int32_t(v));
    }
    case PropKind::Enumeration: {
      std::int64_t v = prop.getOrd(instance);
      if (type.isBoolean()) return Variant(v != 0);
      return Variant(ansiToUtf16(AnsiView(type.enumName(v))));
    }
    case PropKind::Float:
      return Variant(prop.getFloat(instance));
    case PropKind::String:
      return Variant(ansiToUtf16(prop.getStr(instance)));
    case PropKind::WString:
      return Variant(prop.getWStr(instance));
    case PropKind::Set:
      return Variant(ansiToUtf16(AnsiView(SetToText(type, std::uint32_t(prop.getOrd(instance))))));
    case PropKind::Class: {
      model::TObject* object = prop.getObj(instance);
      if (!object) return Variant::null();
      return Variant(ObjectToDispatch(object));
    }
    case PropKind::Int64:
      // Returned as a double, which holds integers exactly only up to 2^53 in magnitude.
      return Variant(double(prop.getOrd(instance)));
    case PropKind::Method:
      return Variant::null();
    case PropKind::Variant: {
      std::any value = prop.getVariant(instance);
      const Variant* stored = std::any_cast<Variant>(&value);
      // A stored value that is not a Variant reads as empty.
      return stored ? *stored : Variant();
    }
  }
  return Variant::null();
}

namespace {
// An ordinal value written by a script keeps the property's own rule
// (geometry): a value it refuses fails the put and changes nothing.
void setOrdinal(const model::PropInfo& prop, model::TObject& instance, std::int64_t value) {
  if (prop.checkOrd) prop.checkOrd(instance, value);
  prop.setOrd(instance, value);
}
}  // namespace

void WritePropertyValue(model::TObject& instance, const model::PropInfo& prop, const Variant& value) {
  const TypeInfo& type = *prop.type;
  // deref() looks through a by-reference argument.
  const Variant& v = value.deref();
  switch (type.kind) {
    case PropKind::Integer:
    case PropKind::Char: {
      requireWritable(prop);
      // Text naming a known identifier sets that value; any other text falls through to the
      // numeric conversion below.
      if (isText(v))
        if (const model::IdentMap* map = identMapByName(type))
          if (auto known = map->valueOf(utf16ToAnsi(v.str()).bytes())) {
            setOrdinal(prop, instance, *known);
            return;
          }
      setOrdinal(prop, instance, OrdinalFromNumber(type, v));
      return;
    }
    case PropKind::Enumeration: {
      requireWritable(prop);
      if (isText(v)) {
        int ordinal = type.enumValue(utf16ToAnsi(v.str()).bytes());
        // An unknown enumeration name changes nothing and raises nothing.
        if (ordinal >= 0) setOrdinal(prop, instance, ordinal);
        return;
      }
      if (v.vt() == com::VT_BOOL) {
        setOrdinal(prop, instance, v.boolVal() ? 1 : 0);
        return;
      }
      setOrdinal(prop, instance, OrdinalFromNumber(type, v));
      return;
    }
    case PropKind::Int64:
      requireWritable(prop);
      setOrdinal(prop, instance, OrdinalFromNumber(type, v));
      return;
    case PropKind::Float:
      requireWritable(prop);
      prop.setFloat(instance, VarToDouble(v));
      return;
    case PropKind::String:
    case PropKind::WString: {
      requireWritable(prop);
      // Null and empty values both store an empty string.
      std::u16string text = (v.isNull() || v.isEmpty()) ? std::u16string() : VarToText(v);
      if (type.kind == PropKind::String)
        prop.setStr(instance, utf16ToAnsi(text));
      else
        prop.setWStr(instance, text);
      return;
    }
    case PropKind::Set: {
      // Only text is accepted. Any other value is ignored before the writable check, so even a
      // read-only set property does not throw for it.
      if (!isText(v)) return;
      requireWritable(prop);
      // The current value is passed to SetFromText, or 0 when the property cannot be read.
      std::uint32_t current = prop.readable() ? std::uint32_t(prop.getOrd(instance)) : 0;
      setOrdinal(prop, instance, SetFromText(type, current, utf16ToAnsi(v.str()).bytes()));
      return;
    }
    case PropKind::Class: {
      model::TObject* object = nullptr;
      bool isObjectRef = false;
      if ((v.vt() == com::VT_DISPATCH || v.vt() == com::VT_UNKNOWN) && v.unknownPtr()) {
        if (auto ref = com::ComPtr<com::IUnknown>(v.unknownPtr()).as<IhsObjectRef>()) {
          isObjectRef = true;
          object = ref->GetObject();
        }
      }
      // An object of another class than the property declares would make the
      // setter see nothing (or the wrong thing): refused like a non-object.
      const model::ClassInfo* declared = type.classInfo();
      // For example, a null Variant beeps because it is no object reference. A reference whose
      // object is gone passes with object null, and the setter receives nullptr.
      if (!isObjectRef || (object && declared && !object->classInfo().inheritsFrom(*declared))) {
        MessageBeep(&instance, 0);
        return;
      }
      requireWritable(prop);
      prop.setObj(instance, object);
      return;
    }
    case PropKind::Method:
      MessageBeep(&instance, 0);
      return;
    case PropKind::Variant:
      requireWritable(prop);
      // The dereferenced value is stored, not the reference.
      prop.setVariant(instance, std::any(v));
      return;
  }
}

std::string GetOrdPropAsString(const model::TObject* instance, std::string_view propName) {
  if (!instance) return {};
  const model::PropInfo* prop = instance->classInfo().findProp(propName);
  if (!prop || !prop->readable()) return {};
  const TypeInfo& type = *prop->type;
  switch (type.kind) {
    case PropKind::Integer:
      // Only TColor integers have names here; every other integer returns an empty string.
      if (type.name == "TColor") {
        auto name = model::colorIdents().nameOf(std::int32_t(prop->getOrd(*instance)));
        return name ? std::string(*name) : std::string();
      }
      return {};
    case PropKind::Enumeration:
      return type.enumName(prop->getOrd(*instance));
    case PropKind::Set:
      return SetToText(type, std::uint32_t(prop->getOrd(*instance)));
    default:
      return {};
  }
}

}  // namespace clavo::scripting

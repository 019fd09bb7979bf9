#pragma once
// Published properties read and written with script values: the conversion
// rules by property kind that the dispatch wrapper applies.
#include <string>
#include <string_view>

#include "clavo/com/Variant.h"
#include "clavo/model/core/Object.h"

namespace clavo::scripting {

// The property's value as a script sees it: colours, cursors and character
// sets by name when they have one, Booleans as VT_BOOL, other enumerations
// and sets as text, 64-bit integers as doubles, objects as their wrapper's
// IDispatch (Null for none), events as Null.
com::Variant ReadPropertyValue(const model::TObject& instance, const model::PropInfo& prop);

// Writes a script value: numbers are truncated and clamped to the type's
// range, names of colours, cursors, charsets and enumeration values are
// accepted as text, sets take the set text. A value the property cannot
// take (a non-object into an object, anything into an event) beeps and
// changes nothing. Conversion failures raise.
void WritePropertyValue(model::TObject& instance, const model::PropInfo& prop, const com::Variant& value);

// The number rule: value -> double -> truncated -> clamped to the range of
// the property's type.
std::int64_t OrdinalFromNumber(const model::TypeInfo& type, const com::Variant& value);

// Text of an ordinal property: the colour's name (or "" without one), the
// enumeration value's name, the set's text; "" for other kinds, for no
// object and for no such property.
std::string GetOrdPropAsString(const model::TObject* instance, std::string_view propName);

}  // namespace clavo::scripting

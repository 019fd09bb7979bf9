#pragma once
// Type descriptors of published properties: what a property's value is, so
// the stream reader and writer, the script bridge and the property inspector
// can all handle it from the table alone.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/model/core/NameHash.h"

namespace clavo::model {

struct ClassInfo;

enum class PropKind {
  Integer,
  Char,
  Enumeration,
  Float,
  String,   // 8-bit text in the ANSI code page
  WString,  // UTF-16 text
  Set,
  Class,    // object: a component reference or an owned persistent object
  Method,   // event
  Int64,
  Variant,  // an automation value; used by scripting objects, never streamed
};

// Names for some values of an integer type (colours, cursors, charsets).
// Searched in order: the first name of a value is the one written.
struct IdentMap {
  struct Entry {
    int32_t value;
    const char* name;
  };
  IdentMap(std::initializer_list<Entry> list);

  const std::vector<Entry> entries;

  // nullopt when the value has no name.
  std::optional<std::string_view> nameOf(int32_t value) const;
  // Case-insensitive; nullopt when unknown.
  std::optional<int32_t> valueOf(std::string_view name) const;

 private:
  NameSlots slots_;
};

enum class OrdinalType { SByte, UByte, SWord, UWord, SLong, ULong };

struct TypeInfo {
  PropKind kind = PropKind::Integer;
  std::string name;                     // "Integer", "TColor", "TKeytype", ...
  OrdinalType ordType = OrdinalType::SLong;
  int64_t minValue = INT32_MIN;         // integer and enumeration bounds
  int64_t maxValue = INT32_MAX;
  std::vector<std::string> enumNames;   // enumeration: value names by ordinal
  const TypeInfo* setElement = nullptr; // set: the element enumeration
  const IdentMap* identMap = nullptr;   // integer: names of values
  const ClassInfo* objectClass = nullptr;  // object: the declared class (lazily resolved)
  const ClassInfo* (*objectClassFn)() = nullptr;

  // Enumeration: ordinal of a name (case-insensitive), or -1.
  int enumValue(std::string_view value) const;
  // Enumeration: name of an ordinal, or "" when out of range.
  std::string enumName(int64_t ordinal) const;
  const ClassInfo* classInfo() const { return objectClass ? objectClass : objectClassFn ? objectClassFn() : nullptr; }

  bool isBoolean() const { return kind == PropKind::Enumeration && name == "Boolean"; }
};

// Built-in types.
const TypeInfo& typeInteger();
const TypeInfo& typeCardinal();
const TypeInfo& typeWord();
const TypeInfo& typeByte();
const TypeInfo& typeInt64();
const TypeInfo& typeChar();
const TypeInfo& typeBoolean();
const TypeInfo& typeDouble();
const TypeInfo& typeAnsiString();
const TypeInfo& typeWideString();
const TypeInfo& typeColor();        // TColor with its identifier map
const TypeInfo& typeCursor();       // TCursor
const TypeInfo& typeFontCharset();  // TFontCharset (a byte)
const TypeInfo& typeNotifyEvent();
const TypeInfo& typeVariant();  // OleVariant
const TypeInfo& typePosEvent();
const TypeInfo& typeChangeEvent();

const IdentMap& colorIdents();
const IdentMap& cursorIdents();
const IdentMap& charsetIdents();

// Builders for types the model declares.
TypeInfo makeEnumType(std::string name, std::vector<std::string> names);
TypeInfo makeSetType(std::string name, const TypeInfo& element);
TypeInfo makeIntegerType(std::string name, int64_t minValue, int64_t maxValue,
                         OrdinalType ordType = OrdinalType::SLong);
TypeInfo makeClassType(std::string name, const ClassInfo* (*classFn)());
TypeInfo makeMethodType(std::string name);

// Colours: the system colour table lives with the canvas backends; the model
// needs only the numeric conventions.
constexpr int32_t clNone = 0x1FFFFFFF;
constexpr int32_t clDefault = 0x20000000;
constexpr int32_t clSystemColor = int32_t(0x80000000);
constexpr int32_t clBtnFace = int32_t(0x8000000F);
constexpr int32_t clBtnShadow = int32_t(0x80000010);
constexpr int32_t clBtnHighlight = int32_t(0x80000014);
constexpr int32_t clBtnText = int32_t(0x80000012);
constexpr int32_t clWindow = int32_t(0x80000005);
constexpr int32_t clWindowText = int32_t(0x80000008);
constexpr int32_t clBlack = 0x000000;
constexpr int32_t clWhite = 0xFFFFFF;
constexpr int32_t clRed = 0x0000FF;
constexpr int32_t clBlue = 0xFF0000;
constexpr int32_t clGray = 0x808080;
constexpr int32_t clSilver = 0xC0C0C0;

}  // namespace clavo::model

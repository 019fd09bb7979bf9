/*
 * Describes property types at run time: factory functions fill a TypeInfo with a kind, a name and
 * any range, enum names, set element or class getter. Each built-in type is a function-local
 * static, so every caller shares one instance that lives until exit. IdentMap pairs integer values
 * with identifier names for the TColor, TCursor and TFontCharset types. nameOf scans those pairs
 * in order, while valueOf goes through an index built once in the constructor.
 */
#include "clavo/model/core/TypeInfo.h"

#include "clavo/model/core/NameHash.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

// The first entry with the value wins. In the cursor map, -22 therefore names crSizeAll, never
// crSize.
std::optional<std::string_view> IdentMap::nameOf(int32_t value) const {
  for (const Entry& e : entries)
    if (e.value == value) return std::string_view(e.name);
  return std::nullopt;
}

// The index is built over the copied entries by position, so the positions find returns later are
// indexes into entries.
IdentMap::IdentMap(std::initializer_list<Entry> list) : entries(list) {
  slots_.build(entries.size(), [this](size_t i) { return std::string_view(entries[i].name); });
}

// The same name-by-position accessor is passed as at build time, and a found position is read
// straight from entries.
std::optional<int32_t> IdentMap::valueOf(std::string_view name) const {
  const auto at = slots_.find(name, entries.size(), [this](size_t i) { return std::string_view(entries[i].name); });
  if (!at) return std::nullopt;
  return entries[*at].value;
}

// Returns the position of the first name that matches under sameText, or -1. For Boolean, "True"
// gives 1.
int TypeInfo::enumValue(std::string_view value) const {
  for (size_t i = 0; i < enumNames.size(); ++i)
    if (sameText(enumNames[i], value)) return int(i);
  return -1;
}

std::string TypeInfo::enumName(int64_t ordinal) const {
  // Negative or too large ordinals give an empty string rather than failing. For Boolean, 2 gives
  // "".
  if (ordinal < 0 || ordinal >= int64_t(enumNames.size())) return {};
  return enumNames[size_t(ordinal)];
}

TypeInfo makeEnumType(std::string name, std::vector<std::string> names) {
  TypeInfo t;
  t.kind = PropKind::Enumeration;
  t.name = std::move(name);
  t.minValue = 0;
  // Ordinals run from 0 to count-1, so an empty name list gives maxValue -1, below minValue.
  t.maxValue = int64_t(names.size()) - 1;
  t.ordType = OrdinalType::UByte;
  t.enumNames = std::move(names);
  return t;
}

TypeInfo makeSetType(std::string name, const TypeInfo& element) {
  TypeInfo t;
  t.kind = PropKind::Set;
  t.name = std::move(name);
  // Only the element's address is kept, so the element type must outlive the set type. The
  // built-in types are statics and do.
  t.setElement = &element;
  return t;
}

TypeInfo makeIntegerType(std::string name, int64_t minValue, int64_t maxValue, OrdinalType ordType) {
  TypeInfo t;
  t.kind = PropKind::Integer;
  t.name = std::move(name);
  t.minValue = minValue;
  t.maxValue = maxValue;
  t.ordType = ordType;
  return t;
}

TypeInfo makeClassType(std::string name, const ClassInfo* (*classFn)()) {
  TypeInfo t;
  t.kind = PropKind::Class;
  t.name = std::move(name);
  // The class is reached through a function called later, not through a pointer taken when the
  // type is built.
  t.objectClassFn = classFn;
  return t;
}

TypeInfo makeMethodType(std::string name) {
  TypeInfo t;
  t.kind = PropKind::Method;
  t.name = std::move(name);
  return t;
}

const IdentMap& colorIdents() {
  // Entries at and above 0x80000000 are written as unsigned sums and cast, so they fit the int32_t
  // value field as negative numbers.
  static const IdentMap map{{
      {0x000000, "clBlack"},
      {0x000080, "clMaroon"},
      {0x008000, "clGreen"},
      {0x008080, "clOlive"},
      {0x800000, "clNavy"},
      {0x800080, "clPurple"},
      {0x808000, "clTeal"},
      {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"},
      {0x0000FF, "clRed"},
      {0x00FF00, "clLime"},
      {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},
      {0xFF00FF, "clFuchsia"},
      {0xFFFF00, "clAqua"},
      {0xFFFFFF, "clWhite"},
      {0xC0DCC0, "clMoneyGreen"},
      {0xF0CAA6, "clSkyBlue"},
      {0xF0FBFF, "clCream"},
      {0xA4A0A0, "clMedGray"},
      {int32_t(0x80000000u + 10), "clActiveBorder"},
      {int32_t(0x80000000u + 2), "clActiveCaption"},
      {int32_t(0x80000000u + 12), "clAppWorkSpace"},
      {int32_t(0x80000000u + 1), "clBackground"},
      {int32_t(0x80000000u + 15), "clBtnFace"},
      {int32_t(0x80000000u + 20), "clBtnHighlight"},
      {int32_t(0x80000000u + 16), "clBtnShadow"},
      {int32_t(0x80000000u + 18), "clBtnText"},
      {int32_t(0x80000000u + 9), "clCaptionText"},
      {0x20000000, "clDefault"},
      {int32_t(0x80000000u + 27), "clGradientActiveCaption"},
      {int32_t(0x80000000u + 28), "clGradientInactiveCaption"},
      {int32_t(0x80000000u + 17), "clGrayText"},
      {int32_t(0x80000000u + 13), "clHighlight"},
      {int32_t(0x80000000u + 14), "clHighlightText"},
      {int32_t(0x80000000u + 26), "clHotLight"},
      {int32_t(0x80000000u + 11), "clInactiveBorder"},
      {int32_t(0x80000000u + 3), "clInactiveCaption"},
      {int32_t(0x80000000u + 19), "clInactiveCaptionText"},
      {int32_t(0x80000000u + 24), "clInfoBk"},
      {int32_t(0x80000000u + 23), "clInfoText"},
      {int32_t(0x80000000u + 4), "clMenu"},
      {int32_t(0x80000000u + 30), "clMenuBar"},
      {int32_t(0x80000000u + 29), "clMenuHighlight"},
      {int32_t(0x80000000u + 7), "clMenuText"},
      {0x1FFFFFFF, "clNone"},
      {int32_t(0x80000000u + 0), "clScrollBar"},
      {int32_t(0x80000000u + 21), "cl3DDkShadow"},
      {int32_t(0x80000000u + 22), "cl3DLight"},
      {int32_t(0x80000000u + 5), "clWindow"},
      {int32_t(0x80000000u + 6), "clWindowFrame"},
      {int32_t(0x80000000u + 8), "clWindowText"},
  }};
  return map;
}

const IdentMap& cursorIdents() {
  static const IdentMap map{{
      {0, "crDefault"},     {-2, "crArrow"},      {-3, "crCross"},      {-4, "crIBeam"},
      {-6, "crSizeNESW"},   {-7, "crSizeNS"},     {-8, "crSizeNWSE"},   {-9, "crSizeWE"},
      {-10, "crUpArrow"},   {-11, "crHourGlass"}, {-12, "crDrag"},      {-13, "crNoDrop"},
      {-14, "crHSplit"},    {-15, "crVSplit"},    {-16, "crMultiDrag"}, {-17, "crSQLWait"},
      {-18, "crNo"},        {-19, "crAppStart"},  {-20, "crHelp"},      {-21, "crHandPoint"},
      {-22, "crSizeAll"},   {-22, "crSize"},
  }};
  return map;
}

const IdentMap& charsetIdents() {
  static const IdentMap map{{
      {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
      {77, "MAC_CHARSET"},         {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
      {130, "JOHAB_CHARSET"},      {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
      {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"},   {177, "HEBREW_CHARSET"},
      {178, "ARABIC_CHARSET"},     {186, "BALTIC_CHARSET"},    {204, "RUSSIAN_CHARSET"},
      {222, "THAI_CHARSET"},       {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
  }};
  return map;
}

const TypeInfo& typeInteger() {
  static const TypeInfo t = makeIntegerType("Integer", INT32_MIN, INT32_MAX);
  return t;
}
const TypeInfo& typeCardinal() {
  // UINT32_MAX fits the int64_t maxValue, so Cardinal keeps its full unsigned range.
  static const TypeInfo t = makeIntegerType("Cardinal", 0, UINT32_MAX, OrdinalType::ULong);
  return t;
}
const TypeInfo& typeWord() {
  static const TypeInfo t = makeIntegerType("Word", 0, UINT16_MAX, OrdinalType::UWord);
  return t;
}
const TypeInfo& typeByte() {
  static const TypeInfo t = makeIntegerType("Byte", 0, 255, OrdinalType::UByte);
  return t;
}
const TypeInfo& typeInt64() {
  static const TypeInfo t = [] {
    // Built as an integer type for its range, then the kind is switched while min and max are
    // kept.
    TypeInfo i = makeIntegerType("Int64", INT64_MIN, INT64_MAX);
    i.kind = PropKind::Int64;
    return i;
  }();
  return t;
}
const TypeInfo& typeChar() {
  static const TypeInfo t = [] {
    // Char shares Byte's 0..255 range and UByte storage and differs only in kind.
    TypeInfo c = makeIntegerType("Char", 0, 255, OrdinalType::UByte);
    c.kind = PropKind::Char;
    return c;
  }();
  return t;
}
const TypeInfo& typeBoolean() {
  // The names' positions are the ordinals: False is 0 and True is 1.
  static const TypeInfo t = makeEnumType("Boolean", {"False", "True"});
  return t;
}
const TypeInfo& typeDouble() {
  static const TypeInfo t = [] {
    // Floats, strings and variants carry only a kind and a name; their range fields keep
    // TypeInfo's defaults.
    TypeInfo d;
    d.kind = PropKind::Float;
    d.name = "Double";
    return d;
  }();
  return t;
}
const TypeInfo& typeAnsiString() {
  static const TypeInfo t = [] {
    TypeInfo s;
    s.kind = PropKind::String;
    s.name = "string";
    return s;
  }();
  return t;
}
const TypeInfo& typeWideString() {
  static const TypeInfo t = [] {
    TypeInfo s;
    s.kind = PropKind::WString;
    s.name = "WideString";
    return s;
  }();
  return t;
}
const TypeInfo& typeColor() {
  static const TypeInfo t = [] {
    // TColor spans the full int32 range so that the negative values in the colour map pass a range
    // check.
    TypeInfo c = makeIntegerType("TColor", INT32_MIN, INT32_MAX);
    c.identMap = &colorIdents();
    return c;
  }();
  return t;
}
const TypeInfo& typeCursor() {
  static const TypeInfo t = [] {
    // The SWord range of -32768..32767 covers the negative cursor values in the cursor map.
    TypeInfo c = makeIntegerType("TCursor", INT16_MIN, INT16_MAX, OrdinalType::SWord);
    c.identMap = &cursorIdents();
    return c;
  }();
  return t;
}
const TypeInfo& typeFontCharset() {
  static const TypeInfo t = [] {
    TypeInfo c = makeIntegerType("TFontCharset", 0, 255, OrdinalType::UByte);
    c.identMap = &charsetIdents();
    return c;
  }();
  return t;
}
const TypeInfo& typeVariant() {
  static const TypeInfo t = [] {
    TypeInfo v;
    v.kind = PropKind::Variant;
    v.name = "OleVariant";
    return v;
  }();
  return t;
}
const TypeInfo& typeNotifyEvent() {
  // Method types carry only a kind and a name.
  static const TypeInfo t = makeMethodType("TNotifyEvent");
  return t;
}

const TypeInfo& typePosEvent() {
  static const TypeInfo t = makeMethodType("TPosEvent");
  return t;
}

const TypeInfo& typeChangeEvent() {
  static const TypeInfo t = makeMethodType("TChangeEvent");
  return t;
}

}  // namespace clavo::model

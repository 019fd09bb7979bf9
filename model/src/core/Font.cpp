/*
 * Holds a font's charset, color, pixel height, name, pitch and style, and publishes them as
 * streamable properties. OnChange is called after any setter that actually alters a value, and
 * after Assign. Size is not stored: each read derives it from the height and kPixelsPerInch, and
 * setting it converts it back into a negative height.
 */
#include "clavo/model/core/Font.h"

#include <cstdlib>

namespace clavo::model {

namespace {
// Multiplies and divides rounding half away from zero.
int mulDiv(int a, int b, int c) {
  long long p = (long long)a * b;
  // Adds half the divisor to the magnitude before dividing. For example, mulDiv(-13, 72, 96) gives
  // p = -936 and q = (936 + 48) / 96 = 10, so the result is -10.
  long long q = (std::llabs(p) + c / 2) / c;
  return int(p < 0 ? -q : q);
}
}  // namespace

const TypeInfo& typeFontPitch() {
  static const TypeInfo t = makeEnumType("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
  return t;
}
const TypeInfo& typeFontStyle() {
  static const TypeInfo t = makeEnumType("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  return t;
}
const TypeInfo& typeFontStyles() {
  static const TypeInfo t = makeSetType("TFontStyles", typeFontStyle());
  return t;
}
const TypeInfo& typeHelpType() {
  static const TypeInfo t = makeEnumType("THelpType", {"htKeyword", "htContext"});
  return t;
}

static const TypeInfo& typeFontName() {
  static const TypeInfo t = [] {
    TypeInfo s = typeAnsiString();
    s.name = "TFontName";
    return s;
  }();
  return t;
}

const ClassInfo& TFont::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TFont>("TFont", &TPersistent::staticClassInfo())
                                    .creatable()
                                    .ordinal("Charset", typeFontCharset(), &TFont::Charset, &TFont::SetCharset)
                                    .ordinal("Color", typeColor(), &TFont::Color, &TFont::SetColor)
                                    .integer("Height", &TFont::Height, &TFont::SetHeight)
                                    .string("Name", &TFont::Name, &TFont::SetName, typeFontName())
                                    .ordinal("Pitch", typeFontPitch(), &TFont::Pitch, &TFont::SetPitch)
                                    .defaultValue(fpDefault)
                                    .integer("Size", &TFont::Size, &TFont::SetSize)
                                    .storedNever()
                                    .ordinal("Style", typeFontStyles(), &TFont::Style, &TFont::SetStyle)
                                    .build();
  return info;
}

void TFont::SetCharset(int v) {
  // Charsets outside 0..255 are ignored rather than rejected.
  if (v < 0 || v > 255 || v == charset_) return;
  charset_ = v;
  changed();
}
void TFont::SetColor(int32_t v) {
  if (v == color_) return;
  color_ = v;
  changed();
}
void TFont::SetHeight(int v) {
  if (v == height_) return;
  height_ = v;
  changed();
}
void TFont::SetName(const AnsiString& v) {
  // An empty name is ignored, which leaves the current name in place.
  if (v.empty() || v == name_) return;
  name_ = v;
  changed();
}
void TFont::SetPitch(TFontPitch v) {
  if (v < fpDefault || v > fpFixed || v == pitch_) return;
  pitch_ = v;
  changed();
}
// A negative height stands for a pixel size, and negating the result gives a positive point size.
// For example, at 96 pixels per inch a height of -16 gives 16 * 72 / 96 = 12 points.
int TFont::Size() const { return -mulDiv(height_, 72, kPixelsPerInch); }
// The height is the negated pixel size, wrapping as 32-bit arithmetic does
// (the one size whose pixel height is -2^31 gets that height, not a fault).
void TFont::SetSize(int v) { SetHeight(int(0u - uint32_t(mulDiv(v, kPixelsPerInch, 72)))); }
void TFont::SetStyle(TFontStyles v) {
  // Keeps only the low four bits, one per TFontStyle value, so any other bits are dropped before
  // the comparison.
  v &= 0x0F;
  if (v == style_) return;
  style_ = v;
  changed();
}

void TFont::Assign(const TPersistent& source) {
  if (&source == this) return;
  if (auto* f = dynamic_cast<const TFont*>(&source)) {
    charset_ = f->charset_;
    color_ = f->color_;
    height_ = f->height_;
    name_ = f->name_;
    pitch_ = f->pitch_;
    style_ = f->style_;
    // Fields are copied directly, without the setters' range checks, and OnChange fires once even
    // if no field differed.
    changed();
    return;
  }
  TPersistent::Assign(source);
}

bool TFont::operator==(const TFont& o) const {
  return charset_ == o.charset_ && color_ == o.color_ && height_ == o.height_ && name_ == o.name_ &&
         pitch_ == o.pitch_ && style_ == o.style_;
}

void TFont::changed() {
  if (OnChange) OnChange();
}

}  // namespace clavo::model

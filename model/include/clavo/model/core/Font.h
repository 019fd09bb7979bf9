/*
 * Holds the font attributes the model stores as a persistent object: charset, colour, pixel height
 * with a point size derived from it, face name, pitch and style bits, with Assign and equality for
 * copying and comparing fonts and an OnChange callback.
 */
#pragma once
// Font properties as the model stores them.
#include <functional>
#include <string>

#include "clavo/model/core/Persistent.h"

namespace clavo::model {

enum TFontPitch { fpDefault, fpVariable, fpFixed };
// The enumerator values are bit positions in TFontStyles, so bold plus underline is (1<<0)|(1<<2)
// = 5.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;  // bit mask of TFontStyle
enum THelpType { htKeyword, htContext };

// These are type descriptions of the kind ClassBuilder::ordinal takes when a class publishes
// pitch, style or help-type properties.
const TypeInfo& typeFontPitch();
const TypeInfo& typeFontStyle();
const TypeInfo& typeFontStyles();
const TypeInfo& typeHelpType();

class TFont : public TPersistent {
  CLAVO_CLASS()
 public:
  static constexpr int kPixelsPerInch = 96;

  int Charset() const { return charset_; }
  void SetCharset(int v);
  int32_t Color() const { return color_; }
  void SetColor(int32_t v);
  int Height() const { return height_; }
  void SetHeight(int v);
  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& v);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch v);
  // Points, from the height at 96 pixels per inch.
  int Size() const;
  void SetSize(int v);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v);

  void Assign(const TPersistent& source) override;
  bool operator==(const TFont& other) const;
  std::function<void()> OnChange;

 private:
  void changed();
  int charset_ = 1;  // DEFAULT_CHARSET
  int32_t color_ = int32_t(0x80000008);  // clWindowText
  int height_ = -11;
  AnsiString name_{"MS Sans Serif"};
  TFontPitch pitch_ = fpDefault;
  TFontStyles style_ = 0;
};

}  // namespace clavo::model

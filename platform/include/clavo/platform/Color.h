#pragma once
// Colours as the keyboard files store them: 32-bit values $00BBGGRR, system
// colours as $80000000 plus the system colour index, and two special values.
// Drawing resolves a colour to RGB through the system colour table.
#include <cstdint>

namespace clavo {

using Color = int32_t;

namespace colors {
constexpr Color clBlack = 0x000000;
constexpr Color clMaroon = 0x000080;
constexpr Color clGreen = 0x008000;
constexpr Color clOlive = 0x008080;
constexpr Color clNavy = 0x800000;
constexpr Color clPurple = 0x800080;
constexpr Color clTeal = 0x808000;
constexpr Color clGray = 0x808080;
constexpr Color clSilver = 0xC0C0C0;
constexpr Color clRed = 0x0000FF;
constexpr Color clLime = 0x00FF00;
constexpr Color clYellow = 0x00FFFF;
constexpr Color clBlue = 0xFF0000;
constexpr Color clFuchsia = 0xFF00FF;
constexpr Color clAqua = 0xFFFF00;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clMoneyGreen = 0xC0DCC0;
constexpr Color clSkyBlue = 0xF0CAA6;
constexpr Color clCream = 0xF0FBFF;
constexpr Color clMedGray = 0xA4A0A0;

constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clDefault = 0x20000000;

constexpr Color systemColor(int index) { return Color(0x80000000u | uint32_t(index)); }
constexpr Color clScrollBar = systemColor(0);
constexpr Color clBackground = systemColor(1);
constexpr Color clActiveCaption = systemColor(2);
constexpr Color clInactiveCaption = systemColor(3);
constexpr Color clMenu = systemColor(4);
constexpr Color clWindow = systemColor(5);
constexpr Color clWindowFrame = systemColor(6);
constexpr Color clMenuText = systemColor(7);
constexpr Color clWindowText = systemColor(8);
constexpr Color clCaptionText = systemColor(9);
constexpr Color clActiveBorder = systemColor(10);
constexpr Color clInactiveBorder = systemColor(11);
constexpr Color clAppWorkSpace = systemColor(12);
constexpr Color clHighlight = systemColor(13);
constexpr Color clHighlightText = systemColor(14);
constexpr Color clBtnFace = systemColor(15);
constexpr Color clBtnShadow = systemColor(16);
constexpr Color clGrayText = systemColor(17);
constexpr Color clBtnText = systemColor(18);
constexpr Color clInactiveCaptionText = systemColor(19);
constexpr Color clBtnHighlight = systemColor(20);
constexpr Color cl3DDkShadow = systemColor(21);
constexpr Color cl3DLight = systemColor(22);
constexpr Color clInfoText = systemColor(23);
constexpr Color clInfoBk = systemColor(24);
constexpr Color clHotLight = systemColor(26);
constexpr Color clGradientActiveCaption = systemColor(27);
constexpr Color clGradientInactiveCaption = systemColor(28);
constexpr Color clMenuHighlight = systemColor(29);
constexpr Color clMenuBar = systemColor(30);
}  // namespace colors

// An RGB value $00BBGGRR.
using Rgb = uint32_t;

constexpr Rgb makeRgb(int r, int g, int b) { return Rgb(r & 0xFF) | Rgb(g & 0xFF) << 8 | Rgb(b & 0xFF) << 16; }
constexpr int redOf(Rgb c) { return int(c & 0xFF); }
constexpr int greenOf(Rgb c) { return int(c >> 8 & 0xFF); }
constexpr int blueOf(Rgb c) { return int(c >> 16 & 0xFF); }

constexpr bool isSystemColor(Color c) { return (uint32_t(c) & 0xFF000000u) == 0x80000000u; }

// Number of entries in the system colour table (indexes 0..30).
constexpr int kSystemColorCount = 31;

// The system colour of an index, from the Windows standard scheme (button
// face 212/208/200, shadow 128, highlight white); indexes outside the table
// give black.
Rgb systemColorRgb(int index);

// Resolves a colour for drawing: system colours through the table, others by
// their low three bytes (the high byte of a plain colour, as in clNone and
// clDefault, is ignored).
Rgb colorToRgb(Color c);

}  // namespace clavo

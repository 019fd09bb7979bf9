/*
 * Builds two kinds of keyboard model in code: a fixed US layout with a main page and a numbers
 * page, and generated keyboards of any size spread over pages. Positions are given in key units
 * and turned into pixels by px, so key edges and gaps follow from the unit, gap and margin
 * constants. PageBuilder places each key on one page, adds its caption labels and its keystroke
 * tree, and numbers the labels through a counter shared by every builder of the same keyboard. The
 * keyboard owns every component, while the page it stands on is its parent.
 */
#include "Layouts.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::kbgen {

using namespace clavo::model;

namespace {

// A key w units wide at x spans px(x + w) - px(x) - kGap pixels: x = 1, w = 1 gives left 46 and
// width 36.
constexpr int kUnit = 40;   // one key width, spacing included
constexpr int kGap = 4;     // between keys, where the keyboard's colour shows
constexpr int kMargin = 6;  // around the keys
// The look: dark keyboard, light keys, darker modifier and function keys,
// blue action keys. Colours are $00BBGGRR.
constexpr int32_t kBoardColor = 0x0038302C;
// Colours in $00BBGGRR order, so kBoardColor has blue 0x38, green 0x30 and red 0x2C.
constexpr int32_t kKeyColor = 0x00F3F1EF;
constexpr int32_t kModifierColor = 0x00D8D2CC;
constexpr int32_t kActionColor = 0x00E6C8A8;
constexpr int32_t kTextColor = 0x00202020;
// DejaVu Sans comes with every Debian desktop.
constexpr const char* kFontName = "DejaVu Sans";

// Rounds to the nearest pixel: px(1.25) = 50. Taking each edge from px keeps every gap at kGap
// even when a product is fractional.
int px(double units) { return int(units * kUnit + 0.5); }

// A name or caption and its number: "F1", "Key12".
std::string numbered(std::string text, int n) {
  // Takes text by value and appends, so numbered("KeyF", 1) gives "KeyF1".
  text += std::to_string(n);
  return text;
}

// Chooses the key colour in key(): kKeyColor, kModifierColor or kActionColor.
enum class Look { Key, Modifier, Action };

// Every legend uses the same face and text colour, differing only in size.
void setFont(TqnKBLabel& label, int size) {
  label.Font()->SetName(AnsiString(kFontName));
  label.Font()->SetSize(size);
  label.Font()->SetColor(kTextColor);
}

// Builds keys on one page, naming captions uniquely across the keyboard.
class PageBuilder {
 public:
  // captionCount is held by reference so that builders for different pages of one keyboard share
  // it and label names stay unique keyboard-wide.
  PageBuilder(TqnKBKeyboard& kb, TWinControl& page, int& captionCount)
      : kb_(kb), page_(page), captionCount_(captionCount) {}

  // A key at (x, y) in key units, w units wide (h high). The caption is one
  // legend, or two separated by '\n': the shifted symbol above the base one.
  TqnKBKey& key(const std::string& name, const std::string& text, double x, double y, double w,
                std::vector<uint16_t> strokes, double h = 1, Look look = Look::Key) {
    // The keyboard is the owner and the page is the parent, so the keyboard's component list holds
    // every key whatever page it sits on.
    auto* k = new TqnKBKey(&kb_);
    k->SetName(name);
    k->SetParent(&page_);
    const int left = px(x) + kMargin, top = px(y) + kMargin;
    // Width and height come from the far edge minus the near one, then the gap: x = 15.25, w = 1
    // gives 650 - 610 - 4 = 36.
    const int width = px(x + w) - px(x) - kGap, height = px(y + h) - px(y) - kGap;
    k->SetBounds(left, top, width, height);
    k->SetColor(look == Look::Key ? kKeyColor : look == Look::Modifier ? kModifierColor : kActionColor);
    // A caption with '\n' gets two size-10 labels at y 2 and 18, the shifted symbol first.
    const size_t split = text.find('\n');
    if (split != std::string::npos) {
      legend(*k, text.substr(0, split), 10, 6, 2, width - 8, 16);
      legend(*k, text.substr(split + 1), 10, 6, 18, width - 8, 16);
    } else if (text.size() == 1 || (text.size() == 2 && text[0] == '&')) {
      legend(*k, text, 12, 8, 4, width - 10, 20);
    } else if (!text.empty()) {
      // A longer word gets size 8 on keys of 1.25 units or more and 7 on narrower ones. An empty
      // text, as on Space, gets no label.
      legend(*k, text, w >= 1.25 ? 8 : 7, 4, 3, width - 6, 14);
    }
    // The first code is the top node; the others are its children, so
    // {Shift, '1'} presses Shift around 1.
    TqnKBKeyNode* top_node = nullptr;
    // No strokes leaves the tree empty, as on the page, move and close keys.
    for (size_t i = 0; i < strokes.size(); ++i) {
      auto* node = new TqnKBKeyNode();
      node->SetVirtualKey(strokes[i]);
      // IsExtendedKey is asked only for codes below 256, so larger codes are never cut down to a
      // byte and stay not extended.
      node->SetExtended(strokes[i] < 256 && TqnKBKeystrokes::IsExtendedKey(uint8_t(strokes[i])));
      // The first call passes a null parent and makes the top node. Later calls add children to
      // it, giving {Shift, X} a depth of two and never more.
      k->Keystrokes()->AddNode(top_node, node, false);
      if (!top_node) top_node = node;
    }
    // Returns the key so that callers can chain setters such as SetRepeating or SetSelectPage.
    return *k;
  }

  // A lamp in the key's lower right corner showing a lock key's state.
  void lamp(TqnKBKey& k, const std::string& name, const std::string& state) {
    // The key owns the indicator, and it is also added to the key's caption list below.
    auto* indicator = new TqnKBIndicator(&k);
    indicator->SetName(name);
    // A 10 by 6 lamp, 6 pixels from the right and 6 from the bottom of the key.
    indicator->SetBounds(k.Width() - 16, k.Height() - 12, 10, 6);
    // The state name must match an IndStates entry of the keyboard: "CapsLock" or "NumLock".
    indicator->SetMonitorIndicator(AnsiString(state));
    indicator->OnBevel()->SetOuter(bvLowered);
    indicator->OnBevel()->SetOuterWidth(1);
    indicator->OffBevel()->SetOuter(bvLowered);
    indicator->OffBevel()->SetOuterWidth(1);
    indicator->SetTransparent(false);
    // Builds two labels of the lamp's own size, one for each state, which differ only in colour.
    for (bool on : {false, true}) {
      auto* light = new TqnKBLabel(indicator);
      light->SetName(name + (on ? "On" : "Off"));
      light->SetAutoSize(false);
      light->SetText(AnsiString());
      light->SetTransparent(false);
      light->SetColor(on ? 0x0030D040 : 0x00605850);
      light->SetBounds(0, 0, 10, 6);
      (on ? indicator->OnCaption() : indicator->OffCaption())->Add(light);
    }
    k.Caption()->Add(indicator);
  }

 private:
  // Names each label "Label" followed by the next value of the shared counter, so the first label
  // is "Label1".
  void legend(TqnKBKey& k, const std::string& text, int size, int left, int top, int width, int height) {
    auto* caption = new TqnKBLabel(&k);
    caption->SetName("Label" + std::to_string(++captionCount_));
    caption->SetAutoSize(false);
    caption->SetText(AnsiString(text));
    setFont(*caption, size);
    caption->SetBounds(left, top, width, height);
    k.Caption()->Add(caption);
  }

  // Every key owner, whatever page a builder fills.
  TqnKBKeyboard& kb_;
  TWinControl& page_;
  int& captionCount_;
};

// Little-endian bytes of v, as BMP headers store them: 54 gives 0x36, 0, 0, 0.
std::string int32le(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  return b;
}

// A 16 x 16 BMP: a light key with a white outline on the keyboard's colour.
std::string keyIconBmp() {
  // 24-bit pixels, 3 bytes each, so a row is 48 bytes. Since 48 is a multiple of 4, rows need no
  // BMP padding.
  const int w = 16, h = 16, row = w * 3;
  std::string pixels;
  // The board colour as blue, green and red bytes, the order BMP pixels use.
  const std::string ground{char((kBoardColor >> 16) & 0xFF), char((kBoardColor >> 8) & 0xFF), char(kBoardColor & 0xFF)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The outline is the rectangle from column 2 to 13 and row 3 to 12. The inside is strictly
      // within it.
      const bool edge = (x == 2 || x == 13 || y == 3 || y == 12) && x >= 2 && x <= 13 && y >= 3 && y <= 12;
      const bool inside = x > 2 && x < 13 && y > 3 && y < 12;
      // BMP rows are stored bottom-up, but this figure is symmetric top to bottom, so the order
      // does not show.
      pixels += edge ? std::string("\xFF\xFF\xFF", 3) : inside ? std::string("\xC8\xC0\xB8", 3) : ground;
    }
  // The file size is 54 header bytes plus 768 pixel bytes, and the pixels start at offset 54.
  std::string header = "BM" + int32le(int32_t(54 + pixels.size())) + int32le(0) + int32le(54);
  // The 40-byte info header: width, positive height (bottom-up), one plane, 24 bits, no
  // compression, and the image size.
  header += int32le(40) + int32le(w) + int32le(h) + std::string("\x01\x00\x18\x00", 4) + int32le(0) +
            int32le(int32_t(row * h)) + int32le(2835) + int32le(2835) + int32le(0) + int32le(0);
  return header + pixels;
}

// One key of a row in BuildStandardKeyboard. Its x comes from the widths of the keys before it,
// and strokes must not be empty.
struct RowKey {
  std::string name, text;
  double width;
  std::vector<uint16_t> strokes;
};
// y is the row's top in units. Every row's widths add up to 15 units.
struct Row {
  double y;
  std::vector<RowKey> keys;
};

// Left and right Shift, Ctrl, Alt and Win: these keys become ktShift keys.
bool isModifier(uint16_t vk) {
  return vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU ||
         vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN;
}

// Held down, these keys type again and again.
bool repeats(uint16_t vk) {
  // Letters, Backspace, Delete, Space and the arrows. The navigation keys outside the row table
  // set Repeating themselves.
  return (vk >= 'A' && vk <= 'Z') || vk == VK_BACK || vk == VK_DELETE || vk == VK_SPACE || vk == VK_LEFT ||
         vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
}

// The move and close keys every page has, right of the page key.
void windowKeys(PageBuilder& b, const std::string& suffix) {
  // The suffix keeps component names unique: "" on the main page and "2" on the numbers page.
  b.key("MoveKey" + suffix, "Move", 19.75, 0, 1.25, {}, 1, Look::Action).SetMoveKeyboard(true);
  b.key("CloseKey" + suffix, "Close", 21, 0, 1.5, {}, 1, Look::Action).SetCloseKeyboard(true);
}

}  // namespace

// All components are owned by the returned keyboard.
std::unique_ptr<TqnKBKeyboard> BuildStandardKeyboard() {
  using u16 = uint16_t;
  // No owner: the unique_ptr is the only owner of the tree.
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  kb->SetName("Standard");
  // The right edge of the last key (px(22.5) - kGap) plus a margin on each side: 900 - 4 + 12 =
  // 908 wide and 250 - 4 + 12 = 258 high.
  const int width = px(22.5) - kGap + 2 * kMargin, height = px(6.25) - kGap + 2 * kMargin;
  kb->SetsWidth(width);
  kb->SetsHeight(height);
  kb->SetColor(kBoardColor);
  kb->Bevel()->SetOuter(bvNone);

  // The lamps refer to these states by the names set here.
  auto* capsState = new TqnKBIndState();
  capsState->SetIndNo(-1);
  capsState->SetName(AnsiString("CapsLock"));
  kb->IndStates()->Add(capsState);
  auto* numState = new TqnKBIndState();
  numState->SetIndNo(-2);
  numState->SetName(AnsiString("NumLock"));
  kb->IndStates()->Add(numState);

  auto* pc = new TqnKBPageControl(kb.get());
  pc->SetName("Pages");
  pc->SetParent(kb.get());
  pc->SetBounds(0, 0, width, height);
  auto* main = new TqnKBPage(kb.get());
  main->SetName("MainPage");
  auto* numbers = new TqnKBPage(kb.get());
  numbers->SetName("NumbersPage");
  // Adding the pages in this order makes the main page first, and it is also made active.
  for (TqnKBPage* page : {main, numbers}) {
    pc->AddPage(page);
    page->SetColor(kBoardColor);
  }
  pc->SetActivePage(main);
  kb->SetGlobalPageControl(pc);

  int captions = 0;
  // The numbers-page builder later gets the same counter, so label numbers continue across both
  // pages.
  PageBuilder m(*kb, *main, captions);

  // Function row: Esc, the logo, F1 to F12, the three system keys, then
  // the page, move and close keys above the keypad.
  m.key("KeyEsc", "Esc", 0, 0, 1, {VK_ESCAPE}, 1, Look::Modifier);
  // The image is parented on the main page but owned by the keyboard.
  auto* image = new TqnKBImage(kb.get());
  image->SetName("Logo");
  image->SetParent(main);
  image->Image()->SetGraphic("TBitmap", keyIconBmp());
  // Centres the 16-pixel icon on x = 1.5 units, between Esc and F1, and places it 10 pixels below
  // the top margin.
  image->SetBounds(px(1.5) + kMargin - 8, kMargin + 10, 16, 16);
  image->SetAutoSize(true);
  for (int i = 0; i < 12; ++i) {
    // Adds half a unit before F5 and before F9: F1 is at 2, F5 at 6.5, F9 at 11, and F12 ends at
    // 15.
    const double x = 2 + i + (i >= 4 ? 0.5 : 0) + (i >= 8 ? 0.5 : 0);
    m.key(numbered("KeyF", i + 1), numbered("F", i + 1), x, 0, 1, {u16(VK_F1 + i)}, 1, Look::Modifier);
  }
  m.key("KeyPrintScreen", "PrtSc", 15.25, 0, 1, {VK_SNAPSHOT}, 1, Look::Modifier);
  m.key("KeyScrollLock", "ScrLk", 16.25, 0, 1, {VK_SCROLL}, 1, Look::Modifier);
  m.key("KeyPause", "Pause", 17.25, 0, 1, {VK_PAUSE}, 1, Look::Modifier);
  // The page key opens the numbers page. It sends no keystrokes.
  m.key("NumbersKey", "123", 18.5, 0, 1.25, {}, 1, Look::Action).SetSelectPage(numbers);
  windowKeys(m, "");

  const std::vector<Row> rows = {
      {1.25,
       {{"KeyGrave", "~\n`", 1, {VK_OEM_3}},
        {"Key1", "!\n1", 1, {'1'}},
        {"Key2", "@\n2", 1, {'2'}},
        {"Key3", "#\n3", 1, {'3'}},
        {"Key4", "$\n4", 1, {'4'}},
        {"Key5", "%\n5", 1, {'5'}},
        {"Key6", "^\n6", 1, {'6'}},
        {"Key7", "&&\n7", 1, {'7'}},
        {"Key8", "*\n8", 1, {'8'}},
        {"Key9", "(\n9", 1, {'9'}},
        {"Key0", ")\n0", 1, {'0'}},
        {"KeyMinus", "_\n-", 1, {VK_OEM_MINUS}},
        {"KeyEquals", "+\n=", 1, {VK_OEM_PLUS}},
        {"KeyBackspace", "Backspace", 2, {VK_BACK}}}},
      {2.25,
       {{"KeyTab", "Tab", 1.5, {VK_TAB}},
        {"KeyQ", "Q", 1, {'Q'}},
        {"KeyW", "W", 1, {'W'}},
        {"KeyE", "E", 1, {'E'}},
        {"KeyR", "R", 1, {'R'}},
        {"KeyT", "T", 1, {'T'}},
        {"KeyY", "Y", 1, {'Y'}},
        {"KeyU", "U", 1, {'U'}},
        {"KeyI", "I", 1, {'I'}},
        {"KeyO", "O", 1, {'O'}},
        {"KeyP", "P", 1, {'P'}},
        {"KeyLeftBracket", "{\n[", 1, {VK_OEM_4}},
        {"KeyRightBracket", "}\n]", 1, {VK_OEM_6}},
        {"KeyBackslash", "|\n\\", 1.5, {VK_OEM_5}}}},
      {3.25,
       {{"KeyCapsLock", "Caps Lock", 1.75, {VK_CAPITAL}},
        {"KeyA", "A", 1, {'A'}},
        {"KeyS", "S", 1, {'S'}},
        {"KeyD", "D", 1, {'D'}},
        {"KeyF", "F", 1, {'F'}},
        {"KeyG", "G", 1, {'G'}},
        {"KeyH", "H", 1, {'H'}},
        {"KeyJ", "J", 1, {'J'}},
        {"KeyK", "K", 1, {'K'}},
        {"KeyL", "L", 1, {'L'}},
        {"KeySemicolon", ":\n;", 1, {VK_OEM_1}},
        {"KeyQuote", "\"\n'", 1, {VK_OEM_7}},
        {"KeyEnter", "Enter", 2.25, {VK_RETURN}}}},
      {4.25,
       {{"KeyLeftShift", "Shift", 2.25, {VK_LSHIFT}},
        {"KeyZ", "Z", 1, {'Z'}},
        {"KeyX", "X", 1, {'X'}},
        {"KeyC", "C", 1, {'C'}},
        {"KeyV", "V", 1, {'V'}},
        {"KeyB", "B", 1, {'B'}},
        {"KeyN", "N", 1, {'N'}},
        {"KeyM", "M", 1, {'M'}},
        {"KeyComma", "<\n,", 1, {VK_OEM_COMMA}},
        {"KeyPeriod", ">\n.", 1, {VK_OEM_PERIOD}},
        {"KeySlash", "?\n/", 1, {VK_OEM_2}},
        {"KeyRightShift", "Shift", 2.75, {VK_RSHIFT}}}},
      {5.25,
       {{"KeyLeftCtrl", "Ctrl", 1.25, {VK_LCONTROL}},
        {"KeyLeftWin", "Win", 1.25, {VK_LWIN}},
        {"KeyLeftAlt", "Alt", 1.25, {VK_LMENU}},
        {"KeySpace", "", 6.25, {VK_SPACE}},
        {"KeyRightAlt", "Alt", 1.25, {VK_RMENU}},
        {"KeyRightWin", "Win", 1.25, {VK_RWIN}},
        {"KeyMenu", "Menu", 1.25, {VK_APPS}},
        {"KeyRightCtrl", "Ctrl", 1.25, {VK_RCONTROL}}}},
  };
  // Each row starts at x = 0 and advances by each key's width, so the rows end at 15 units. The
  // navigation block starts at 15.25, leaving a quarter unit of space.
  for (const Row& row : rows) {
    double x = 0;
    for (const RowKey& rk : row.keys) {
      // front() assumes every row key has a stroke, which each entry of the table gives.
      const uint16_t vk = rk.strokes.front();
      // Letters, two-legend keys and Space take the light key colour. Word-captioned keys such as
      // Tab take the modifier colour.
      const bool plain = rk.text.size() == 1 || rk.text.find('\n') != std::string::npos || vk == VK_SPACE;
      TqnKBKey& k = m.key(rk.name, rk.text, x, row.y, rk.width, rk.strokes, 1, plain ? Look::Key : Look::Modifier);
      if (vk == VK_CAPITAL) m.lamp(k, "CapsIndicator", "CapsLock");
      if (isModifier(vk)) k.SetKeyType(ktShift);
      if (repeats(vk)) k.SetRepeating(true);
      x += rk.width;
    }
  }

  // Navigation block and arrows.
  const double nav = 15.25;
  m.key("KeyInsert", "Ins", nav, 1.25, 1, {VK_INSERT}, 1, Look::Modifier);
  m.key("KeyHome", "Home", nav + 1, 1.25, 1, {VK_HOME}, 1, Look::Modifier);
  m.key("KeyPageUp", "PgUp", nav + 2, 1.25, 1, {VK_PRIOR}, 1, Look::Modifier);
  m.key("KeyDelete", "Del", nav, 2.25, 1, {VK_DELETE}, 1, Look::Modifier).SetRepeating(true);
  m.key("KeyEnd", "End", nav + 1, 2.25, 1, {VK_END}, 1, Look::Modifier);
  m.key("KeyPageDown", "PgDn", nav + 2, 2.25, 1, {VK_NEXT}, 1, Look::Modifier);
  m.key("KeyUp", "Up", nav + 1, 4.25, 1, {VK_UP}, 1, Look::Modifier).SetRepeating(true);
  m.key("KeyLeft", "Left", nav, 5.25, 1, {VK_LEFT}, 1, Look::Modifier).SetRepeating(true);
  m.key("KeyDown", "Down", nav + 1, 5.25, 1, {VK_DOWN}, 1, Look::Modifier).SetRepeating(true);
  m.key("KeyRight", "Right", nav + 2, 5.25, 1, {VK_RIGHT}, 1, Look::Modifier).SetRepeating(true);

  // Numeric pad, here and on the numbers page, each with its Num Lock lamp.
  // The main page's sends the keypad's keys, which follow Num Lock as a
  // keypad does; the numbers page's sends the main row's digits and point,
  // which type them whatever the Num Lock state.
  const char* digits = "789456123";
  // Selects what the digit and point keys of a keypad send.
  enum class Digits { Keypad, MainRow };
  // kw: the width of one keypad key in units.
  auto keypad = [&](PageBuilder& b, const std::string& prefix, double pad, double kw, const std::string& lampName,
                    Digits sends) {
    // Keypad sends VK_NUMPAD0 + d, MainRow sends '0' + d. For d = 7 these are VK_NUMPAD7 and '7'.
    const auto digitKey = [&](int d) {
      return sends == Digits::Keypad ? u16(VK_NUMPAD0 + d) : u16('0' + d);
    };
    // lamp() receives the key that key() returns, so the Num key carries its lamp.
    b.lamp(b.key(prefix + "NumLock", "Num", pad, 1.25, kw, {VK_NUMLOCK}, 1, Look::Modifier), lampName, "NumLock");
    b.key(prefix + "Divide", "/", pad + kw, 1.25, kw, {VK_DIVIDE});
    b.key(prefix + "Multiply", "*", pad + 2 * kw, 1.25, kw, {VK_MULTIPLY});
    b.key(prefix + "Subtract", "-", pad + 3 * kw, 1.25, kw, {VK_SUBTRACT});
    // "789456123" fills three rows from 2.25: i = 4 gives digit 5 in column 1 of row 3.25.
    for (int i = 0; i < 9; ++i) {
      const int d = digits[i] - '0';
      b.key(prefix + std::to_string(d), std::string(1, digits[i]), pad + (i % 3) * kw, 2.25 + i / 3, kw,
            {digitKey(d)});
    }
    // Plus is two units high, from 2.25 to 4.25, and Enter from 4.25 to 6.25, both in the fourth
    // column.
    b.key(prefix + "Add", "+", pad + 3 * kw, 2.25, kw, {VK_ADD}, 2);
    auto& enter = b.key(prefix + "Enter", "Enter", pad + 3 * kw, 4.25, kw, {VK_RETURN}, 2, Look::Modifier);
    // key() set the extended flag from IsExtendedKey. Here the head node is marked extended
    // whatever that gave, and the keystrokes are then compiled.
    enter.Keystrokes()->Head()->SetExtended(true);
    enter.Keystrokes()->Compile();
    // Zero spans two columns, and the point sits in the third.
    b.key(prefix + "0", "0", pad, 5.25, 2 * kw, {digitKey(0)});
    b.key(prefix + "Decimal", ".", pad + 2 * kw, 5.25, kw,
          {sends == Digits::Keypad ? u16(VK_DECIMAL) : u16(VK_OEM_PERIOD)});
  };
  // With pad 18.5 and one-unit keys, the keypad's four columns end at 22.5, the keyboard's right
  // edge.
  keypad(m, "KeyPad", 18.5, 1, "NumIndicator", Digits::Keypad);

  // The numbers page: a larger keypad on the left, symbols beside it, and
  // the way back where the page key was.
  PageBuilder n(*kb, *numbers, captions);
  // Placed where the page key stands on the main page. It closes a page through the page control.
  n.key("BackKey", "Back", 18.5, 0, 1.25, {}, 1, Look::Action).SetClosePage(pc);
  windowKeys(n, "2");
  // A keypad 1.5 units per key fills 0 to 6 units, leaving room for the symbol keys from 6.5.
  keypad(n, "NumKey", 0, 1.5, "NumIndicator2", Digits::MainRow);
  const char* shifted = "!@#$%^&*()";
  const char* base = "1234567890";
  // Two rows of five: i = 7 lands at x = 6.5 + 2 * 1.5 = 9.5, y = 2.25. Each key's tree is Shift
  // with the digit as its child.
  for (int i = 0; i < 10; ++i) {
    const std::string sym(1, shifted[i]);
    // "&" is written "&&", as in the main row's captions.
    n.key("SymKey" + std::to_string(i + 1), sym == "&" ? "&&" : sym, 6.5 + (i % 5) * 1.5, 1.25 + i / 5, 1.5,
          {VK_SHIFT, u16(base[i])});
  }
  // These codes exceed 255, so key() does not test them for the extended flag.
  n.key("SymKeyEuro", "Euro", 6.5, 3.25, 1.5, {0x20AC});
  n.key("SymKeyBullet", "Bullet", 8, 3.25, 1.5, {0x2022});
  return kb;
}

// Keys stand 20 per row in caption order, and each sends a letter from 'A' to 'Z' cycled by its
// index.
std::unique_ptr<TqnKBKeyboard> BuildLargeKeyboard(int keys, int pages) {
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  kb->SetName("Large");
  // Twenty by six units plus margins. Unlike the standard keyboard, kGap is not subtracted.
  kb->SetsWidth(20 * kUnit + 2 * kMargin);
  kb->SetsHeight(6 * kUnit + 2 * kMargin);
  int captions = 0;
  // Zero or negative pages put all keys on the keyboard itself, which here serves as the parent
  // control.
  if (pages <= 0) {
    // All keys straight on the keyboard.
    PageBuilder b(*kb, *kb, captions);
    for (int i = 0; i < keys; ++i)
      b.key(numbered("Key", i + 1), numbered("K", i), i % 20, i / 20, 1, {uint16_t('A' + i % 26)});
    return kb;
  }
  auto* pc = new TqnKBPageControl(kb.get());
  pc->SetName("Pages");
  pc->SetParent(kb.get());
  // The page control takes the keyboard's Width and Height as set above.
  pc->SetBounds(0, 0, kb->Width(), kb->Height());
  kb->SetGlobalPageControl(pc);
  for (int p = 0; p < pages; ++p) {
    auto* page = new TqnKBPage(kb.get());
    page->SetName("Page" + std::to_string(p + 1));
    pc->AddPage(page);
    PageBuilder b(*kb, *page, captions);
    // Spreads keys as evenly as possible, giving the first pages the remainder: 10 keys on 3 pages
    // gives 4, 3 and 3.
    const int onPage = keys / pages + (p < keys % pages ? 1 : 0);
    for (int i = 0; i < onPage; ++i)
      b.key(numbered(numbered("Key", p + 1) + "_", i + 1), numbered("K", i), i % 20, i / 20, 1,
            {uint16_t('A' + i % 26)});
  }
  // Each page restarts positions and letters at index 0. Names such as "Key2_1" stay unique.
  return kb;
}

}  // namespace clavo::kbgen

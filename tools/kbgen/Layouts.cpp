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

constexpr int kUnit = 36;  // one key width, spacing included
constexpr int kGap = 2;

// Builds keys on one page, naming captions uniquely across the keyboard.
class PageBuilder {
 public:
  PageBuilder(TqnKBKeyboard& kb, TWinControl& page, int& captionCount)
      : kb_(kb), page_(page), captionCount_(captionCount) {}

  // A key at (x, y) in units of a quarter key, w quarter keys wide (h high).
  TqnKBKey& key(const std::string& name, const std::string& text, double x, double y, double w,
                   std::vector<uint16_t> strokes, double h = 1) {
    auto* k = new TqnKBKey(&kb_);
    k->SetName(name);
    k->SetParent(&page_);
    const int left = int(x * kUnit) + 4, top = int(y * kUnit) + 4;
    const int width = int(w * kUnit) - kGap, height = int(h * kUnit) - kGap;
    k->SetBounds(left, top, width, height);
    k->SetColor(colors::clBtnFace);
    auto* caption = new TqnKBLabel(k);
    caption->SetName("Label" + std::to_string(++captionCount_));
    caption->SetAutoSize(false);
    caption->SetText(text);
    caption->SetBounds(5, 4, width - 10, height - 8);
    k->Caption()->Add(caption);
    // The first code is the top node; the others are its children, so
    // {Shift, '1'} presses Shift around 1.
    TqnKBKeyNode* top_node = nullptr;
    for (size_t i = 0; i < strokes.size(); ++i) {
      auto* node = new TqnKBKeyNode();
      node->SetVirtualKey(strokes[i]);
      node->SetExtended(strokes[i] < 256 && TqnKBKeystrokes::IsExtendedKey(uint8_t(strokes[i])));
      k->Keystrokes()->AddNode(top_node, node, false);
      if (!top_node) top_node = node;
    }
    return *k;
  }

 private:
  TqnKBKeyboard& kb_;
  TWinControl& page_;
  int& captionCount_;
};

std::string int32le(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  return b;
}

// A 16 x 16 BMP: a white key outline on a dark blue ground.
std::string keyIconBmp() {
  const int w = 16, h = 16, row = w * 3;
  std::string pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = (x == 2 || x == 13 || y == 3 || y == 12) && x >= 2 && x <= 13 && y >= 3 && y <= 12;
      pixels += edge ? std::string("\xFF\xFF\xFF", 3) : std::string("\x80\x20\x00", 3);
    }
  std::string header = "BM" + int32le(int32_t(54 + pixels.size())) + int32le(0) + int32le(54);
  header += int32le(40) + int32le(w) + int32le(h) + std::string("\x01\x00\x18\x00", 4) + int32le(0) +
            int32le(int32_t(row * h)) + int32le(2835) + int32le(2835) + int32le(0) + int32le(0);
  return header + pixels;
}

struct Row {
  double y;
  std::vector<std::tuple<std::string, std::string, double, std::vector<uint16_t>>> keys;  // name, text, width, vk
};

}  // namespace

std::unique_ptr<TqnKBKeyboard> BuildStandardKeyboard() {
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  kb->SetName("Standard");
  const int width = int(23.25 * kUnit) + 8, height = int(7.75 * kUnit) + 8;
  kb->SetsWidth(width);
  kb->SetsHeight(height);
  kb->Bevel()->SetOuter(bvRaised);

  auto* capsState = new TqnKBIndState();
  capsState->SetIndNo(-1);
  capsState->SetName("CapsLock");
  kb->IndStates()->Add(capsState);

  auto* pc = new TqnKBPageControl(kb.get());
  pc->SetName("Pages");
  pc->SetParent(kb.get());
  pc->SetBounds(0, 0, width, height);
  auto* main = new TqnKBPage(kb.get());
  main->SetName("MainPage");
  auto* numbers = new TqnKBPage(kb.get());
  numbers->SetName("NumbersPage");
  pc->AddPage(main);
  pc->AddPage(numbers);
  pc->SetActivePage(main);
  kb->SetGlobalPageControl(pc);

  int captions = 0;
  PageBuilder m(*kb, *main, captions);
  const double top = 0.75;  // below the title strip

  // Title strip: label, image, page, move and close keys.
  auto* title = new TqnKBLabel(kb.get());
  title->SetName("Title");
  title->SetParent(main);
  title->SetAutoSize(false);
  title->SetText("Clavo Standard");
  title->SetBounds(8, 6, 120, 16);
  auto* image = new TqnKBImage(kb.get());
  image->SetName("Logo");
  image->SetParent(main);
  image->Image()->SetGraphic("TBitmap", keyIconBmp());
  image->SetBounds(132, 4, 16, 16);
  image->SetAutoSize(true);
  auto& pageKey = m.key("NumbersKey", "123", 17.5, 0, 1.5, {}, 0.6);
  pageKey.SetSelectPage(numbers);
  auto& moveKey = m.key("MoveKey", "Move", 20, 0, 1.5, {}, 0.6);
  moveKey.SetMoveKeyboard(true);
  auto& closeKey = m.key("CloseKey", "Close", 21.5, 0, 1.5, {}, 0.6);
  closeKey.SetCloseKeyboard(true);

  using u16 = uint16_t;
  // Function row.
  m.key("KeyEsc", "Esc", 0, top, 1, {VK_ESCAPE});
  for (int i = 0; i < 12; ++i) {
    const double x = 2 + i + (i >= 4 ? 0.5 : 0) + (i >= 8 ? 0.5 : 0);
    m.key("KeyF" + std::to_string(i + 1), "F" + std::to_string(i + 1), x, top, 1, {u16(VK_F1 + i)});
  }
  m.key("KeyPrintScreen", "PrtSc", 15.25, top, 1, {VK_SNAPSHOT});
  m.key("KeyScrollLock", "ScrLk", 16.25, top, 1, {VK_SCROLL});
  m.key("KeyPause", "Pause", 17.25, top, 1, {VK_PAUSE});

  const std::vector<Row> rows = {
      {top + 1.25,
       {{"KeyGrave", "`", 1, {VK_OEM_3}},
        {"Key1", "1", 1, {'1'}},
        {"Key2", "2", 1, {'2'}},
        {"Key3", "3", 1, {'3'}},
        {"Key4", "4", 1, {'4'}},
        {"Key5", "5", 1, {'5'}},
        {"Key6", "6", 1, {'6'}},
        {"Key7", "7", 1, {'7'}},
        {"Key8", "8", 1, {'8'}},
        {"Key9", "9", 1, {'9'}},
        {"Key0", "0", 1, {'0'}},
        {"KeyMinus", "-", 1, {VK_OEM_MINUS}},
        {"KeyEquals", "=", 1, {VK_OEM_PLUS}},
        {"KeyBackspace", "Backspace", 2, {VK_BACK}}}},
      {top + 2.25,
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
        {"KeyLeftBracket", "[", 1, {VK_OEM_4}},
        {"KeyRightBracket", "]", 1, {VK_OEM_6}},
        {"KeyBackslash", "\\", 1.5, {VK_OEM_5}}}},
      {top + 3.25,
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
        {"KeySemicolon", ";", 1, {VK_OEM_1}},
        {"KeyQuote", "'", 1, {VK_OEM_7}},
        {"KeyEnter", "Enter", 2.25, {VK_RETURN}}}},
      {top + 4.25,
       {{"KeyLeftShift", "Shift", 2.25, {VK_LSHIFT}},
        {"KeyZ", "Z", 1, {'Z'}},
        {"KeyX", "X", 1, {'X'}},
        {"KeyC", "C", 1, {'C'}},
        {"KeyV", "V", 1, {'V'}},
        {"KeyB", "B", 1, {'B'}},
        {"KeyN", "N", 1, {'N'}},
        {"KeyM", "M", 1, {'M'}},
        {"KeyComma", ",", 1, {VK_OEM_COMMA}},
        {"KeyPeriod", ".", 1, {VK_OEM_PERIOD}},
        {"KeySlash", "/", 1, {VK_OEM_2}},
        {"KeyRightShift", "Shift", 2.75, {VK_RSHIFT}}}},
      {top + 5.25,
       {{"KeyLeftCtrl", "Ctrl", 1.5, {VK_LCONTROL}},
        {"KeyLeftWin", "Win", 1.25, {VK_LWIN}},
        {"KeyLeftAlt", "Alt", 1.25, {VK_LMENU}},
        {"KeySpace", "", 6.25, {VK_SPACE}},
        {"KeyRightAlt", "Alt", 1.25, {VK_RMENU}},
        {"KeyRightWin", "Win", 1.25, {VK_RWIN}},
        {"KeyMenu", "Menu", 1.25, {VK_APPS}},
        {"KeyRightCtrl", "Ctrl", 1.5, {VK_RCONTROL}}}},
  };
  for (const Row& row : rows) {
    double x = 0;
    for (const auto& [name, text, w, strokes] : row.keys) {
      TqnKBKey& k = m.key(name, text, x, row.y, w, strokes);
      const uint16_t vk = strokes.front();
      if (vk == VK_CAPITAL) {
        // A lamp on the key shows the Caps Lock state.
        auto* indicator = new TqnKBIndicator(&k);
        indicator->SetName("CapsIndicator");
        indicator->SetBounds(k.Width() - 16, 4, 10, 10);
        indicator->SetMonitorIndicator("CapsLock");
        indicator->OnBevel()->SetOuter(bvLowered);
        indicator->SetColor(colors::clBtnFace);
        for (bool on : {false, true}) {
          auto* lamp = new TqnKBLabel(indicator);
          lamp->SetName(on ? "CapsLampOn" : "CapsLampOff");
          lamp->SetAutoSize(false);
          lamp->SetText(on ? "*" : "");
          lamp->SetBounds(1, 0, 8, 10);
          (on ? indicator->OnCaption() : indicator->OffCaption())->Add(lamp);
        }
        k.Caption()->Add(indicator);
      }
      if (vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU ||
          vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN)
        k.SetKeyType(ktShift);
      x += w;
    }
  }

  // Navigation block and arrows.
  const double nav = 15.25;
  m.key("KeyInsert", "Ins", nav, top + 1.25, 1, {VK_INSERT});
  m.key("KeyHome", "Home", nav + 1, top + 1.25, 1, {VK_HOME});
  m.key("KeyPageUp", "PgUp", nav + 2, top + 1.25, 1, {VK_PRIOR});
  m.key("KeyDelete", "Del", nav, top + 2.25, 1, {VK_DELETE});
  m.key("KeyEnd", "End", nav + 1, top + 2.25, 1, {VK_END});
  m.key("KeyPageDown", "PgDn", nav + 2, top + 2.25, 1, {VK_NEXT});
  m.key("KeyUp", "Up", nav + 1, top + 4.25, 1, {VK_UP});
  m.key("KeyLeft", "Left", nav, top + 5.25, 1, {VK_LEFT});
  m.key("KeyDown", "Down", nav + 1, top + 5.25, 1, {VK_DOWN});
  m.key("KeyRight", "Right", nav + 2, top + 5.25, 1, {VK_RIGHT});

  // Numeric pad.
  const double pad = 18.5;
  m.key("KeyNumLock", "Num", pad, top + 1.25, 1, {VK_NUMLOCK});
  m.key("KeyPadDivide", "/", pad + 1, top + 1.25, 1, {VK_DIVIDE});
  m.key("KeyPadMultiply", "*", pad + 2, top + 1.25, 1, {VK_MULTIPLY});
  m.key("KeyPadSubtract", "-", pad + 3, top + 1.25, 1, {VK_SUBTRACT});
  const char* digits = "789456123";
  for (int i = 0; i < 9; ++i) {
    const int d = digits[i] - '0';
    m.key("KeyPad" + std::to_string(d), std::string(1, digits[i]), pad + i % 3, top + 2.25 + i / 3, 1,
          {u16(VK_NUMPAD0 + d)});
  }
  m.key("KeyPadAdd", "+", pad + 3, top + 2.25, 1, {VK_ADD}, 2);
  auto& padEnter = m.key("KeyPadEnter", "Enter", pad + 3, top + 4.25, 1, {VK_RETURN}, 2);
  padEnter.Keystrokes()->Head()->SetExtended(true);
  padEnter.Keystrokes()->Compile();
  m.key("KeyPad0", "0", pad, top + 5.25, 2, {VK_NUMPAD0});
  m.key("KeyPadDecimal", ".", pad + 2, top + 5.25, 1, {VK_DECIMAL});

  // Second page: digits, operators and symbols, and the way back.
  PageBuilder n(*kb, *numbers, captions);
  auto& back = n.key("BackKey", "Back", 21.5, 0, 1.5, {}, 0.6);
  back.SetClosePage(pc);
  for (int i = 0; i < 9; ++i) {
    const int d = digits[i] - '0';
    n.key("NumKey" + std::to_string(d), std::string(1, digits[i]), 1 + i % 3, 1 + i / 3, 1, {u16(VK_NUMPAD0 + d)});
  }
  n.key("NumKey0", "0", 1, 4, 2, {VK_NUMPAD0});
  n.key("NumKeyDecimal", ".", 3, 4, 1, {VK_DECIMAL});
  n.key("NumKeyDivide", "/", 4, 1, 1, {VK_DIVIDE});
  n.key("NumKeyMultiply", "*", 4, 2, 1, {VK_MULTIPLY});
  n.key("NumKeySubtract", "-", 4, 3, 1, {VK_SUBTRACT});
  n.key("NumKeyAdd", "+", 4, 4, 1, {VK_ADD});
  n.key("NumKeyEnter", "Enter", 5, 3, 1.5, {VK_RETURN}, 2);
  const char* shifted = "!@#$%^&*()";
  const char* base = "1234567890";
  for (int i = 0; i < 10; ++i) {
    const std::string sym(1, shifted[i]);
    n.key("SymKey" + std::to_string(i + 1), sym == "&" ? "&&" : sym, 8 + i % 5, 1 + i / 5, 1, {VK_SHIFT, u16(base[i])});
  }
  n.key("SymKeyEuro", "Euro", 8, 3, 1.5, {0x20AC});
  n.key("SymKeyBullet", "Bullet", 9.5, 3, 1.5, {0x2022});
  return kb;
}

std::unique_ptr<TqnKBKeyboard> BuildLargeKeyboard(int keys, int pages) {
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  kb->SetName("Large");
  kb->SetsWidth(20 * kUnit + 8);
  kb->SetsHeight(6 * kUnit + 8);
  int captions = 0;
  if (pages <= 0) {
    // All keys straight on the keyboard.
    PageBuilder b(*kb, *kb, captions);
    for (int i = 0; i < keys; ++i)
      b.key("Key" + std::to_string(i + 1), "K" + std::to_string(i), i % 20, i / 20, 1, {uint16_t('A' + i % 26)});
    return kb;
  }
  auto* pc = new TqnKBPageControl(kb.get());
  pc->SetName("Pages");
  pc->SetParent(kb.get());
  pc->SetBounds(0, 0, kb->Width(), kb->Height());
  kb->SetGlobalPageControl(pc);
  for (int p = 0; p < pages; ++p) {
    auto* page = new TqnKBPage(kb.get());
    page->SetName("Page" + std::to_string(p + 1));
    pc->AddPage(page);
    PageBuilder b(*kb, *page, captions);
    const int onPage = keys / pages + (p < keys % pages ? 1 : 0);
    for (int i = 0; i < onPage; ++i)
      b.key("Key" + std::to_string(p + 1) + "_" + std::to_string(i + 1), "K" + std::to_string(i), i % 20, i / 20, 1,
            {uint16_t('A' + i % 26)});
  }
  return kb;
}

}  // namespace clavo::kbgen

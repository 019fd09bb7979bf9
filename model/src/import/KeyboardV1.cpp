// Version 1.x keyboard files: pages of keys placed on a grid, each key with
// modifier keystroke records and rows of up to three caption texts or
// bitmaps, which become label and image captions of the key.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ImportReader.h"
#include "ImportTarget.h"
#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Graphic.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model {

namespace {

// The file's first byte must equal this.
constexpr uint8_t kSignatureV1 = 0x10;
// Capacities passed to shortString; each field takes capacity+1 bytes on disk.
constexpr size_t kPageNameCapacity = 15;
constexpr size_t kCaptionTextCapacity = 50;

// Smallest encodings, to check counts against the bytes that remain.
constexpr size_t kMinPage = 1 + 16 + 8 + 4 + 4 + 4;
// 32 bytes, matching readKey with no captions, keystrokes or background: two counts, four one-byte
// fields, the colour and four grid ints.
constexpr size_t kMinKey = 4 + 4 + 1 + 1 + 1 + 1 + 4 + 16;
// A lower bound, not a full caption: three slot flags plus spacing and height.
constexpr size_t kMinCaption = 3 + 4 + 4;
// uint16 key code, three modifier flags and one skipped byte.
constexpr size_t kKeystrokeRecord = 6;

void checkCount(int32_t count, size_t minEach, const ImportReader& in) {
  // Dividing instead of multiplying avoids overflow, and a zero or negative count passes and loops
  // zero times. With 1000 keys and 3000 bytes left, 3000/32 is 93, so the read throws before
  // anything is allocated.
  if (count > 0 && size_t(count) > in.remaining() / minEach) throw EReadError("Stream read error");
}

// One row of a key's caption: left, centre and right slot, each a text in
// its font or a bitmap.
struct KeyCaption {
  struct Slot {
    bool picture = false;
    AnsiString text;
    TPicture bitmap;
    TFont font;
    int32_t points = 0;  // the font size as read
  };
  std::array<Slot, 3> slots;
  int32_t spacing = -1;  // gap above the row; -1: half the row height
  int32_t height = 0;    // row height; 0: from the slots

  // A picture slot reads only its bitmap, so its font and points stay at their defaults. Style is
  // masked to its low four bits.
  void load(ImportReader& in) {
    for (Slot& s : slots) {
      s.picture = in.flag();
      if (s.picture) {
        in.bitmap(s.bitmap);
        continue;
      }
      s.text = AnsiString(in.shortString(kCaptionTextCapacity));
      s.font.SetName(AnsiString(in.shortString(kCaptionTextCapacity)));
      s.points = in.int32();
      s.font.SetSize(s.points);
      s.font.SetStyle(TFontStyles(in.int32() & 0x0F));
      s.font.SetColor(in.int32());
      s.font.SetCharset(in.byte());
    }
    spacing = in.int32();
    height = in.int32();
  }

  static int bitmapHeight(const TPicture& p) {
    int w = 0, h = 0;
    bmpSize(p.GraphicData(), &w, &h);
    return h;
  }
  static int bitmapWidth(const TPicture& p) {
    int w = 0, h = 0;
    bmpSize(p.GraphicData(), &w, &h);
    return w;
  }

  // An explicit height wins. Otherwise the tallest slot counts, points converting as |points| *
  // kPixelsPerInch / 72 rounded; at 96 pixels per inch, 12 points gives 16.
  int64_t getHeight() const {
    if (height != 0) return height;
    int64_t tallest = 0;
    for (const Slot& s : slots) {
      const int64_t h = s.picture ? bitmapHeight(s.bitmap)
                                  : std::llround(double(std::llabs(s.points)) * TFont::kPixelsPerInch / 72.0);
      tallest = std::max(tallest, h);
    }
    return tallest;
  }
  // Any negative spacing means half the height, rounded down: a height of 15 gives 7.
  int64_t getSpacing() const { return spacing >= 0 ? spacing : getHeight() / 2; }
};

struct Box {
  int64_t left, top, right, bottom;
};

class V1Import {
 public:
  V1Import(ImportTarget& target, ImportReader& in) : t_(target), kb_(target.keyboard()), in_(in) {}

  void readKeyboard() {
    kb_.SetsWidth(in_.int32());
    kb_.SetsHeight(in_.int32());
    // A field that is read and not used.
    in_.int32();
    auto* pc = t_.create<TqnKBPageControl>(&kb_);
    pc->SetParent(&kb_);
    pc->SetBounds(0, 0, kb_.Width(), kb_.Height());
    kb_.SetGlobalPageControl(pc);
    const int32_t pages = in_.int32();
    checkCount(pages, kMinPage, in_);
    for (int32_t i = 0; i < pages; ++i) {
      // Pages get their names from the file through setName, so they are made directly instead of
      // being numbered by create.
      auto* page = new TqnKBPage(&kb_);
      pc->AddPage(page);
      page->SetColor(colors::clBtnFace);
      page->SetVisible(false);
      readPage(*page);
    }
    // The first page is shown, also when it is the only one (adding it made
    // it active before it was hidden).
    if (TqnKBPage* first = pc->GetPage(0)) {
      pc->SetActivePage(first);
      first->SetVisible(true);
    }
  }

 private:
  void readPage(TqnKBPage& page) {
    in_.skip(1);
    t_.setName(page, in_.shortString(kPageNameCapacity));
    in_.skip(8);
    const int32_t gridWidth = in_.int32();
    const int32_t gridHeight = in_.int32();
    // The keyboard grid only shrinks, ending at the smallest width and height of any page.
    if (gridWidth < kb_.GridWidth()) kb_.SetGridWidth(gridWidth);
    if (gridHeight < kb_.GridHeight()) kb_.SetGridHeight(gridHeight);
    const int32_t keys = in_.int32();
    checkCount(keys, kMinKey, in_);
    for (int32_t i = 0; i < keys; ++i) {
      // Keys are owned by the keyboard but parented to their page.
      auto* key = t_.create<TqnKBKey>(&kb_);
      key->SetParent(&page);
      giveOldLook(*key);
      readKey(*key, gridWidth, gridHeight);
    }
  }

  // Both bevels get no border or inner edge and a 2-pixel outer edge, raised when released and
  // lowered when pressed. The face shifts by 2,2 when pressed.
  static void giveOldLook(TqnKBKey& key) {
    for (TqnKBBevel* bevel : {key.ReleasedBevel(), key.PressedBevel()}) {
      bevel->SetBorder(bvNone);
      bevel->SetInner(bvNone);
      bevel->SetOuterWidth(2);
    }
    key.ReleasedBevel()->SetOuter(bvRaised);
    key.PressedBevel()->SetOuter(bvLowered);
    key.SetPressedOffsetX(2);
    key.SetPressedOffsetY(2);
  }

  void readKey(TqnKBKey& key, int32_t gridWidth, int32_t gridHeight) {
    // Captions are held until the key's size is set, because their layout needs the key's height.
    const int32_t captionCount = in_.int32();
    checkCount(captionCount, kMinCaption, in_);
    std::vector<std::unique_ptr<KeyCaption>> captions;
    for (int32_t i = 0; i < captionCount; ++i) {
      captions.push_back(std::make_unique<KeyCaption>());
      captions.back()->load(in_);
    }
    readKeystrokes(key);
    // Type byte 2 makes a shift key; any other value makes a normal key.
    key.SetKeyType(in_.byte() == 2 ? ktShift : ktNormal);
    const uint8_t alignment = in_.byte();
    if (in_.flag()) in_.bitmap(*key.Background());
    key.SetTransparent(in_.flag());
    key.SetColor(Color(in_.int32()));
    const int64_t row = in_.int32(), column = in_.int32();
    const int64_t rows = in_.int32(), columns = in_.int32();
    // Grid cells become pixels with 64-bit products clamped to int. Row 2 and column 3 on a 10x12
    // grid give left 30 and top 24.
    key.SetpLeft(clampToInt(column * gridWidth));
    key.SetpTop(clampToInt(row * gridHeight));
    key.SetsWidth(clampToInt(columns * gridWidth));
    key.SetsHeight(clampToInt(rows * gridHeight));
    layOutCaptions(key, captions, alignment);
  }

  // Each record is a key with the modifiers held around it, or a modifier
  // that is pressed by one record and released by the next one naming it.
  void readKeystrokes(TqnKBKey& key) {
    const int32_t count = in_.int32();
    checkCount(count, kKeystrokeRecord, in_);
    InputRecords records;
    auto add = [&records](uint16_t vk, bool up) {
      InputRecord r;
      r.wVk = vk;
      r.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      records.push_back(r);
    };
    constexpr std::array<uint16_t, 3> modifiers = {VK_SHIFT, VK_CONTROL, VK_MENU};
    std::array<bool, 3> latched{};
    // latched tracks each modifier named as a record of its own: the first such record presses it
    // and the next one releases it. Any other key is wrapped in its held modifiers, so A with
    // shift held gives Shift down, A down, A up, Shift up.
    for (int32_t i = 0; i < count; ++i) {
      const uint16_t vk = in_.uint16();
      const std::array<bool, 3> held = {in_.flag(), in_.flag(), in_.flag()};
      in_.skip(1);
      const auto m = std::find(modifiers.begin(), modifiers.end(), vk);
      if (m != modifiers.end()) {
        bool& l = latched[size_t(m - modifiers.begin())];
        add(vk, l);
        l = !l;
        continue;
      }
      for (size_t j = 0; j < 3; ++j)
        if (held[j]) add(modifiers[j], false);
      add(vk, false);
      add(vk, true);
      for (size_t j = 0; j < 3; ++j)
        if (held[j]) add(modifiers[j], true);
    }
    // Modifiers still latched at the end are released, so the sequence leaves none pressed.
    for (size_t j = 0; j < 3; ++j)
      if (latched[j]) add(modifiers[j], true);
    key.Keystrokes()->Clear();
    key.Keystrokes()->SetInputs(std::move(records));
    key.Keystrokes()->ParseInputs(true);
  }

  void layOutCaptions(TqnKBKey& key, const std::vector<std::unique_ptr<KeyCaption>>& captions, uint8_t alignment) {
    // total is every row's height plus spacing. With a key height of 40 and total 20, alignment 1
    // gives y = 2 + (38-2-20+1)/2 = 10, and alignment 2 gives 38-20+1 = 19. Unknown alignments
    // start at 0.
    const int64_t top = 2, bottom = int64_t(key.Height()) - 2;
    int64_t total = 0;
    for (const auto& c : captions) total += c->getHeight() + c->getSpacing();
    int64_t y = 0;
    if (total > 0) {
      switch (alignment) {
        case 0: y = top; break;
        case 1: y = top + (bottom - top - total + 1) / 2; break;
        case 2: y = bottom - total + 1; break;
        default: y = 0;
      }
    }
    for (const auto& c : captions) {
      // Rows span from x 2 to width-4; createControls fills in the bottom.
      createControls(key, *c, Box{2, y, int64_t(key.Width()) - 4, 0});
      y += c->getHeight() + c->getSpacing();
    }
  }

  void createControls(TqnKBKey& key, const KeyCaption& caption, Box r) {
    // The row starts below its spacing and is as tall as getHeight.
    r.top += caption.getSpacing();
    r.bottom = r.top + caption.getHeight();
    for (size_t i = 0; i < caption.slots.size(); ++i) {
      const KeyCaption::Slot& slot = caption.slots[i];
      // An empty text slot makes no control.
      if (slot.picture)
        addImage(key, slot.bitmap, r, i);
      else if (!slot.text.empty())
        addLabel(key, slot, r, i);
    }
  }

  void addImage(TqnKBKey& key, const TPicture& bitmap, const Box& row, size_t slot) {
    int64_t w = KeyCaption::bitmapWidth(bitmap), h = KeyCaption::bitmapHeight(bitmap);
    // A bitmap with no usable size is skipped before any component is created.
    if (w <= 0 || h <= 0) return;
    auto* image = t_.create<TqnKBImage>(&key);
    key.Caption()->Add(image);
    Box r = row;
    // Widths are inclusive, so a bitmap is clipped to the row, and a wider one takes the row's
    // full width and height.
    if (w < row.right - row.left + 1)
      r.right = r.left + w;
    else
      w = row.right - row.left + 1;
    if (h < row.bottom - row.top + 1)
      r.bottom = r.top + h;
    else
      h = row.bottom - row.top + 1;
    const int64_t dy = (row.bottom - row.top - h) / 2;
    // Centred vertically; horizontally slot 0 sits left, slot 1 centred and slot 2 right.
    const int64_t dx = slot == 0 ? 0 : slot == 1 ? (row.right - row.left - w) / 2 : row.right - row.left - w;
    image->SetAutoSize(false);
    image->SetTransparent(true);
    image->Image()->Assign(bitmap);
    image->SetBounds(clampToInt(r.left + dx), clampToInt(r.top + dy), clampToInt(r.right - r.left),
                     clampToInt(r.bottom - r.top));
  }

  void addLabel(TqnKBKey& key, const KeyCaption::Slot& slot, const Box& row, size_t index) {
    auto* label = t_.create<TqnKBLabel>(&key);
    key.Caption()->Add(label);
    // Parented while it is laid out, so that it can measure its text.
    label->SetParent(key.Parent());
    label->Font()->Assign(slot.font);
    label->SetAutoSize(true);
    label->SetTransparent(true);
    label->SetText(slot.text);
    const int64_t width = label->Width(), height = label->Height();
    const int64_t left = index == 0   ? row.left
                         : index == 1 ? row.left + (row.right - row.left - width) / 2
                                      : row.right - width;
    // The label is sized by its text and bottom-aligned to the row.
    label->SetBounds(clampToInt(left), clampToInt(row.bottom - height), int(width), int(height));
    // The label is unparented again once its bounds are set.
    label->SetParent(nullptr);
  }

  ImportTarget& t_;
  TqnKBKeyboard& kb_;
  ImportReader& in_;
};

}  // namespace

const char* const kConfirmImportV1 =
    "This is a version 1.x keyboard file.\r\rSaving this file will make it a version 3.0 file\r"
    "which can NOT be opened by any version 1.x program.\r\rDo you want to continue?";

// The signature is checked before the prompt, so other files fail without asking. Declining throws
// "Close". Reading fills the target's own keyboard, and only commitTo replaces the loaded one, so
// a failed read leaves it unchanged.
void LoadKeyboardV1(TqnKBKeyboard& keyboard, std::string_view file, const ImportConfirm& confirm) {
  ImportReader in(file);
  if (in.byte() != kSignatureV1) invalidFileFormat();
  if (confirm && !confirm(kConfirmImportV1)) throw Exception("Close");
  ImportTarget target(keyboard);
  V1Import(target, in).readKeyboard();
  target.commitTo(keyboard);
}

}  // namespace clavo::model

// Version 2.x keyboard files: a header with the keyboard's size and key
// sound, then nested lists of tagged objects (pages, keys, labels, images,
// indicators, regions), every control ending in its geometry and its
// caption groups.
#include <utility>
#include <vector>

#include "ImportReader.h"
#include "ImportTarget.h"
#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/BandedRegion.h"

namespace clavo::model {

namespace {

// Object tags of an object list.
enum : int32_t { otPage = 1, otKey = 10, otLabel = 11, otImage = 12, otIndicator = 13, otRegion = 14 };
// Kinds of caption group.
enum : int32_t { ckKeyCaption = 2, ckOnCaption = 3, ckOffCaption = 4 };

// Smallest encodings, to check counts against the bytes that remain.
constexpr size_t kMinObject = 4;              // the tag
// The group's kind plus the count of an empty object list.
constexpr size_t kMinCaptionGroup = 4 + 4;    // kind and an empty object list
// type, key code, scan code, flags, time and extra info (20 bytes), plus 8 skipped bytes.
constexpr size_t kInputRecordBytes = 28;

// Page names and the page references in keys pass through this same conversion, so a reference
// still matches its page.
std::string underscored(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

void checkCount(int32_t count, size_t minEach, const ImportReader& in) {
  if (count > 0 && size_t(count) > in.remaining() / minEach) throw EReadError("Stream read error");
}

class V2Import {
 public:
  V2Import(ImportTarget& target, ImportReader& in) : t_(target), kb_(target.keyboard()), in_(in) {}

  // The header size sets the keyboard's width and height directly, and the page control covers it.
  void readKeyboard() {
    const int32_t width = in_.int32();
    const int32_t height = in_.int32();
    kb_.SetWidth(width);
    kb_.SetHeight(height);
    in_.int32();
    if (in_.flag()) in_.sound(*kb_.KeySound());
    pc_ = t_.create<TqnKBPageControl>(&kb_);
    pc_->SetParent(&kb_);
    pc_->SetBounds(0, 0, width, height);
    kb_.SetGlobalPageControl(pc_);
    readObjects(kb_);
    // The first page read becomes the default page and is activated once all objects exist.
    if (TqnKBPage* page = pc_->DefaultPage()) page->Activate();
    // A key destroyed meanwhile, for instance dropped from a caption group, leaves a null WeakRef
    // and is skipped. A name that finds no page selects nothing.
    for (auto& [name, key] : pending_) {
      if (!key) continue;
      if (auto* page = dynamic_cast<TqnKBPage*>(kb_.FindControl(name))) key->SetSelectPage(page);
    }
  }

 private:
  bool ownedByKeyboard(const TComponent& c) const { return &c == &kb_ || c.Owner() == &kb_; }

  void readObjects(TqnKBSurface& surface) {
    // Guards the recursion readObjects -> readPage -> readObjects, including the temporary caption
    // pages that readControl reads.
    ImportNesting nested(depth_);
    // Objects on the keyboard or its pages are owned by the keyboard. Objects on a temporary
    // caption page, which a control owns, belong to that page so that moveCaptionControls finds
    // them.
    TComponent* owner = ownedByKeyboard(surface) ? static_cast<TComponent*>(&kb_) : &surface;
    const int32_t count = in_.int32();
    checkCount(count, kMinObject, in_);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t tag = in_.int32();
      switch (tag) {
        case otPage: {
          // A page belongs to the keyboard's page control; one inside a
          // caption group would belong to nothing.
          if (owner != &kb_) invalidObjectIdentifier();
          auto* page = new TqnKBPage(&kb_);
          pc_->AddPage(page);
          if (!pc_->DefaultPage()) pc_->SetDefaultPage(page);
          readPage(*page);
          convertRegions(*page);
          break;
        }
        case otKey: readKey(*place<TqnKBKey>(owner, surface)); break;
        case otLabel: readLabel(*place<TqnKBLabel>(owner, surface)); break;
        case otImage: readImage(*place<TqnKBImage>(owner, surface)); break;
        case otIndicator: readIndicator(*place<TqnKBIndicator>(owner, surface)); break;
        case otRegion: readControl(*place<TqnKBRegion>(owner, surface)); break;
        // Any other tag ends the import with an error.
        default: invalidObjectIdentifier();
      }
    }
  }

  template <class T>
  T* place(TComponent* owner, TqnKBSurface& surface) {
    T* control = t_.create<T>(owner);
    control->SetParent(&surface);
    return control;
  }

  void readPage(TqnKBPage& page) {
    // Only pages owned by the keyboard carry a header. A temporary caption page goes straight to
    // its objects.
    if (ownedByKeyboard(page)) {
      page.SetColor(Color(in_.int32()));
      t_.setName(page, underscored(in_.countedString()));
      const int32_t gridWidth = in_.int32();
      if (gridWidth < kb_.GridWidth()) kb_.SetGridWidth(gridWidth);
      const int32_t gridHeight = in_.int32();
      if (gridHeight < kb_.GridHeight()) kb_.SetGridHeight(gridHeight);
    }
    readObjects(page);
  }

  // A 2.x region marks what stays visible of its page; the current model's
  // regions are holes, so the page's regions become the rest of the page.
  void convertRegions(TqnKBPage& page) {
    Region visible;
    bool any = false;
    // The children are copied because destroying regions changes the page's list. For a 100x50
    // page with one region at 0,0,50,50, one hole at 50,0 sized 50x50 results.
    const std::vector<TControl*> children = page.controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* region = dynamic_cast<TqnKBRegion*>(*it);
      if (!region) continue;
      visible = visible.united(Region(region->BoundsRect()));
      t_.destroy(region);
      any = true;
    }
    if (!any) return;
    const Region holes = Region(Rect{0, 0, page.Width(), page.Height()}).subtracted(visible);
    for (const Rect& r : holes.rects()) {
      auto* region = place<TqnKBRegion>(&kb_, page);
      region->SetBounds(r.Left, r.Top, r.width(), r.height());
      region->SendToBack();
    }
  }

  void readKey(TqnKBKey& key) {
    if (in_.flag()) in_.bitmap(*key.Background());
    key.SetCloseKeyboard(in_.flag());
    // The flag closes through the keyboard's page control, or not at all.
    key.SetClosePage(in_.flag() ? pc_ : nullptr);
    key.SetColor(Color(in_.int32()));
    const int32_t n = in_.int32();
    checkCount(n, kInputRecordBytes, in_);
    InputRecords records;
    // Reserving is bounded, since checkCount has capped n by the bytes left.
    if (n > 0) records.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      InputRecord r;
      r.type = uint32_t(in_.int32());
      r.wVk = in_.uint16();
      r.wScan = in_.uint16();
      r.dwFlags = uint32_t(in_.int32());
      r.time = uint32_t(in_.int32());
      r.dwExtraInfo = uint32_t(in_.int32());
      in_.skip(8);
      records.push_back(r);
    }
    // The records only describe the tree; what is sent is compiled from it.
    key.Keystrokes()->SetInputs(std::move(records));
    key.Keystrokes()->ParseInputs(false);
    // Here type byte 1 means shift, unlike the value 2 in 1.x files.
    key.SetKeyType(in_.byte() == 1 ? ktShift : ktNormal);
    key.SetMoveKeyboard(in_.flag());
    std::string page = in_.countedString();
    if (!page.empty()) pending_.emplace_back(underscored(std::move(page)), WeakRef<TqnKBKey>(&key));
    key.SetTransparent(in_.flag());
    key.SetRepeating(in_.flag());
    readControl(key);
  }

  void readLabel(TqnKBLabel& label) {
    label.SetAutoSize(in_.flag());
    label.SetColor(Color(in_.int32()));
    TFont& font = *label.Font();
    // Only the low byte is kept as the charset.
    font.SetCharset(in_.int32() & 0xFF);
    font.SetColor(in_.int32());
    font.SetHeight(in_.int32());
    font.SetName(AnsiString(in_.countedString()));
    const uint8_t pitch = in_.byte();
    // A pitch byte outside the known pitches falls back to the default.
    font.SetPitch(pitch <= fpFixed ? TFontPitch(pitch) : fpDefault);
    font.SetStyle(TFontStyles(in_.int32() & 0x0F));
    std::string text;
    // Each '|' becomes a line break, so A|B gives A, CRLF and B.
    for (char c : in_.countedString()) {
      if (c == '|')
        text += "\r\n";
      else
        text += c;
    }
    label.SetText(AnsiString(std::move(text)));
    label.SetTransparent(in_.flag());
    readControl(label);
  }

  void readImage(TqnKBImage& image) {
    image.SetAutoSize(in_.flag());
    if (in_.flag()) in_.bitmap(*image.Image());
    image.SetTransparent(in_.flag());
    readControl(image);
  }

  void readIndicator(TqnKBIndicator& indicator) {
    indicator.SetColor(Color(in_.int32()));
    const int32_t n = in_.int32();
    TqnKBIndState* state = kb_.FindIndStateByNo(n);
    if (!state) {
      state = new TqnKBIndState();
      state->SetIndNo(n);
      state->SetName(AnsiString("IndicatorState" + std::to_string(n)));
      kb_.IndStates()->Add(state);
    }
    indicator.SetIndState(state);
    indicator.SetTransparent(in_.flag());
    readControl(indicator);
  }

  void readControl(TqnKBControl& control) {
    control.SetpLeft(in_.int32());
    control.SetpTop(in_.int32());
    control.SetsWidth(in_.int32());
    control.SetsHeight(in_.int32());
    const int32_t groups = in_.int32();
    checkCount(groups, kMinCaptionGroup, in_);
    // Without caption groups, no temporary page is made.
    if (groups <= 0) return;
    auto* key = dynamic_cast<TqnKBKey*>(&control);
    auto* indicator = dynamic_cast<TqnKBIndicator*>(&control);
    // The groups are read onto a page of their own, from which the caption
    // controls move to their list.
    struct TemporaryPage {
      ImportTarget& t;
      TqnKBPage* page;
      // The destructor frees the temporary page and anything left on it, also when a read throws.
      ~TemporaryPage() { t.destroy(page); }
    } temp{t_, new TqnKBPage(&control)};
    temp.page->SetParent(&kb_);
    for (int32_t g = 0; g < groups; ++g) {
      while (temp.page->ComponentCount() > 0) t_.destroy(temp.page->Components(0));
      const int32_t kind = in_.int32();
      TqnKBCaptionList* list = nullptr;
      // The kind must fit the control: key captions need a key, and on/off captions need an
      // indicator. Otherwise the import throws before list is used.
      if (kind == ckKeyCaption && key)
        list = key->Caption();
      else if (kind == ckOnCaption && indicator)
        list = indicator->OnCaption();
      else if (kind == ckOffCaption && indicator)
        list = indicator->OffCaption();
      else
        invalidObjectIdentifier();
      readPage(*temp.page);
      moveCaptionControls(control, *temp.page, *list);
    }
  }

  // Static controls read into a caption group become captions of the
  // control; keys and regions there are dropped.
  void moveCaptionControls(TqnKBControl& control, TqnKBPage& temp, TqnKBCaptionList& list) {
    // Non-static controls, with everything they own, are destroyed and their names freed.
    while (temp.ComponentCount() > 0) {
      TComponent* c = temp.Components(0);
      auto* caption = dynamic_cast<TqnKBStaticControl*>(c);
      if (!caption) {
        t_.destroy(c);
        continue;
      }
      // Ownership moves from the temporary page to the control, and the caption is unparented
      // before it joins the list.
      temp.RemoveComponent(caption);
      control.InsertComponent(caption);
      caption->SetParent(nullptr);
      list.Add(caption);
    }
  }

  ImportTarget& t_;
  TqnKBKeyboard& kb_;
  ImportReader& in_;
  TqnKBPageControl* pc_ = nullptr;
  // Current nesting depth, shared by every readObjects call through ImportNesting.
  int depth_ = 0;
  // Page selections wait until every page has its name.
  std::vector<std::pair<std::string, WeakRef<TqnKBKey>>> pending_;
};

}  // namespace

const char* const kConfirmImportV2 =
    "This is a version 2.x keyboard file.\r\rSaving this file will make it a version 3.0 file\r"
    "which can NOT be opened by any version 2.x program.\r\rDo you want to continue?";

// The prompt comes first, since the 2.x signature has already been matched. The bytes after it
// must begin with a zero int32.
void LoadKeyboardV2(TqnKBKeyboard& keyboard, std::string_view afterSignature, const ImportConfirm& confirm) {
  if (confirm && !confirm(kConfirmImportV2)) throw Exception("Close");
  ImportReader in(afterSignature);
  if (in.int32() != 0) invalidFileFormat();
  ImportTarget target(keyboard);
  V2Import(target, in).readKeyboard();
  target.commitTo(keyboard);
}

}  // namespace clavo::model

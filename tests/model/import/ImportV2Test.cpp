// Version 2.x keyboard files: small generated files read field by field
// into the objects they must give, the file's errors, and what a failed
// import leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ImportChecks.h"
#include "LegacyFiles.h"
#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Region.h"

namespace clavo::model {
namespace {

using namespace legacy;
using namespace testing;

class ImportV2Test : public ImportTest {
 protected:
  // The base SetUp runs first, so the classes are registered and the host has its measurer before
  // kb_ is given the host.
  void SetUp() override {
    ImportTest::SetUp();
    kb_.SetServices(&host_);
  }
  // Reads through the runtime path, which takes no confirm callback, into kb_.
  void load(const V2File& file) { ReadKeyboardFileRuntime(kb_, "old.kb2", Write(file)); }

  TqnKBKeyboard kb_{nullptr};
};

V2Page page(std::string name, std::vector<V2Object> objects = {}) {
  V2Page p;
  p.name = std::move(name);
  p.objects = std::move(objects);
  return p;
}

// A control's box and its caption groups. Each group pairs a group number with the objects it
// holds.
V2Control at(int32_t left, int32_t top, int32_t width, int32_t height, std::vector<V2CaptionGroup> groups = {}) {
  return V2Control{left, top, width, height, std::move(groups)};
}

// A label at 1, 2, sized 30 by 14. Tests check these numbers, for example a caption label's left
// of 1 and a width of 30 when AutoSize is off.
V2Label label(std::string text) {
  V2Label l;
  l.text = std::move(text);
  l.control = at(1, 2, 30, 14);
  return l;
}

// A page holding a label inside `levels` indicators, each the on caption of
// the next.
V2File nestedCaptions(int levels) {
  // Starts from a label and wraps it `levels` times. The label ends up that many indicators deep,
  // in the innermost group 3.
  V2Object nested = label("deep");
  for (int i = 0; i < levels; ++i) {
    V2Indicator holder;
    // Group 3 is the on caption and 4 the off caption; group 2 is a key's caption, as the cases
    // below use them. The errors test shows that each group number is valid only on its own kind
    // of control.
    holder.control.groups = {{3, {nested}}};
    nested = std::move(holder);
  }
  // A 200 by 100 file with one page P holding the outermost indicator.
  return V2File{0, 200, 100, 0, {}, {page("P", {nested})}};
}

// The keyboard and its page are the first two levels of object lists.
constexpr int kDeepestCaptions = 250 - 2;

// Each case writes a small 2.x file and reads it into a fresh keyboard through the runtime path.
// Its check then reads the objects back field by field.
TEST_F(ImportV2Test, FilesBecomeObjectsFieldByField) {
  const std::string bitmap = BitmapFile(6, 4);
  struct Case {
    const char* what;
    V2File file;
    std::function<void(TqnKBKeyboard&)> check;
  };
  V2Key key;
  key.background = bitmap;
  key.color = 0x00112233;
  // Shift down, A down, A up, shift up. The reader builds the tree 16{65} from these records and
  // compiles it back into the same four records.
  key.records = {InputRecord{1, 0x10, 0, 0, 0, 0, {}}, InputRecord{1, 'A', 0, 0, 0, 0, {}},
                 InputRecord{1, 'A', 0, 2, 0, 0, {}}, InputRecord{1, 0x10, 0, 2, 0, 0, {}}};
  // Key type 1 in a 2.x file is a shift key, unlike 1.x, where 1 is a normal key.
  key.keyType = 1;
  key.transparent = true;
  key.repeating = false;
  // The selection names the page with its space, yet finds it under its underscored name,
  // Main_page.
  key.selectPage = "Main page";
  key.control = at(5, 6, 30, 20);

  V2Label styled = label("Two|Lines");
  styled.autoSize = false;
  styled.color = 0x00445566;
  // Only the low byte of the charset is kept: 0x1EE gives 0xEE.
  styled.charset = 0x1EE;
  styled.fontColor = 0x000000FF;
  styled.fontHeight = -13;
  styled.fontName = "Courier";
  // Pitch 2 gives a fixed pitch.
  styled.pitch = 2;
  // Style 6 gives italic and underline, so bit 1 is italic and bit 2 underline.
  styled.style = 6;
  styled.transparent = false;

  V2Image image;
  image.autoSize = true;
  image.picture = bitmap;
  image.transparent = true;
  image.control = at(50, 10, 6, 4);

  V2Indicator caps;
  // State -1 is used by no other indicator, so it gets its own state, named IndicatorState-1.
  caps.state = -1;
  caps.control = at(0, 0, 20, 10, {{3, {label("On")}}, {4, {label("Off")}}});
  V2Indicator first, second;
  // Two indicators of state 0 end up sharing one state object.
  first.state = second.state = 0;

  V2Key closing;
  closing.closeKeyboard = true;
  // With both close flags set, only close page survives, and it points at the page control.
  closing.closePage = true;
  V2Key moving;
  moving.moveKeyboard = true;
  // The selection names a page that does not exist, so the key selects nothing.
  moving.selectPage = "Nowhere";
  V2Key captioned;
  V2Key dropped;  // keys and regions in a caption group are not captions
  // Group 2 holds a label, a key and a region. Only the label stays as a caption.
  captioned.control = at(0, 0, 40, 40, {{2, {label("Cap"), dropped, V2Region{}}}});

  V2Key extended;  // a right arrow whose release lost its extended flag
  // The records' type, time and extra values are not kept. CompiledStrokes checks that the
  // compiled records carry the keyboard type with time 0 and extra 0, and the release takes the
  // extended flag from its press.
  extended.records = {InputRecord{0, 0x27, 77, 1, 1234, 0xFEED, {}}, InputRecord{0, 0x27, 77, 2, 5, 6, {}}};

  const Case cases[] = {
      {"an empty file gives one page control and no page",
       V2File{},
       [](TqnKBKeyboard& kb) {
         ASSERT_NE(kb.GlobalPageControl(), nullptr);
         EXPECT_EQ(kb.GlobalPageControl()->Name(), "PageControl1");
         EXPECT_EQ(kb.PageCount(), 0);
         // An empty file gives the header's 200 by 100 and a page control just as wide.
         EXPECT_EQ(kb.Width(), 200);
         EXPECT_EQ(kb.Height(), 100);
         EXPECT_EQ(kb.GlobalPageControl()->Width(), 200);
         EXPECT_FALSE(kb.KeySound()->HasData());
       }},
      {"the sound block becomes the key sound",
       V2File{0, 200, 100, 0, WaveFile(8), {}},
       [](TqnKBKeyboard& kb) { EXPECT_EQ(kb.KeySound()->Data(), WaveFile(8)); }},
      {"pages: spaces become underscores, the smallest grid below 10 wins, the first page shows",
       V2File{0, 200, 100, 0, {}, {[] { V2Page p = page("Main page"); p.color = 0x0000FF; p.gridWidth = 8; p.gridHeight = 12; return p; }(),
                                   page("Second")}},
       [](TqnKBKeyboard& kb) {
         auto* main = Find<TqnKBPage>(kb, "Main_page");
         ASSERT_TRUE(main);
         EXPECT_EQ(main->GetColor(), Color(0x0000FF));
         EXPECT_EQ(kb.GridWidth(), 8);
         // The page grid is 8 by 12. The 8 is below 10 and is kept, while the 12 is not, so the
         // height falls to 10.
         EXPECT_EQ(kb.GridHeight(), 10);
         EXPECT_EQ(kb.PageCount(), 2);
         // The first page becomes the page control's default page and is the one shown.
         EXPECT_EQ(kb.GlobalPageControl()->DefaultPage(), main);
         EXPECT_EQ(kb.GetActivePageName(), "Main_page");
       }},
      {"a key's fields, its tree compiled from the records and its page selection",
       V2File{0, 200, 100, 0, {}, {page("Main page", {key})}},
       [&](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         EXPECT_EQ(k->Parent(), Find<TqnKBPage>(kb, "Main_page"));
         // The key is owned by the keyboard but parented by its page.
         EXPECT_EQ(k->Owner(), &kb);
         EXPECT_EQ(k->Background()->GraphicClass(), "TBitmap");
         EXPECT_EQ(k->Background()->GraphicData(), bitmap);
         EXPECT_EQ(k->GetColor(), Color(0x00112233));
         EXPECT_EQ(TreeText(k->Keystrokes()->Head()), "16{65}");
         EXPECT_EQ(CompiledStrokes(*k), (Strokes{{16, 0}, {65, 0}, {65, 2}, {16, 2}}));
         EXPECT_EQ(k->KeyType(), ktShift);
         EXPECT_TRUE(k->Transparent());
         EXPECT_EQ(k->SelectPage(), Find<TqnKBPage>(kb, "Main_page"));
         EXPECT_EQ(k->pLeft(), 5);
         EXPECT_EQ(k->pTop(), 6);
         EXPECT_EQ(k->sWidth(), 30);
         EXPECT_EQ(k->sHeight(), 20);
       }},
      {"actions: close page wins over close keyboard; an unknown page selects nothing",
       V2File{0, 200, 100, 0, {}, {page("P", {closing, moving})}},
       [](TqnKBKeyboard& kb) {
         auto* k1 = Find<TqnKBKey>(kb, "Key1");
         auto* k2 = Find<TqnKBKey>(kb, "Key2");
         ASSERT_TRUE(k1 && k2);
         EXPECT_FALSE(k1->CloseKeyboard());
         EXPECT_EQ(k1->ClosePage(), kb.GlobalPageControl());
         EXPECT_TRUE(k2->MoveKeyboard());
         EXPECT_EQ(k2->SelectPage(), nullptr);
       }},
      {"records from the file are never sent as they are",
       V2File{0, 200, 100, 0, {}, {page("P", {extended})}},
       [](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         EXPECT_EQ(TreeText(k->Keystrokes()->Head()), "39*");
         EXPECT_EQ(CompiledStrokes(*k), (Strokes{{39, 1}, {39, 3}}));
       }},
      {"a label's font, style bits 6 and a bar as line break",
       V2File{0, 200, 100, 0, {}, {page("P", {styled})}},
       [](TqnKBKeyboard& kb) {
         auto* l = Find<TqnKBLabel>(kb, "Label1");
         ASSERT_TRUE(l);
         EXPECT_FALSE(l->AutoSize());
         EXPECT_EQ(l->GetColor(), Color(0x00445566));
         EXPECT_EQ(l->Font()->Charset(), 0xEE);
         EXPECT_EQ(l->Font()->Color(), 0xFF);
         EXPECT_EQ(l->Font()->Height(), -13);
         EXPECT_EQ(l->Font()->Name(), "Courier"_ansi);
         EXPECT_EQ(l->Font()->Pitch(), fpFixed);
         EXPECT_EQ(l->Font()->Style(), TFontStyles((1 << fsItalic) | (1 << fsUnderline)));
         ASSERT_EQ(l->Lines()->Count(), 2);
         EXPECT_EQ(l->Lines()->Strings(0), "Two"_ansi);
         EXPECT_EQ(l->Lines()->Strings(1), "Lines"_ansi);
         EXPECT_FALSE(l->Transparent());
         // With AutoSize off, the width stays at the file's 30.
         EXPECT_EQ(l->sWidth(), 30);
       }},
      {"an image's picture",
       V2File{0, 200, 100, 0, {}, {page("P", {image})}},
       [&](TqnKBKeyboard& kb) {
         auto* i = Find<TqnKBImage>(kb, "Image1");
         ASSERT_TRUE(i);
         EXPECT_TRUE(i->AutoSize());
         EXPECT_EQ(i->Image()->GraphicData(), bitmap);
         EXPECT_TRUE(i->Transparent());
         // The image keeps the file's left of 50.
         EXPECT_EQ(i->pLeft(), 50);
       }},
      {"indicators share the state of their number; on and off caption groups",
       V2File{0, 200, 100, 0, {}, {page("P", {first, second, caps})}},
       [](TqnKBKeyboard& kb) {
         auto* i1 = Find<TqnKBIndicator>(kb, "Indicator1");
         auto* i2 = Find<TqnKBIndicator>(kb, "Indicator2");
         auto* i3 = Find<TqnKBIndicator>(kb, "Indicator3");
         ASSERT_TRUE(i1 && i2 && i3);
         // There are three indicators but only two states: one for number 0 and one for number -1.
         ASSERT_EQ(kb.IndStates()->Count(), 2);
         EXPECT_EQ(i1->IndState(), i2->IndState());
         EXPECT_EQ(i1->IndState()->Name(), "IndicatorState0"_ansi);
         EXPECT_EQ(i3->IndState()->Name(), "IndicatorState-1"_ansi);
         EXPECT_EQ(i3->IndState()->IndNo(), -1);
         ASSERT_EQ(i3->OnCaption()->Count(), 1);
         ASSERT_EQ(i3->OffCaption()->Count(), 1);
         auto* on = dynamic_cast<TqnKBLabel*>(i3->OnCaption()->Items(0));
         ASSERT_TRUE(on);
         EXPECT_EQ(on->GetText(), "On"_ansi);
         // Caption controls are owned by their indicator and have no parent.
         EXPECT_EQ(on->Owner(), i3);
         EXPECT_EQ(on->Parent(), nullptr);
         EXPECT_EQ(dynamic_cast<TqnKBLabel*>(i3->OffCaption()->Items(0))->GetText(), "Off"_ansi);
       }},
      {"a key's caption group keeps its static controls only",
       V2File{0, 200, 100, 0, {}, {page("P", {captioned, V2Key{}})}},
       [](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         ASSERT_EQ(k->Caption()->Count(), 1);
         EXPECT_EQ(k->Caption()->Items(0)->Name(), "Label1");
         EXPECT_EQ(k->Caption()->Items(0)->pLeft(), 1);
         // The dropped key and region leave no component on the key and none on the keyboard.
         EXPECT_EQ(k->ComponentCount(), 1);
         EXPECT_EQ(kb.FindComponentDeep("Region1"), nullptr);
         // The dropped key's name is free again for the next key.
         auto* next = Find<TqnKBKey>(kb, "Key2");
         ASSERT_TRUE(next);
         EXPECT_EQ(next->Parent(), Find<TqnKBPage>(kb, "P"));
         // The next key takes the name Key2, and no Key3 exists.
         EXPECT_EQ(kb.FindComponentDeep("Key3"), nullptr);
       }},
      {"a region covering the left half becomes a hole over the right half",
       V2File{0, 200, 100, 0, {}, {page("P", {V2Region{at(0, 0, 100, 100)}})}},
       [](TqnKBKeyboard& kb) {
         auto* r = Find<TqnKBRegion>(kb, "Region1");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->Parent(), Find<TqnKBPage>(kb, "P"));
         // The region covers x from 0 to 100 on a 200-wide page. The single hole covers the rest:
         // left 100, width 100.
         EXPECT_EQ(r->Left(), 100);
         EXPECT_EQ(r->Top(), 0);
         EXPECT_EQ(r->Width(), 100);
         EXPECT_EQ(r->Height(), 100);
         EXPECT_EQ(kb.FindComponentDeep("Region2"), nullptr);
       }},
      {"regions covering the whole page leave no hole; a region in the middle leaves four",
       V2File{0, 200, 100, 0, {}, {page("Full", {V2Region{at(0, 0, 120, 100)}, V2Region{at(100, 0, 100, 100)}}),
                                   page("Middle", {V2Region{at(50, 25, 100, 50)}})}},
       [](TqnKBKeyboard& kb) {
         auto* full = Find<TqnKBPage>(kb, "Full");
         auto* middle = Find<TqnKBPage>(kb, "Middle");
         ASSERT_TRUE(full && middle);
         int onFull = 0, onMiddle = 0;
         for (TControl* c : full->controls()) onFull += dynamic_cast<TqnKBRegion*>(c) != nullptr;
         // The first page's two regions overlap from 100 to 120, and together they cover 0 to 200.
         for (TControl* c : middle->controls()) onMiddle += dynamic_cast<TqnKBRegion*>(c) != nullptr;
         EXPECT_EQ(onFull, 0);
         EXPECT_EQ(onMiddle, 4);  // the band above, left and right of it, the band below
       }},
      {"a region whose right and bottom edges lie past int's range leaves the page's left and top bands",
       V2File{0, 200, 100, 0, {}, {page("P", {V2Region{at(150, 60, 0x7FFFFFF0, 0x7FFFFFF0)}})}},
       [](TqnKBKeyboard& kb) {
         auto* page = Find<TqnKBPage>(kb, "P");
         ASSERT_TRUE(page);
         std::vector<Rect> holes;
         for (TControl* c : page->controls())
           if (dynamic_cast<TqnKBRegion*>(c)) holes.push_back(c->BoundsRect());
         // Because the region's right and bottom edges lie past int's range, no band is made to
         // the right of it or below it. Only the band above it and the band to its left remain.
         ASSERT_EQ(holes.size(), 2u);
         std::sort(holes.begin(), holes.end(), [](const Rect& a, const Rect& b) { return a.Top < b.Top; });
         // The band above spans the full width 0 to 200 and y 0 to 60. The band to the left spans
         // x 0 to 150 and y 60 to 100.
         EXPECT_EQ(holes[0], (Rect{0, 0, 200, 60}));
         EXPECT_EQ(holes[1], (Rect{0, 60, 150, 100}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh keyboard per case, so each case's names and index states start empty.
    TqnKBKeyboard kb(nullptr);
    kb.SetServices(&host_);
    ReadKeyboardFileRuntime(kb, "old.kb2", Write(c.file));
    c.check(kb);
  }
}

// Each bad file is read into a keyboard that already holds a label. The read must raise its
// message and leave the keyboard's binary save unchanged.
TEST_F(ImportV2Test, BadFilesFailAndLeaveTheKeyboardAsItWas) {
  V2Key wrongGroup;
  // Group 3, an on caption, placed on a key.
  wrongGroup.control.groups = {{3, {}}};
  V2Indicator keyGroup;
  // Group 2, a key caption, placed on an indicator.
  keyGroup.control.groups = {{2, {}}};
  V2Key pageInGroup;
  pageInGroup.control.groups = {{2, {page("Inner")}}};
  std::string cut = Write(V2File{0, 200, 100, 0, {}, {page("P", {label("x")})}});
  // Dropping the last 3 bytes cuts the label short.
  cut.resize(cut.size() - 3);
  std::string hugeCount = Write(V2File{});
  // The last four bytes are overwritten so that the count asks for more entries than the file
  // holds.
  hugeCount.replace(hugeCount.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));

  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // The name cases show that spaces become underscores before the check and that names match
  // regardless of case: "A b" becomes "A_b" and clashes with "a_B". The last case nests one level
  // past the deepest the import takes.
  const Case cases[] = {
      {"a non-zero flag after the signature", Write(V2File{1, 200, 100, 0, {}, {}}), "Invalid file format"},
      {"an unknown object tag", Write(V2File{0, 200, 100, 0, {}, {page("P", {V2Unknown{99}})}}),
       "Invalid object identifier"},
      {"an on-caption group on a key", Write(V2File{0, 200, 100, 0, {}, {page("P", {wrongGroup})}}),
       "Invalid object identifier"},
      {"a key-caption group on an indicator", Write(V2File{0, 200, 100, 0, {}, {page("P", {keyGroup})}}),
       "Invalid object identifier"},
      {"a page inside a caption group", Write(V2File{0, 200, 100, 0, {}, {page("P", {pageInGroup})}}),
       "Invalid object identifier"},
      {"a page name that is no component name", Write(V2File{0, 200, 100, 0, {}, {page("1st")}}),
       "'1st' is not a valid component name"},
      {"two pages of one name", Write(V2File{0, 200, 100, 0, {}, {page("A b"), page("a_B")}}),
       "A component named a_B already exists"},
      {"a file cut short", cut, "Stream read error"},
      {"a count beyond the file", hugeCount, "Stream read error"},
      {"captions nested too deep", Write(nestedCaptions(kDeepestCaptions + 1)), "Invalid file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFailureKeepsKeyboard("old.kb2", c.bytes, c.error);
  }
}

// Each file carries a value outside the geometry rule. It must still load without error, with the
// value held inside the rule.
TEST_F(ImportV2Test, GeometryBeyondTheRuleIsHeldInsideIt) {
  V2Key bigKey, narrowKey;
  // Left 268435400 plus width 100 passes the limit of 268435455. The left edge moves back to
  // 268435455 - 100, so the right edge rests on the limit.
  bigKey.control = at(268435400, 6, 100, 20);
  // A width of -30 is held at 0.
  narrowKey.control = at(5, 6, -30, 20);
  V2Page noGrid = page("P");
  // A grid step of 0 stays 0, which means no grid.
  noGrid.gridWidth = 0;
  struct Case {
    const char* what;
    V2File file;
    std::function<int(const TqnKBKeyboard&)> value;
    int held;
  };
  auto key = [](const TqnKBKeyboard& kb) { return dynamic_cast<const TqnKBKey*>(kb.FindComponentDeep("Key1")); };
  const Case cases[] = {
      {"a key whose right edge lies too far out", V2File{0, 200, 100, 0, {}, {page("P", {bigKey})}},
       [&](const TqnKBKeyboard& kb) { return key(kb)->pLeft(); }, 268435455 - 100},
      {"a key of negative width", V2File{0, 200, 100, 0, {}, {page("P", {narrowKey})}},
       [&](const TqnKBKeyboard& kb) { return key(kb)->sWidth(); }, 0},
      {"a page grid of 0", V2File{0, 200, 100, 0, {}, {noGrid}},
       [](const TqnKBKeyboard& kb) { return kb.GridWidth(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqnKBKeyboard kb(nullptr);
    kb.SetServices(&host_);
    ASSERT_NO_THROW(ReadKeyboardFileRuntime(kb, "old.kb2", Write(c.file)));
    EXPECT_EQ(c.value(kb), c.held);
  }
}

TEST_F(ImportV2Test, ReplacesTheContentButKeepsTheKeyboardsOwnStates) {
  kb_.SetName("Mine");
  auto* old = new TqnKBLabel(&kb_);
  old->SetName("Old");
  old->SetParent(&kb_);
  // The keyboard already holds a state numbered 0, named Caps.
  auto* caps = new TqnKBIndState();
  caps->SetIndNo(0);
  caps->SetName("Caps"_ansi);
  kb_.IndStates()->Add(caps);
  V2Indicator indicator;
  load(V2File{0, 200, 100, 0, {}, {page("P", {indicator})}});
  // The import replaces the content but keeps the keyboard's own name.
  EXPECT_EQ(kb_.Name(), "Mine");
  // The label that was there before the import is gone.
  EXPECT_EQ(kb_.FindComponentDeep("Old"), nullptr);
  ASSERT_EQ(kb_.IndStates()->Count(), 1);
  auto* i = Find<TqnKBIndicator>(kb_, "Indicator1");
  ASSERT_TRUE(i);
  // The loaded indicator joins Caps rather than adding a new state, so the count stays 1.
  EXPECT_EQ(i->IndState()->Name(), "Caps"_ansi);
  EXPECT_EQ(i->IndState(), kb_.IndStates()->Items(0));
}

TEST_F(ImportV2Test, TheDesignerAsksFirstAndNoCancelsSilently) {
  std::vector<std::string> asked;
  bool answer = false;
  const ImportConfirm confirm = [&](std::string_view message) {
    asked.emplace_back(message);
    return answer;
  };
  kb_.SetName("Before");
  const std::string good = Write(V2File{0, 200, 100, 0, {}, {page("P")}});
  // The first question is answered no: the read raises "Close" and loads nothing.
  EXPECT_EQ(ErrorOf([&] { ReadKeyboardFileDesigner(kb_, "old.kb2", good, nullptr, confirm); }), "Close");
  EXPECT_EQ(kb_.PageCount(), 0);
  // A bad flag is found only after the question.
  answer = true;
  // This file raises its error even though the question, the second one, was answered yes.
  EXPECT_EQ(ErrorOf([&] { ReadKeyboardFileDesigner(kb_, "old.kb2", Write(V2File{7, 200, 100, 0, {}, {}}), nullptr, confirm); }),
            "Invalid file format");
  // The third question is answered yes, and the page loads.
  ReadKeyboardFileDesigner(kb_, "old.kb2", good, nullptr, confirm);
  EXPECT_EQ(kb_.PageCount(), 1);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0],
            "This is a version 2.x keyboard file.\r\rSaving this file will make it a version 3.0 file\rwhich can "
            "NOT be opened by any version 2.x program.\r\rDo you want to continue?");
}

// The deepest nesting an import takes gives a keyboard that still saves and
// loads again in both forms.
TEST_F(ImportV2Test, TheDeepestNestingAllowedStillSavesAndLoads) {
  // Imports nesting at exactly the deepest level allowed, 248 indicators inside the keyboard and
  // its page.
  load(nestedCaptions(kDeepestCaptions));
  TqnKBKeyboard again(nullptr);
  again.SetServices(&host_);
  // Loads the binary save and then the text save into one keyboard, and each load must succeed at
  // this depth. The keyboard's binary save must then match the original's.
  again.LoadFromBinaryString(kb_.SaveToBinaryString());
  again.LoadFromTextString(kb_.SaveToTextString());
  EXPECT_EQ(again.SaveToBinaryString(), kb_.SaveToBinaryString());
}

}  // namespace
}  // namespace clavo::model

// Version 1.x keyboard files: pages of grid keys, their modifier keystroke
// records and their caption rows, read from small generated files; the
// file's errors and what a failed import leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "ImportChecks.h"
#include "LegacyFiles.h"
#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model {
namespace {

using namespace legacy;
using namespace testing;

using ImportV1Test = ImportTest;

// Builds a file of one page holding the given keys on a grid of that step. The page's other fields
// keep their V1Page defaults, which the cases below read back as a page named Main.
V1File onePage(std::vector<V1Key> keys, int32_t gridWidth = 20, int32_t gridHeight = 20) {
  V1File f;
  V1Page p;
  p.gridWidth = gridWidth;
  p.gridHeight = gridHeight;
  p.keys = std::move(keys);
  f.pages = {p};
  return f;
}

// A key carrying only these keystroke records. Each record is a V1Stroke as the legacy writer
// takes it.
V1Key strokes(std::vector<V1Stroke> s) {
  V1Key k;
  k.strokes = std::move(s);
  return k;
}

// Each case writes a generated file and reads it through the runtime path into a fresh keyboard.
// Its check then looks at the objects the reader built.
TEST_F(ImportV1Test, FilesBecomeObjectsFieldByField) {
  const int C = 'C';
  V1Key placed;
  // Row 2, column 3, one row high and two columns wide. With the 20 by 25 grid used below, this
  // gives left 3 * 20 = 60, top 2 * 25 = 50, width 2 * 20 = 40 and height 1 * 25 = 25.
  placed.row = 2;
  placed.column = 3;
  placed.rows = 1;
  placed.columns = 2;
  // Key type 2 comes out as a shift key, while type 1, in a later case, comes out as a normal key.
  placed.keyType = 2;
  placed.color = 0x00ABCDEF;
  placed.transparent = true;
  placed.background = BitmapFile(3, 3);

  // A 12-point text, a 10-pixel bitmap and an empty 8-point text: a row 16
  // high with a gap of 8 above it.
  V1Caption row;
  row.slotList = {TextSlot("Esc", 12), PictureSlot(BitmapFile(10, 10)), TextSlot("", 8)};
  // Style 3 gives bold and italic, so bit 0 is bold and bit 1 italic.
  row.slotList[0].style = 3;
  row.slotList[0].color = 0x0000FF;
  V1Key captioned;
  captioned.rows = 3;
  captioned.columns = 3;  // 60 x 60
  captioned.alignment = 0;
  captioned.captions = {row};

  V1Caption right;
  // Two empty slots come before the text. With alignment 1 the text block ends at the row's right
  // edge, 60 - 4 = 56.
  right.slotList = {V1Slot{}, V1Slot{}, TextSlot("R", 12)};
  right.spacing = 0;
  V1Key centred = captioned;
  centred.alignment = 1;
  centred.captions = {right};

  V1File three;
  for (const char* name : {"One", "Two", "Three"}) three.pages.push_back(NamedPage(name));
  V1File longNames = onePage({});
  longNames.pages[0].name = "ABCDEFGHIJKLMNO";
  // The length bytes claim 200 characters for a 15-character name and 255 for 50 characters of
  // text. The reader cuts each to its field, and the name and text come out whole.
  longNames.pages[0].nameLength = 200;
  V1Key longText;
  longText.captions = {V1Caption{}};
  longText.captions[0].slotList[0] = TextSlot(std::string(50, 'x'), 8);
  longText.captions[0].slotList[0].textLength = 255;
  longNames.pages[0].keys = {longText};

  struct Case {
    const char* what;
    V1File file;
    std::function<void(TqnKBKeyboard&)> check;
  };
  const Case cases[] = {
      {"no pages: one page control, nothing shown",
       V1File{},
       [](TqnKBKeyboard& kb) {
         ASSERT_NE(kb.GlobalPageControl(), nullptr);
         EXPECT_EQ(kb.GlobalPageControl()->Name(), "PageControl1");
         EXPECT_EQ(kb.PageCount(), 0);
         // With no pages the keyboard keeps the size from the file's header, 300 by 100.
         EXPECT_EQ(kb.sWidth(), 300);
         EXPECT_EQ(kb.sHeight(), 100);
       }},
      {"a single page is shown",
       onePage({}),
       [](TqnKBKeyboard& kb) {
         auto* main = Find<TqnKBPage>(kb, "Main");
         ASSERT_TRUE(main);
         EXPECT_TRUE(main->Visible());
         EXPECT_EQ(kb.GetActivePageName(), "Main");
         EXPECT_EQ(main->GetColor(), colors::clBtnFace);
       }},
      {"of three pages the first is shown",
       three,
       [](TqnKBKeyboard& kb) {
         EXPECT_EQ(kb.GetActivePageName(), "One");
         EXPECT_TRUE(Find<TqnKBPage>(kb, "One")->Visible());
         EXPECT_FALSE(Find<TqnKBPage>(kb, "Two")->Visible());
         EXPECT_FALSE(Find<TqnKBPage>(kb, "Three")->Visible());
       }},
      {"a key on the grid with the old look",
       onePage({placed}, 20, 25),
       [](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         EXPECT_EQ(k->pLeft(), 60);
         EXPECT_EQ(k->pTop(), 50);
         EXPECT_EQ(k->sWidth(), 40);
         EXPECT_EQ(k->sHeight(), 25);
         // A page grid of 20 by 25 gives a keyboard grid of 10. Grids below 10, as in the next
         // case, are kept as they are.
         EXPECT_EQ(kb.GridWidth(), 10);
         EXPECT_EQ(k->KeyType(), ktShift);
         EXPECT_EQ(k->GetColor(), Color(0x00ABCDEF));
         EXPECT_TRUE(k->Transparent());
         EXPECT_EQ(k->Background()->GraphicData(), BitmapFile(3, 3));
         EXPECT_EQ(k->ReleasedBevel()->Outer(), bvRaised);
         EXPECT_EQ(k->PressedBevel()->Outer(), bvLowered);
         for (TqnKBBevel* b : {k->ReleasedBevel(), k->PressedBevel()}) {
           EXPECT_EQ(b->Border(), bvNone);
           EXPECT_EQ(b->Inner(), bvNone);
           // The old look is a raised released bevel and a lowered pressed bevel, each with an
           // outer width of 2. The face also moves 2 pixels right and down when pressed.
           EXPECT_EQ(b->OuterWidth(), 2);
         }
         EXPECT_EQ(k->PressedOffsetX(), 2);
         EXPECT_EQ(k->PressedOffsetY(), 2);
       }},
      {"a grid below 10 becomes the keyboard's",
       onePage({}, 6, 9),
       [](TqnKBKeyboard& kb) {
         EXPECT_EQ(kb.GridWidth(), 6);
         EXPECT_EQ(kb.GridHeight(), 9);
       }},
      {"key type 1 is a normal key",
       onePage({[] { V1Key k; k.keyType = 1; return k; }()}),
       [](TqnKBKeyboard& kb) { EXPECT_EQ(Find<TqnKBKey>(kb, "Key1")->KeyType(), ktNormal); }},
      {"modifier records latch; held modifiers wrap their key; open latches close at the end",
       onePage({strokes({{VK_CONTROL}, {uint16_t(C)}, {VK_CONTROL}}),
                strokes({{uint16_t(C), true, false, true}}),
                strokes({{VK_SHIFT}, {uint16_t('A')}}),
                strokes({{VK_RIGHT}})}),
       [&](TqnKBKeyboard& kb) {
         auto* ctrl = Find<TqnKBKey>(kb, "Key1");
         auto* shiftAlt = Find<TqnKBKey>(kb, "Key2");
         auto* open = Find<TqnKBKey>(kb, "Key3");
         auto* arrow = Find<TqnKBKey>(kb, "Key4");
         ASSERT_TRUE(ctrl && shiftAlt && open && arrow);
         // The records give control down, C down, C up, control up: the second control record
         // releases the latched one, so C's release comes inside it. Flag 2 marks a release, as in
         // Windows keyboard input records.
         EXPECT_EQ(CompiledStrokes(*ctrl), (Strokes{{0x11, 0}, {C, 0}, {C, 2}, {0x11, 2}}));
         // The modifier flags held on a single C record become shift around alt around C in the
         // key's tree.
         EXPECT_EQ(TreeText(shiftAlt->Keystrokes()->Head()), "16{18{67}}");
         // The shift that the file never releases is released at the end, after A's release.
         EXPECT_EQ(CompiledStrokes(*open), (Strokes{{0x10, 0}, {'A', 0}, {'A', 2}, {0x10, 2}}));
         // The arrow is sent with flag 1, the extended bit, on both its press and its release.
         EXPECT_EQ(CompiledStrokes(*arrow), (Strokes{{VK_RIGHT, 1}, {VK_RIGHT, 3}}));
       }},
      {"a caption row: label and picture placed in the row, an empty text makes nothing",
       onePage({captioned}),
       [](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         // The empty 8-point text makes no control, so the row gives only a label and an image.
         ASSERT_EQ(k->Caption()->Count(), 2);
         auto* l = dynamic_cast<TqnKBLabel*>(k->Caption()->Items(0));
         auto* i = dynamic_cast<TqnKBImage*>(k->Caption()->Items(1));
         ASSERT_TRUE(l && i);
         EXPECT_EQ(l->Name(), "Label1");
         EXPECT_EQ(i->Name(), "Image1");
         EXPECT_EQ(l->Owner(), k);
         EXPECT_EQ(l->Parent(), nullptr);
         EXPECT_EQ(l->GetText(), "Esc"_ansi);
         EXPECT_EQ(l->Font()->Size(), 12);
         EXPECT_EQ(l->Font()->Style(), TFontStyles((1 << fsBold) | (1 << fsItalic)));
         EXPECT_EQ(l->Font()->Color(), 0x0000FF);
         EXPECT_TRUE(l->AutoSize());
         EXPECT_TRUE(l->Transparent());
         // Row from y = 2 + 8 to 2 + 8 + 16, left 2, right 60 - 4.
         EXPECT_EQ(l->Left(), 2);
         // The label sits on the row's bottom, 2 + 8 + 16 = 26.
         EXPECT_EQ(l->Top() + l->Height(), 26);
         EXPECT_EQ(i->Width(), 10);
         EXPECT_EQ(i->Height(), 10);
         // The image is centred across the row's 56 - 2 = 54 width, giving 2 + 22 = 24. It is
         // centred in the 16 height too, giving 10 + 3 = 13.
         EXPECT_EQ(i->Left(), 2 + (54 - 10) / 2);
         EXPECT_EQ(i->Top(), 10 + (16 - 10) / 2);
         EXPECT_FALSE(i->AutoSize());
         EXPECT_TRUE(i->Transparent());
       }},
      {"centre alignment centres the block; a right label ends at the row's right",
       onePage({centred}),
       [](TqnKBKeyboard& kb) {
         auto* k = Find<TqnKBKey>(kb, "Key1");
         ASSERT_TRUE(k);
         ASSERT_EQ(k->Caption()->Count(), 1);
         auto* l = dynamic_cast<TqnKBLabel*>(k->Caption()->Items(0));
         ASSERT_TRUE(l);
         // Centred in the key's inner height from 2 to 58: 2 + (58 - 2 - 16 + 1) / 2 = 2 + 20 =
         // 22. The 16-high row therefore ends at 38.
         const int top = 2 + (58 - 2 - 16 + 1) / 2;
         EXPECT_EQ(l->Top() + l->Height(), top + 16);
         EXPECT_EQ(l->Left() + l->Width(), 56);
       }},
      {"length bytes beyond their field are cut to the field",
       longNames,
       [](TqnKBKeyboard& kb) {
         EXPECT_EQ(kb.GetActivePageName(), "ABCDEFGHIJKLMNO");
         auto* l = Find<TqnKBLabel>(kb, "Label1");
         ASSERT_TRUE(l);
         EXPECT_EQ(l->GetText(), AnsiString(std::string(50, 'x')));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh keyboard per case, so no name or page from an earlier case meets the next one.
    TqnKBKeyboard kb(nullptr);
    kb.SetServices(&host_);
    ReadKeyboardFileRuntime(kb, "old.kb1", Write(c.file));
    c.check(kb);
  }
}

// Each bad file is read into a keyboard that already holds a label. The read must raise the given
// message and leave the keyboard's binary save exactly as it was before.
TEST_F(ImportV1Test, BadFilesFailAndLeaveTheKeyboardAsItWas) {
  V1File spaced = onePage({});
  // A space in a 1.x page name is an error, whereas the 2.x reader turns spaces into underscores.
  spaced.pages[0].name = "Main page";
  V1File twice = onePage({});
  twice.pages.push_back(twice.pages[0]);
  std::string cut = Write(onePage({strokes({{'A'}})}));
  // Dropping the last 5 bytes cuts the key's stroke record short.
  cut.resize(cut.size() - 5);
  std::string hugeKeys = Write(onePage({}));
  // The last four bytes are overwritten so that the key count asks for more keys than the file
  // holds.
  hugeKeys.replace(hugeKeys.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"an empty file", "", "Stream read error"},
      {"a first byte that is neither signature", Write(V1File{0x11, 300, 100, 0, {}}), "Invalid file format"},
      {"a 2.x signature cut to its first byte", std::string("\x14", 1), "Invalid file format"},
      {"a page name with a space", Write(spaced), "'Main page' is not a valid component name"},
      {"two pages of one name", Write(twice), "A component named Main already exists"},
      {"a file cut short", cut, "Stream read error"},
      {"a key count beyond the file", hugeKeys, "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFailureKeepsKeyboard("old.kb1", c.bytes, c.error);
  }
}

// The designer path asks before it imports a 1.x file. A file that fails its first-byte check
// raises its error before any question is asked.
TEST_F(ImportV1Test, TheDesignerAsksOnlyAboutA1xFile) {
  std::vector<std::string> asked;
  const ImportConfirm no = [&](std::string_view message) {
    asked.emplace_back(message);
    return false;
  };
  TqnKBKeyboard kb(nullptr);
  kb.SetServices(&host_);
  EXPECT_EQ(ErrorOf([&] { ReadKeyboardFileDesigner(kb, "old.kb1", Write(V1File{0x11, 300, 100, 0, {}}), nullptr, no); }),
            "Invalid file format");
  EXPECT_TRUE(asked.empty());
  // Answering no ends the read with the "Close" error, and no page is loaded.
  EXPECT_EQ(ErrorOf([&] { ReadKeyboardFileDesigner(kb, "old.kb1", Write(onePage({})), nullptr, no); }), "Close");
  EXPECT_EQ(kb.PageCount(), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "This is a version 1.x keyboard file.\r\rSaving this file will make it a version 3.0 file\rwhich can "
            "NOT be opened by any version 1.x program.\r\rDo you want to continue?");
}

}  // namespace
}  // namespace clavo::model

// A key in a component stream (captions, keystrokes, bevels, background,
// page references) and its painting in both states.
#include <gtest/gtest.h>

#include "KeyFixtures.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/RecordingCanvas.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model::testing {
namespace {

// A 2 by 2 pixel, 24-bit BMP file.
std::string tinyBmp() {
  // Two little-endian bytes of v, as BMP header fields expect.
  auto u16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  // Each 2-pixel row is 6 bytes, padded to 8 because BMP rows are multiples of 4 bytes, so two
  // rows make 16 bytes.
  std::string pixels(16, '\x7F');
  // The 40-byte info header: width 2, height 2, one plane, 24 bits per pixel, no compression, 16
  // bytes of image, then zero resolutions and colour counts.
  std::string info = int32Bytes(40) + int32Bytes(2) + int32Bytes(2) + u16(1) + u16(24) + int32Bytes(0) +
                     int32Bytes(16) + int32Bytes(0) + int32Bytes(0) + int32Bytes(0) + int32Bytes(0);
  // The 14-byte file header: total size 14 + 40 + 16 = 70, reserved 0, and pixel data starting at
  // 14 + 40 = 54.
  return "BM" + int32Bytes(int32_t(14 + info.size() + pixels.size())) + int32Bytes(0) + int32Bytes(54) + info + pixels;
}

// Converts a binary component stream to its text form through memory streams.
std::string toText(const std::string& binary) {
  MemoryStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.bytes();
}

// The reverse of toText; it lets tests write component streams as readable text.
std::string toBinary(const std::string& text) {
  MemoryStream in(text), out;
  ObjectTextToBinary(in, out);
  return out.bytes();
}

class KeyStream : public ::testing::Test {
 protected:
  void SetUp() override {
    registerKeyboardTestClasses();
    // TTestLabel writes each paint into paints; TearDown clears the pointer so later tests don't
    // write into a destroyed fixture.
    TTestLabel::paintLog = &paints;
  }
  void TearDown() override { TTestLabel::paintLog = nullptr; }

  // A keyboard with a page control of two pages and one fully set key.
  static void build(TqnKBKeyboard& kb) {
    kb.SetName("Keyboard1");
    auto* pc = new TqnKBPageControl(&kb);
    pc->SetName("Pages");
    pc->SetParent(&kb);
    for (const char* name : {"Page1", "Page2"}) {
      auto* page = new TqnKBPage(&kb);
      page->SetName(name);
      pc->AddPage(page);
    }
    auto* key = new TqnKBKey(&kb);
    key->SetName("Key1");
    key->SetParent(pc->GetPage(0));
    key->SetBounds(4, 6, 30, 20);
    for (const char* name : {"Label1", "Label2"}) {
      auto* label = new TTestLabel(key);
      label->SetName(name);
      label->SetBounds(2, 3, 10, 8);
      key->Caption()->Add(label);
    }
    // Shift with A nested under it, then a code-unit node next to it: three nodes in all.
    key->Keystrokes()->AddNode(nullptr, keyNode(VK_SHIFT, {keyNode('A')}), false);
    key->Keystrokes()->AddNode(nullptr, keyNode(0x20AC), false);
    key->PressedBevel()->SetInner(bvRaised);
    key->PressedBevel()->SetSpacing(1);
    key->ReleasedBevel()->SetBorder(bvLowered);
    key->ReleasedBevel()->SetTopColor(colors::clRed);
    key->SetPressedOffsetX(3);
    key->SetPressedOffsetY(0);
    key->SetColor(colors::clBlue);
    key->SetKeyType(ktShift);
    // Both page properties refer to other components, and the round trip expects the copy to point
    // to its own Pages and Page2.
    key->SetClosePage(pc);
    key->SetSelectPage(pc->GetPage(1));
    key->SetTransparent(true);
    key->Background()->SetGraphic("TBitmap", tinyBmp());
  }

  std::vector<std::string> paints;
};

// The order of the published properties is the order they are written in a stream.
TEST_F(KeyStream, PublishedPropertiesInStreamOrder) {
  std::string names;
  for (const PropInfo& p : TqnKBKey::staticClassInfo().props) names += p.name + " ";
  EXPECT_EQ(names,
            "Name Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext pLeft pTop sHeight sWidth "
            "Background Caption CloseKeyboard ClosePage Color KeyState Keystrokes KeyType MoveKeyboard PressedBevel "
            "PressedOffsetX PressedOffsetY ReleasedBevel Repeating SelectPage Transparent OnButtonDown OnButtonUp "
            "OnKeyPressed OnKeyReleased OnMouseEnter OnMouseLeave OnPointerMove ");
}

TEST_F(KeyStream, RoundTripKeepsEveryPart) {
  TqnKBKeyboard original(nullptr);
  build(original);
  // writeRoot gives the bytes that readInto reads and that the test compares after a second write.
  const std::string bytes = writeRoot(&original);

  TqnKBKeyboard copy(nullptr);
  readInto(&copy, bytes);
  auto* key = dynamic_cast<TqnKBKey*>(copy.FindControl("Key1"));
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Caption()->Count(), 2);
  EXPECT_EQ(key->Caption()->Items(0)->Name(), "Label1");
  EXPECT_EQ(key->Caption()->Items(1)->Owner(), key);
  // Caption labels belong to the key but have no parent control.
  EXPECT_EQ(key->Caption()->Items(1)->Parent(), nullptr);
  EXPECT_EQ(key->Keystrokes()->NodeCount(), 3);
  // Three nodes give six records: Shift+, A+, A-, Shift- and the code unit's press and release.
  EXPECT_EQ(key->Keystrokes()->InputCount(), 6);  // compiled when loading ended
  EXPECT_EQ(key->PressedBevel()->Inner(), bvRaised);
  // Outer was never set in build, so it keeps its default, bvLowered.
  EXPECT_EQ(key->PressedBevel()->Outer(), bvLowered);
  EXPECT_EQ(key->ReleasedBevel()->Border(), bvLowered);
  EXPECT_EQ(key->ReleasedBevel()->TopColor(), colors::clRed);
  EXPECT_EQ(key->PressedOffsetX(), 3);
  EXPECT_EQ(key->PressedOffsetY(), 0);
  EXPECT_EQ(key->GetColor(), colors::clBlue);
  EXPECT_EQ(key->KeyType(), ktShift);
  EXPECT_TRUE(key->Transparent());
  EXPECT_EQ(key->ClosePage(), copy.FindComponent("Pages"));
  EXPECT_EQ(key->SelectPage(), copy.FindComponent("Page2"));
  EXPECT_EQ(key->Background()->GraphicClass(), "TBitmap");
  EXPECT_EQ(key->Background()->GraphicData(), tinyBmp());
  // Written again, byte for byte the same.
  EXPECT_EQ(writeRoot(&copy), bytes);

  // The text form carries the defined properties by name.
  const std::string text = toText(bytes);
  EXPECT_NE(text.find("CaptionList = ("), std::string::npos) << text;
  EXPECT_NE(text.find("KeystrokeList = <"), std::string::npos);
  // KeyState is not written to the stream.
  EXPECT_EQ(text.find("KeyState"), std::string::npos);
}

// A key object with no properties reads back with every declared default.
TEST_F(KeyStream, LeftOutPropertiesMeanTheirDeclaredDefaults) {
  const std::string text =
      "object Keyboard1: TqnKBKeyboard\n"
      "  object Key1: TqnKBKey\n"
      "  end\n"
      "end\n";
  TqnKBKeyboard target(nullptr);
  readInto(&target, toBinary(text));
  auto* read = dynamic_cast<TqnKBKey*>(target.FindControl("Key1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetColor(), colors::clWindow);
  EXPECT_EQ(read->PressedBevel()->Outer(), bvLowered);
  EXPECT_EQ(read->PressedBevel()->OuterWidth(), 2);
  EXPECT_EQ(read->ReleasedBevel()->Outer(), bvRaised);
  EXPECT_EQ(read->PressedOffsetX(), 2);
  EXPECT_EQ(read->PressedOffsetY(), 2);
  EXPECT_EQ(read->KeyType(), ktNormal);
  EXPECT_EQ(read->KeyState(), ksReleased);
  EXPECT_FALSE(read->Repeating());
  EXPECT_TRUE(read->Background()->Empty());
  EXPECT_EQ(read->Caption()->Count(), 0);
  EXPECT_TRUE(read->Keystrokes()->IsEmpty());
}

// Repeating is read before the tree and keeps its value. "label2" finds Label2 despite the
// different case, while "Stranger", which belongs to the keyboard, is dropped from the caption
// list.
TEST_F(KeyStream, StoredRepeatingSurvivesItsTreeAndUnknownCaptionNamesAreSkipped) {
  const std::string text =
      "object Keyboard1: TqnKBKeyboard\n"
      "  object Key1: TqnKBKey\n"
      "    Repeating = True\n"
      "    CaptionList = (\n"
      "      Label1\n"
      "      Stranger\n"
      "      label2)\n"
      "    KeystrokeList = <\n"
      "      item\n"
      "        VirtualKey = 16\n"
      "        Extended = False\n"
      "        KeystrokeList = <>\n"
      "      end\n"
      "      item\n"
      "        VirtualKey = 65\n"
      "        Extended = False\n"
      "        KeystrokeList = <>\n"
      "      end>\n"
      "    object Label1: TTestLabel\n"
      "    end\n"
      "    object Label2: TTestLabel\n"
      "    end\n"
      "  end\n"
      "  object Stranger: TTestLabel\n"
      "  end\n"
      "end\n";
  TqnKBKeyboard kb(nullptr);
  readInto(&kb, toBinary(text));
  auto* key = dynamic_cast<TqnKBKey*>(kb.FindControl("Key1"));
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->Repeating());
  // Two top-level nodes with no children give four records.
  EXPECT_EQ(key->Keystrokes()->InputCount(), 4);
  ASSERT_EQ(key->Caption()->Count(), 2);
  EXPECT_EQ(key->Caption()->Items(1)->Name(), "Label2");
}

TEST_F(KeyStream, PaintsBothStates) {
  TqnKBKeyboard kb(nullptr);
  build(kb);
  auto* key = dynamic_cast<TqnKBKey*>(kb.FindControl("Key1"));
  key->SetPressedOffsetY(2);
  key->ReleasedBevel()->SetBorder(bvNone);
  key->ReleasedBevel()->SetTopColor(colors::clBtnHighlight);
  key->PressedBevel()->SetInner(bvNone);
  key->PressedBevel()->SetSpacing(0);

  RecordingCanvas canvas;
  key->PaintTo(canvas, key->ClientRect());
  // The released frame draws the two colours in one order and the pressed frame in the other. The
  // fill is inset by 2 on each side, and a transparent picture is drawn with SRCAND.
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{
                                "frame3D(0,0,30,20) $80000014/$80000010 x2",
                                "fillRect(2,2,28,18) solid $00FF0000",
                                "stretchDraw(2,2,28,18) bitmap 2x2 SRCAND transparent",
                            }));
  // Each label paints at its own bounds: (2,3) with size 10 by 8 gives (2,3,12,11).
  EXPECT_EQ(paints, (std::vector<std::string>{"Label1 (2,3,12,11)", "Label2 (2,3,12,11)"}));

  canvas.clearCalls();
  paints.clear();
  key->SetTransparent(false);
  key->SetLatched(true);  // latched keys are drawn pressed
  ASSERT_EQ(key->KeyState(), ksPressed);
  key->PaintTo(canvas, key->ClientRect());
  // Picture and captions move by the offsets (3, 2); the right and bottom
  // edges stay.
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{
                                "frame3D(0,0,30,20) $80000010/$80000014 x2",
                                "fillRect(2,2,28,18) checker $00FF0000/$80000014",
                                "stretchDraw(5,4,28,18) bitmap 2x2 SRCCOPY",
                            }));
  // Offsets (3,2) move the labels from (2,3) to (5,5) and the picture from (2,2) to (5,4). The
  // pressed fill is a checker pattern, and an opaque picture is drawn with SRCCOPY.
  EXPECT_EQ(paints, (std::vector<std::string>{"Label1 (5,5,15,13)", "Label2 (5,5,15,13)"}));

  // Without a picture nothing is stretched.
  canvas.clearCalls();
  key->SetBackground(nullptr);
  key->PaintTo(canvas, key->ClientRect());
  // Only the frame and the fill remain.
  EXPECT_EQ(canvas.calls().size(), 2u);
}

TEST_F(KeyStream, ScaleReachesCaptionsAndBevels) {
  TqnKBKeyboard kb(nullptr);
  build(kb);
  auto* key = dynamic_cast<TqnKBKey*>(kb.FindControl("Key1"));
  key->SetScale(2);
  // Scale 2 doubles the position (4,6) and the size 30 by 20, giving (8,12) to (68,52).
  EXPECT_EQ(key->BoundsRect(), (Rect{8, 12, 68, 52}));
  EXPECT_EQ(key->Caption()->Items(0)->Scale(), 2);
  // The label's (2,3) with size 10 by 8 becomes (4,6) with size 20 by 16, which ends at (24,22).
  EXPECT_EQ(key->Caption()->Items(0)->BoundsRect(), (Rect{4, 6, 24, 22}));
  EXPECT_EQ(key->PressedBevel()->Scale(), 2);
  EXPECT_EQ(key->ReleasedBevel()->Scale(), 2);
}

}  // namespace
}  // namespace clavo::model::testing

// Labels and images sizing themselves, their streams and copies, and the
// regions a runtime window cuts out.
#include <gtest/gtest.h>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::model {
namespace {

// A BMP file header and info header for a w x h picture (no pixels needed
// to read the size).
std::string bmpBytes(int w, int h) {
  std::string b = "BM" + testing::int32Bytes(0) + testing::int32Bytes(0) + testing::int32Bytes(54);
  b += testing::int32Bytes(40) + testing::int32Bytes(w) + testing::int32Bytes(h);
  b += std::string("\x01\x00\x18\x00", 4) + std::string(24, '\0');
  return b;
}

class LabelImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKeyboardClasses();
    host_.measurer = &measurer_;
    kb_.SetServices(&host_);
  }
  FixedTextMeasurer measurer_{8};
  ProgramHost host_;
  TqnKBKeyboard kb_{nullptr};
};

TEST_F(LabelImageTest, NewLabelShowsLabelTransparentAndAutoSized) {
  TqnKBLabel label(nullptr);
  EXPECT_EQ(label.GetText(), "Label"_ansi);
  EXPECT_TRUE(label.Transparent());
  EXPECT_TRUE(label.AutoSize());
}

TEST_F(LabelImageTest, AutoSizeMeasuresEveryLineInTheScaledFont) {
  auto* label = new TqnKBLabel(&kb_);
  label->SetParent(&kb_);
  label->Font()->SetHeight(-10);
  label->Lines()->SetText("ab\r\nlongest\r\nc"_ansi);
  label->Bevel()->SetOuter(bvRaised);  // total width 1
  label->SetScale(2);
  // Fixed measurer: 8 per character; line height |2 * -10| = 20.
  EXPECT_EQ(label->Width(), 7 * 8 + 4 + 4);
  EXPECT_EQ(label->Height(), 3 * 20 + 2 + 4);

  label->SetBounds(5, 6, 1, 1);  // any bounds are sized again
  EXPECT_EQ(label->Left(), 5);
  EXPECT_EQ(label->Width(), 64);

  label->Lines()->Clear();
  label->SetBounds(0, 0, 33, 44);
  EXPECT_EQ(label->Width(), 33);
  EXPECT_EQ(label->Height(), 44);
}

TEST_F(LabelImageTest, ProportionalScalingScalesTheFontsPointSizeAndTheAutoSizeFollows) {
  auto* label = new TqnKBLabel(&kb_);
  label->SetParent(&kb_);
  label->SetBounds(10, 20, 0, 0);
  label->Font()->SetHeight(-16);  // 12 points
  label->SetText("abc"_ansi);
  // Fixed measurer: 8 per character and the font's height per line, plus
  // the label's margins (2 across, 1 down).
  ASSERT_EQ(label->Width(), 3 * 8 + 2);
  ASSERT_EQ(label->Height(), 16 + 1);

  label->ChangeScale(1, 1);  // 1:1 changes nothing
  EXPECT_EQ(label->Font()->Height(), -16);
  label->ChangeScale(3, 2);
  EXPECT_EQ(label->Left(), 15);
  EXPECT_EQ(label->Top(), 30);
  EXPECT_EQ(label->Font()->Size(), 18);
  EXPECT_EQ(label->Font()->Height(), -24);
  EXPECT_EQ(label->Height(), 24 + 1);  // sized again in the larger font
  label->ChangeScale(1, 2);
  EXPECT_EQ(label->Font()->Size(), 9);
  EXPECT_EQ(label->Height(), 12 + 1);

  // A label that does not size itself keeps the scaled bounds.
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 40, 10);
  label->ChangeScale(2, 1);
  EXPECT_EQ(label->Width(), 80);
  EXPECT_EQ(label->Height(), 20);
  EXPECT_EQ(label->Font()->Size(), 18);
}

TEST_F(LabelImageTest, UnparentedLabelSizesOnlyAsCaptionOfAShownKeyOrIndicator) {
  auto* indicator = new TqnKBIndicator(&kb_);
  auto* caption = new TqnKBLabel(indicator);
  caption->SetBounds(0, 0, 3, 3);
  EXPECT_EQ(caption->Width(), 3);  // the indicator has no parent yet
  indicator->SetParent(&kb_);
  caption->SetBounds(0, 0, 3, 3);
  EXPECT_EQ(caption->Width(), 5 * 8 + 2);
  EXPECT_EQ(caption->Height(), 11 + 1);

  auto* loose = new TqnKBLabel(&kb_);  // neither parent nor caption holder
  loose->SetBounds(0, 0, 3, 3);
  EXPECT_EQ(loose->Width(), 3);
}

TEST_F(LabelImageTest, LabelWithoutAutoSizeOrLinesComesBackWithoutThem) {
  auto* label = new TqnKBLabel(&kb_);
  label->SetName("L1");
  label->SetParent(&kb_);
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 70, 20);
  const std::string text = kb_.SaveToTextString();
  EXPECT_EQ(text.find("AutoSize"), std::string::npos);
  TqnKBKeyboard other(nullptr);
  other.LoadFromTextString(text);
  auto* back = dynamic_cast<TqnKBLabel*>(other.FindComponent("L1"));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->AutoSize());
  EXPECT_EQ(back->Width(), 70);
  EXPECT_EQ(other.SaveToTextString(), text);

  // Without lines the stream holds no "Lines.Strings"; the label comes back
  // without lines, not with a new label's "Label".
  label->Lines()->Clear();
  other.LoadFromBinaryString(kb_.SaveToBinaryString());
  EXPECT_EQ(dynamic_cast<TqnKBLabel*>(other.FindComponent("L1"))->Lines()->Count(), 0);
}

TEST_F(LabelImageTest, LabelPaintsColourAndEachLineWithFormatFlagsZero) {
  TqnKBLabel label(nullptr);
  label.SetTransparent(false);
  label.SetColor(colors::clRed);
  label.SetText("&File"_ansi);
  RecordingCanvas canvas;
  label.PaintTo(canvas, Rect{0, 0, 50, 20});
  std::string log;
  for (const std::string& call : canvas.calls()) log += call + "\n";
  // Each line followed by a line break, drawn with format flags 0 (the
  // canvas turns "&F" into an underlined F).
  EXPECT_EQ(log,
            "fillRect(0,0,50,20) solid $000000FF\n"
            "drawText(0,0,50,20) \"&File\r\n\" flags=$00000000 font \"MS Sans Serif\" -11 $80000008\n");
}

TEST_F(LabelImageTest, ImageSizesToItsPictureTimesScalePlusBevel) {
  auto* image = new TqnKBImage(&kb_);
  image->SetParent(&kb_);
  image->SetBounds(0, 0, 10, 10);
  image->Image()->SetGraphic("TBitmap", bmpBytes(32, 16));
  EXPECT_EQ(image->Width(), 10);  // AutoSize is off on a new image
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 32);
  EXPECT_EQ(image->Height(), 16);
  image->Bevel()->SetOuter(bvRaised);
  image->Bevel()->SetOuterWidth(2);
  image->SetScale(3);
  EXPECT_EQ(image->Width(), 108);
  EXPECT_EQ(image->Height(), 60);

  image->ChangeScale(1, 1);
  EXPECT_TRUE(image->AutoSize());
  image->ChangeScale(2, 1);
  EXPECT_FALSE(image->AutoSize());
  EXPECT_EQ(image->Width(), 216);

  image->SetImage(nullptr);
  image->SetAutoSize(true);
  image->SetBounds(0, 0, 9, 9);
  EXPECT_EQ(image->Width(), 9);
}

// A copy on a parent takes the source's bounds whatever it measured before:
// its own AutoSize (a new label's, or an image's set earlier) never sizes
// it by its old text or picture; the source's AutoSize sizes it by the
// source's text or picture.
TEST_F(LabelImageTest, AssignTakesTheSourceBoundsAndItsAutoSizeLast) {
  struct Case {
    const char* what;
    bool image;
    bool autoSize;
  };
  const Case cases[] = {{"label, AutoSize off", false, false},
                        {"label, AutoSize on", false, true},
                        {"image, AutoSize off", true, false},
                        {"image, AutoSize on", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both owned and shown by the keyboard.
    TqnKBStaticControl* source = nullptr;
    TqnKBStaticControl* copy = nullptr;
    if (c.image) {
      auto* src = new TqnKBImage(&kb_);
      src->Image()->SetGraphic("TBitmap", bmpBytes(6, 6));
      src->SetAutoSize(c.autoSize);
      auto* to = new TqnKBImage(&kb_);
      to->Image()->SetGraphic("TBitmap", bmpBytes(10, 10));
      to->SetAutoSize(true);
      source = src;
      copy = to;
    } else {
      auto* src = new TqnKBLabel(&kb_);
      src->Font()->SetHeight(-12);
      src->SetText("Caps"_ansi);
      src->SetAutoSize(c.autoSize);
      source = src;
      copy = new TqnKBLabel(&kb_);
    }
    source->SetParent(&kb_);
    copy->SetParent(&kb_);
    source->SetBounds(3, 4, 46, 21);
    // Sized by its own text or picture ("Caps", 6 x 6), or as given.
    EXPECT_EQ(source->BoundsRect() == (Rect{3, 4, 49, 25}), !c.autoSize);
    copy->Assign(*source);
    EXPECT_EQ(copy->BoundsRect(), source->BoundsRect());
  }
}

TEST_F(LabelImageTest, ImageAssignKeepsUseColorAndStreamsItsPicture) {
  TqnKBImage src(nullptr);
  src.Image()->SetGraphic("TBitmap", bmpBytes(4, 4));
  src.SetUseColor(true);
  src.SetTransparent(true);
  TqnKBImage copy(nullptr);
  copy.Assign(src);
  EXPECT_EQ(copy.Image()->GraphicData(), src.Image()->GraphicData());
  EXPECT_TRUE(copy.Transparent());
  EXPECT_FALSE(copy.UseColor());
  copy.Assign(copy);
  EXPECT_EQ(copy.Image()->GraphicData(), src.Image()->GraphicData());

  auto* image = new TqnKBImage(&kb_);
  image->SetName("I1");
  image->SetParent(&kb_);
  image->Assign(src);
  TqnKBKeyboard other(nullptr);
  other.LoadFromBinaryString(kb_.SaveToBinaryString());
  auto* back = dynamic_cast<TqnKBImage*>(other.FindComponent("I1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Image()->GraphicData(), src.Image()->GraphicData());
  EXPECT_FALSE(back->UseColor());
}

TEST_F(LabelImageTest, ImagePaintsWithTheCopyModeOfItsTransparency) {
  TqnKBImage image(nullptr);
  image.Image()->SetGraphic("TBitmap", bmpBytes(4, 4));
  for (bool transparent : {false, true}) {
    image.SetTransparent(transparent);
    RecordingCanvas canvas;
    image.PaintTo(canvas, Rect{0, 0, 8, 8});
    EXPECT_EQ(canvas.copyMode(), transparent ? CopyMode::SrcAnd : CopyMode::SrcCopy);
  }
}

TEST_F(LabelImageTest, RegionsShowOnlyOnVisibleSurfaces) {
  auto* region = new TqnKBRegion(&kb_);
  region->SetParent(&kb_);
  region->SetBounds(1, 2, 10, 10);
  auto* pc = new TqnKBPageControl(&kb_);
  pc->SetParent(&kb_);
  pc->SetBounds(100, 0, 100, 100);
  auto* shown = new TqnKBPage(&kb_);
  auto* hidden = new TqnKBPage(&kb_);
  pc->AddPage(hidden);
  pc->AddPage(shown);
  for (TqnKBPage* page : {shown, hidden}) {
    auto* r = new TqnKBRegion(&kb_);
    r->SetParent(page);
    r->SetBounds(5, 5, page == shown ? 20 : 30, 20);
  }
  const std::vector<Rect> rects = VisibleRegionRects(kb_);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (Rect{1, 2, 11, 12}));
  EXPECT_EQ(rects[1].width(), 20);
  EXPECT_EQ(rects[1].Left, 100 + shown->Left() + 5);
  EXPECT_EQ(region->GetColor(), Color(0x80000001));
}

}  // namespace
}  // namespace clavo::model

// The keyboard window's logic: caption, regions, new pages, the saved image
// and the close question.
#include <gtest/gtest.h>

#include "DesignerFixtures.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/stream/TextForm.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;

// The expected captions follow a pattern. An untitled window shows "Keyboard" and a file name
// replaces it. After SetZoom or SetUntitledName, a zoom factor n adds " (n×100%)", for example 3
// gives " (300%)". Straight after SetFileName the bare name is expected, even with a zoom other
// than 1 in force. Once a file name is set, a later untitled name no longer shows.
TEST_F(DesignerTest, CaptionFollowsFileNameAndZoom) {
  EXPECT_EQ(doc_->Caption(), "Keyboard");
  doc_->SetZoom(3);
  EXPECT_EQ(doc_->Caption(), "Keyboard (300%)");
  doc_->SetFileName("/tmp/a.kbt");
  EXPECT_EQ(doc_->Caption(), "/tmp/a.kbt");
  doc_->SetZoom(2);
  EXPECT_EQ(doc_->Caption(), "/tmp/a.kbt (200%)");
  doc_->SetFileName("");
  EXPECT_EQ(doc_->Caption(), "Keyboard");
  // An untitled window's own name stands where the file name would.
  doc_->SetUntitledName("Keyboard2");
  EXPECT_EQ(doc_->Caption(), "Keyboard2 (200%)");
  doc_->SetZoom(1);
  EXPECT_EQ(doc_->Caption(), "Keyboard2 (100%)");
  doc_->SetFileName("/tmp/b.kbt");
  doc_->SetUntitledName("Keyboard3");
  EXPECT_EQ(doc_->Caption(), "/tmp/b.kbt");
}

// The scripted answers Yes, No and Cancel are consumed in order by the three questions and map to
// SaveThenClose, Close and Cancel. Each question is recorded in services_.ui.messages, with the
// window's name after the CRLF.
TEST_F(DesignerTest, CloseQuestionOnlyForChangesWithTheWindowsNameOnItsSecondLine) {
  doc_->RecordSavedImage();
  // An unchanged document closes at once and asks nothing, so no message is recorded.
  EXPECT_EQ(doc_->AskClose(), CloseAnswer::Close);
  EXPECT_TRUE(services_.ui.messages.empty());
  // Drawing a key makes the document differ from the recorded saved image.
  draw(dtKey, {10, 10, 50, 50});
  services_.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel};
  EXPECT_EQ(doc_->AskClose(), CloseAnswer::SaveThenClose);
  EXPECT_EQ(doc_->AskClose(), CloseAnswer::Close);
  // From here the file name, not the untitled "Keyboard", appears on the question's second line.
  doc_->SetFileName("k.clavo");
  EXPECT_EQ(doc_->AskClose(), CloseAnswer::Cancel);
  EXPECT_EQ(services_.ui.messages,
            (std::vector<std::string>{"Save changes before closing?\r\nKeyboard",
                                      "Save changes before closing?\r\nKeyboard",
                                      "Save changes before closing?\r\nk.clavo"}));
  // Zooming changes nothing that is saved.
  doc_->RecordSavedImage();
  // Zoom is set after the image is recorded, yet Modified stays false.
  doc_->SetZoom(4);
  EXPECT_FALSE(doc_->Modified());
}

TEST_F(DesignerTest, RegionsHideAndADrawnRegionShowsThemAgain) {
  TControl* r1 = draw(dtRegion, {10, 10, 50, 50});
  doc_->SetShowRegions(false);
  EXPECT_FALSE(r1->Visible());
  // Drawing a region while regions are hidden turns ShowRegions back on, and the earlier region r1
  // becomes visible again too.
  TControl* r2 = draw(dtRegion, {60, 10, 100, 50});
  EXPECT_TRUE(doc_->ShowRegions());
  EXPECT_TRUE(r1->Visible() && r2->Visible());
}

TEST_F(DesignerTest, NewPageNeedsAPageControlOrOneOfItsPages) {
  TControl* panel = draw(dtPanel, {10, 10, 100, 100});
  // With only a panel on the keyboard, NewPage adds nothing: the object count stays at one.
  doc_->NewPage();
  EXPECT_EQ(doc_->AllObjects().size(), 1u);
  auto* pc = static_cast<TqnKBPageControl*>(draw(dtPageControl, {110, 10, 300, 200}));
  // The ASSERT requires the page control to hold exactly one page after this call.
  doc_->NewPage();
  ASSERT_EQ(pc->PageCount(), 1);
  doc_->Selection().Select(pc->GetPage(0));
  // With one of its pages selected, NewPage also works. The new page becomes active as "Page2"
  // while the default page stays "Page1".
  doc_->NewPage();
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage()->Name(), "Page2");
  EXPECT_EQ(pc->DefaultPage()->Name(), "Page1");
  (void)panel;
}

// A design window over a caption surface that edits a part of the keyboard
// (what a caption editor is to its keyboard window).
class CaptionWindow : public DesignSurface {
 public:
  // The caption surface is created without an owner and owned by caption_. It is handed to the
  // base through setSurface. keyboard_ is only pointed to, not owned.
  CaptionWindow(DesignerServices& services, TqnKBSurface* keyboard)
      : DesignSurface(services), caption_(std::make_unique<TqnKBCaption>(nullptr)), keyboard_(keyboard) {
    setSurface(caption_.get());
  }
  // releaseSurface runs in the destructor body, so the base lets go of the surface while caption_
  // still keeps it alive.
  ~CaptionWindow() override { releaseSurface(); }
  // Ties this caption editor to the document's keyboard, so the two count as parts of one
  // keyboard.
  TqnKBSurface* GetRootKeyboard() const override { return keyboard_; }
  TqnKBCaption& Caption() { return *caption_; }

 private:
  std::unique_ptr<TqnKBCaption> caption_;
  TqnKBSurface* keyboard_;
};

TEST_F(DesignerTest, NamesAreFreeAcrossTheKeyboardAndItsCaptionEditors) {
  CaptionWindow captions(services_, doc_->GetKeyboard());
  for (const char* name : {"Label1", "Label2"}) (new TqnKBLabel(&captions.Caption()))->SetName(name);
  // Both windows are listed, so naming looks at both. Label1 and Label2 exist only in the caption
  // editor, and the next label drawn on the keyboard gets "Label3".
  services_.windows = {doc_.get(), &captions};
  EXPECT_EQ(draw(dtLabel, {10, 10, 50, 50})->Name(), "Label3");
  // A clash found only in the caption editor still asks for a new name.
  auto* stray = new TqnKBLabel(doc_->GetKeyboard());
  stray->SetName("Label1");
  // stray lives on the keyboard, but its name clashes with a label in the caption editor, so a new
  // name is still required.
  EXPECT_TRUE(doc_->NeedsNewName(stray));
  // Cleared so services_ holds no pointer to captions once captions goes out of scope at the end
  // of the test.
  services_.windows.clear();
}

TEST_F(DesignerTest, EventBindingsAreReadAndWrittenBackUnderTheWindow) {
  const std::string text =
      "object Keyboard: TqnKBKeyboard\n"
      "  object Key1: TqnKBKey\n"
      "    OnKeyPressed = PressProc\n"
      "  end\n"
      "end\n";
  doc_->GetKeyboard()->LoadFromTextString(text);
  // The binding must survive HookAll and come back in the saved text.
  doc_->HookAll();
  EXPECT_NE(doc_->GetKeyboard()->SaveToTextString().find("OnKeyPressed = PressProc"), std::string::npos);
  // Undo snapshots keep them.
  doc_->Commands().SelectAll();
  doc_->Commands().DeleteObject();
  doc_->Commands().UndoCommand();
  EXPECT_NE(doc_->GetKeyboard()->SaveToTextString().find("OnKeyPressed = PressProc"), std::string::npos);
}

// A file whose defaults block binds an event reads into the window that
// opens it, as the keyboard block does.
TEST_F(DesignerTest, AFileWhoseDefaultsBindAnEventOpensInTheWindow) {
  // Encodes n as four bytes, lowest first. For example, 300 (0x12C) gives 0x2C, 0x01, 0, 0.
  auto int32le = [](size_t n) {
    const auto v = uint32_t(n);
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const std::string defaults = ObjectTextToBinaryString(
      "object TqnKBDefaults\n"
      "  object DefaultKey: TqnKBKey\n"
      "    sWidth = 77\n"
      "    OnButtonDown = KeyDown\n"
      "  end\n"
      "end\n");
  const std::string keyboard = ObjectTextToBinaryString("object Keyboard: TqnKBKeyboard\nend\n");
  // Layout: a leading 32-bit header word, then the defaults block and the keyboard block, each
  // preceded by its byte length.
  const std::string file =
      int32le(286) + int32le(defaults.size()) + defaults + int32le(keyboard.size()) + keyboard;
  // Passing the window's Defaults makes the defaults block read into them. A width of 77 shows the
  // block was read despite its OnButtonDown binding.
  ReadKeyboardFileDesigner(*doc_->GetKeyboard(), "k.clavo", file, &doc_->Defaults());
  EXPECT_EQ(doc_->Defaults().DefaultKey()->sWidth(), 77);
}

TEST_F(DesignerTest, TheSelectedRootIsSizedFromItsRightAndBottomHandlesOnly) {
  doc_->Selection().Select(doc_->GetKeyboard());
  // (397, 297) lies on the root's bottom-right handle. A drag of 20 and 10 leaves it 420 by 310.
  doc_->Mouse().MouseDown(TMouseButton::mbLeft, ssLeft, {397, 297});
  doc_->Mouse().MouseMove(ssLeft, {417, 307});
  doc_->Mouse().MouseUp(TMouseButton::mbLeft, 0, {417, 307});
  EXPECT_EQ(doc_->GetKeyboard()->BoundsRect(), (Rect{0, 0, 420, 310}));
  doc_->Selection().Select(doc_->GetKeyboard());
  // A drag from the top-left corner at (2, 2) leaves the bounds as they were.
  doc_->Mouse().MouseDown(TMouseButton::mbLeft, ssLeft, {2, 2});
  doc_->Mouse().MouseMove(ssLeft, {30, 30});
  doc_->Mouse().MouseUp(TMouseButton::mbLeft, 0, {30, 30});
  EXPECT_EQ(doc_->GetKeyboard()->BoundsRect(), (Rect{0, 0, 420, 310}));
}

TEST_F(DesignerTest, HoverShowsTheToolCursorOnSurfacesAndSizingCursorsOnHandles) {
  TControl* key = draw(dtKey, {100, 100, 140, 140});
  services_.tool = dtKey;
  services_.locked = true;
  // Over empty surface, with dtKey as the tool and locked set, the cursor is the tool's own
  // cursor, 101.
  doc_->Mouse().MouseMove(0, {300, 250});
  EXPECT_EQ(doc_->Mouse().CursorAt({300, 250}), 101);
  doc_->Mouse().MouseMove(0, {120, 110});
  // Over the unselected key, the default cursor shows rather than the tool's cursor.
  EXPECT_EQ(doc_->Mouse().CursorAt({120, 110}), crDefault);
  doc_->Selection().Select(key);
  // (139, 139) is the bottom-right corner of the selected key at 100..140, so a diagonal sizing
  // cursor shows.
  doc_->Mouse().MouseMove(0, {139, 139});
  EXPECT_EQ(doc_->Mouse().CursorAt({139, 139}), crSizeNWSE);
}

}  // namespace
}  // namespace clavo::designer::testing

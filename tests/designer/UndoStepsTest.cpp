// Every command that changes a keyboard is one undo step of its own, taken
// before the command changes anything: undoing an older step never drops
// a later edit, and undo and redo walk the steps one by one.
#include <gtest/gtest.h>

#include <functional>

#include "DesignerFixtures.h"
#include "clavo/designer/editors/CaptionEditor.h"
#include "clavo/designer/editors/IndicatorEditor.h"
#include "clavo/designer/editors/KeystrokeEditor.h"
#include "clavo/designlib/Dialogs.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;
using namespace clavo::designlib;

// A keyboard window in the inspector with Key1 (captioned by Label7),
// Key2 above it, Label1 and PageControl1 with one page.
class UndoStepsTest : public DesignerTest {
 protected:
  UndoStepsTest() { build(); }

  // A fresh document for each command of a table.
  void rebuild() {
    doc_.reset();
    doc_ = std::make_unique<KeyboardDocument>(services_, 400, 300);
    doc_->GetKeyboard()->SetSnapToGrid(false);
    build();
  }
  void build() {
    key = dynamic_cast<TqnKBKey*>(draw(dtKey, {10, 10, 50, 40}));
    auto* caption = new TqnKBLabel(key);
    caption->SetName("Label7");
    key->Caption()->Add(caption);
    key2 = draw(dtKey, {60, 10, 100, 40});
    label = draw(dtLabel, {110, 10, 150, 40});
    pageControl = static_cast<TqnKBPageControl*>(draw(dtPageControl, {10, 100, 210, 250}));
    doc_->NewPage();
    doc_->ShowInInspector();
    inspector().Properties().SetDialogs(&dialogs);
  }

  ObjectInspector& inspector() { return *services_.PropEditorIfCreated(); }
  std::string text() { return doc_->GetKeyboard()->SaveToTextString(); }
  void select(std::initializer_list<TControl*> objects) {
    doc_->Selection().Clear();
    for (TControl* c : objects) doc_->Selection().Add(c);
  }
  // An edit of the keyboard's colour in the inspector; the selection stays.
  void colourKeyboard(const std::string& colour) {
    const std::vector<TControl*> before = doc_->Selection().Objects();
    doc_->Selection().Select(doc_->GetKeyboard());
    TypeInRow(inspector().Properties(), "Color", colour);
    doc_->Selection().Clear();
    for (TControl* c : before) doc_->Selection().Add(c);
  }
  // The "..." button of Label1's Lines row.
  void openLinesDialog() {
    select({label});
    TqnPropertyEditor& grid = inspector().Properties();
    grid.SetCurrent(grid.FindRow("Lines"), 1);
    grid.EditButtonClick();
  }
  // A caption editor on Key1's caption.
  std::unique_ptr<CaptionEditor> captionEditor() {
    auto editor = std::make_unique<CaptionEditor>(services_, false, false, 1);
    editor->SetCaptionList(key->Caption());
    editor->SetEditedObject(key);
    return editor;
  }

  RecordingDialogs dialogs;
  TqnKBKey* key = nullptr;
  TControl* key2 = nullptr;
  TControl* label = nullptr;
  TqnKBPageControl* pageControl = nullptr;
};

struct Command {
  const char* name;
  std::function<void()> run;
};

TEST_F(UndoStepsTest, EachCommandIsAStepOfItsOwnBetweenTheEditsAroundIt) {
  const Command commands[] = {
      {"caption editor Apply, one caption to none",
       [this] {
         std::unique_ptr<CaptionEditor> editor = captionEditor();
         editor->Commands().SelectAll();
         editor->Commands().DeleteObject();
         editor->Apply();
       }},
      {"keystroke editor Apply",
       [this] {
         KeystrokeEditor editor;
         editor.SetKey(key);
         editor.AddKey(nullptr, 0x41);
         editor.Apply();
       }},
      {"indicator editor Apply, a state with a binding",
       [this] {
         IndicatorEditor editor;
         editor.SetKeyboard(doc_->GetKeyboard());
         TqnKBIndState* caps = editor.AddIndState(-1, "CapsLock");
         doc_->EventFaker().FakeEvent(caps, "OnStateChanged", "CapsChanged");
         editor.Apply();
       }},
      {"Lines dialog",
       [this] {
         dialogs.stringsAnswers.push_back([](TStrings& lines) {
           lines.SetText("two\r\nlines");
           return true;
         });
         openLinesDialog();
       }},
      {"creating a key", [this] { draw(dtKey, {150, 10, 190, 40}); }},
      {"paste",
       [this] {
         select({key});
         doc_->Clipboard().Copy();
         select({doc_->GetKeyboard()});
         doc_->Clipboard().Paste();
       }},
      {"align",
       [this] {
         select({key, key2});
         doc_->Commands().Align(AlignKind::Left);
       }},
      {"bring to front",
       [this] {
         select({key});
         doc_->Commands().BringToFront();
       }},
      {"send to back",
       [this] {
         select({key2});
         doc_->Commands().SendToBack();
       }},
      {"new page",
       [this] {
         select({pageControl});
         doc_->NewPage();
       }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    rebuild();
    const std::string before = text();
    colourKeyboard("clRed");
    const std::string older = text();
    c.run();
    const std::string commanded = text();
    EXPECT_NE(commanded, older);
    colourKeyboard("clBlue");
    const std::string later = text();
    // Each undo takes back one step: the later edit, the command, the
    // older edit.
    doc_->Commands().UndoCommand();
    EXPECT_EQ(text(), commanded);
    doc_->Commands().UndoCommand();
    EXPECT_EQ(text(), older);
    doc_->Commands().UndoCommand();
    EXPECT_EQ(text(), before);
    for (int i = 0; i < 3; ++i) doc_->Commands().RedoCommand();
    EXPECT_EQ(text(), later);
  }
}

TEST_F(UndoStepsTest, ACommandThatChangesNothingLeavesTheUndoListsAlone) {
  // A step would empty the redo list: the colour undone first must still
  // come back after each of these.
  colourKeyboard("clRed");
  const std::string red = text();
  doc_->Commands().UndoCommand();
  const std::string start = text();
  const Command commands[] = {
      {"cancelled Lines dialog", [this] { openLinesDialog(); }},
      {"the value typed again", [this] { colourKeyboard("clBtnFace"); }},
      {"keystroke editor Apply without an edit",
       [this] {
         KeystrokeEditor editor;
         editor.SetKey(key);
         editor.Apply();
       }},
      {"caption editor Apply without an edit", [this] { captionEditor()->Apply(); }},
      {"bringing the topmost control to the front",
       [this] {
         select({label});
         doc_->Commands().BringToFront();
       }},
      {"deleting only the keyboard",
       [this] {
         select({doc_->GetKeyboard()});
         doc_->Commands().DeleteObject();
       }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    c.run();
    EXPECT_EQ(text(), start);
    ASSERT_TRUE(doc_->Undo().CanRedo());
  }
  doc_->Commands().RedoCommand();
  EXPECT_EQ(text(), red);
}

}  // namespace
}  // namespace clavo::designer::testing

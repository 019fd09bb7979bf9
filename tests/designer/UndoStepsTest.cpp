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
           lines.SetText("two\r\nlines"_ansi);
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

// A fresh keyboard for each case: three keys in a row, the first of which
// selects the first of two pages and closes the page control; a key on the
// second page selects the first page too; the page control is the
// keyboard's global one and the first page its default.
class ExactUndoTest : public DesignerTest {
 protected:
  void rebuild() {
    doc_.reset();
    doc_ = std::make_unique<KeyboardDocument>(services_, 400, 300);
    doc_->GetKeyboard()->SetSnapToGrid(false);
    keys.clear();
    for (int i = 0; i < 3; ++i)
      keys.push_back(dynamic_cast<TqnKBKey*>(draw(dtKey, {10 + 50 * i, 10, 50 + 50 * i, 40})));
    pageControl = static_cast<TqnKBPageControl*>(draw(dtPageControl, {10, 100, 210, 250}));
    doc_->NewPage();
    doc_->Selection().Select(pageControl);
    doc_->NewPage();
    first = pageControl->GetPage(0);
    onPage = dynamic_cast<TqnKBKey*>(draw(dtKey, {20, 120, 60, 150}));
    ASSERT_TRUE(first && onPage && onPage->Parent() == pageControl->GetPage(1));
    keys[0]->SetSelectPage(first);
    keys[0]->SetClosePage(pageControl);
    onPage->SetSelectPage(first);
    pageControl->SetDefaultPage(first);
    doc_->GetKeyboard()->SetGlobalPageControl(pageControl);
  }
  std::string text() { return doc_->GetKeyboard()->SaveToTextString(); }
  // Selects the objects as a user does: each on the page shown (Cut and
  // Delete leave objects of hidden pages alone).
  void select(const std::vector<TControl*>& objects) {
    doc_->Selection().Clear();
    for (TControl* c : objects) {
      for (TControl* p = c; p; p = p->Parent())
        if (auto* page = dynamic_cast<TqnKBPage*>(p)) pageControl->SetActivePage(page);
      doc_->Selection().Add(c);
    }
  }

  std::vector<TqnKBKey*> keys;
  TqnKBPageControl* pageControl = nullptr;
  TqnKBPage* first = nullptr;
  TqnKBKey* onPage = nullptr;
};

TEST_F(ExactUndoTest, UndoOfADeletionGivesBackTheTextBeforeItAndRedoTheTextAfter) {
  struct Deletion {
    const char* name;
    std::function<std::vector<TControl*>()> objects;  // picked after the rebuild
  };
  const Deletion deletions[] = {
      {"the first page", [this] { return std::vector<TControl*>{first}; }},
      {"the page control", [this] { return std::vector<TControl*>{pageControl}; }},
      {"the middle of three keys", [this] { return std::vector<TControl*>{keys[1]}; }},
      {"the last and the first key",
       [this] {
         return std::vector<TControl*>{keys[2], keys[0]};
       }},
      {"a key and the page it selects",
       [this] {
         return std::vector<TControl*>{keys[0], first};
       }},
      {"the key on a page", [this] { return std::vector<TControl*>{onPage}; }},
  };
  for (const Deletion& d : deletions) {
    SCOPED_TRACE(d.name);
    rebuild();
    const std::string before = text();
    select(d.objects());
    doc_->Commands().DeleteObject();
    const std::string after = text();
    ASSERT_NE(after, before);
    // Twice each way: the second round works on the recreated objects.
    for (int round = 0; round < 2; ++round) {
      doc_->Commands().UndoCommand();
      EXPECT_EQ(text(), before);
      doc_->Commands().RedoCommand();
      EXPECT_EQ(text(), after);
    }
  }
}

// One delete takes a key and the page control with its pages and the key on
// them. Every reference into what went is dropped, whoever holds it, and
// undo links each again to the object recreated in its place; redo drops
// them anew.
TEST_F(ExactUndoTest, ReferencesIntoObjectsDeletedTogetherGoAndComeBack) {
  rebuild();
  scripting::TEventFakerList& bindings = doc_->EventFaker();
  bindings.FakeEvent(keys[1], "OnKeyPressed", "SecondPressed");
  bindings.FakeEvent(onPage, "OnKeyPressed", "OnPagePressed");
  TqnKBKeyboard& keyboard = *doc_->GetKeyboard();
  auto named = [&](const char* name) { return keyboard.FindComponent(name); };
  auto nameOf = [](const TComponent* c) { return c ? c->Name() : std::string("(none)"); };
  struct Reference {
    const char* kind;
    std::function<std::string()> target;  // the name of what it points to
    std::string whileDeleted;
  };
  const Reference references[] = {
      {"SelectPage of a key that stays", [&] { return nameOf(keys[0]->SelectPage()); }, "(none)"},
      {"ClosePage of a key that stays", [&] { return nameOf(keys[0]->ClosePage()); }, "(none)"},
      {"the keyboard's GlobalPageControl", [&] { return nameOf(keyboard.GlobalPageControl()); }, "(none)"},
      {"DefaultPage of the page control",
       [&] {
         auto* pc = dynamic_cast<TqnKBPageControl*>(named("PageControl1"));
         return pc ? nameOf(pc->DefaultPage()) : "(no page control)";
       },
       "(no page control)"},
      {"SelectPage of the key on a page",
       [&] {
         auto* key = dynamic_cast<TqnKBKey*>(named("Key4"));
         return key ? nameOf(key->SelectPage()) : "(no key)";
       },
       "(no key)"},
      {"an event of the deleted key",
       [&] { return named("Key2") ? bindings.GetScriptProc(named("Key2"), "OnKeyPressed") : "(no key)"; }, "(no key)"},
      {"an event of the key on a page",
       [&] {
         TComponent* key = named("Key4");
         return key ? bindings.GetScriptProc(key, "OnKeyPressed") : "(no key)";
       },
       "(no key)"},
      {"the selection", [&] { return nameOf(doc_->Selection().Objects().front()); }, keyboard.Name()},
  };
  ASSERT_EQ(onPage->Name(), "Key4");
  std::vector<std::string> before;
  for (const Reference& r : references) before.push_back(r.target());
  select({keys[1], pageControl});
  doc_->Commands().DeleteObject();
  ASSERT_EQ(named("PageControl1"), nullptr);
  // Twice each way: the second round works on the recreated objects.
  for (int round = 0; round < 2; ++round) {
    for (const Reference& r : references) EXPECT_EQ(r.target(), r.whileDeleted) << r.kind << ", round " << round;
    doc_->Commands().UndoCommand();
    for (size_t i = 0; i < std::size(references); ++i) {
      if (std::string(references[i].kind) == "the selection") continue;  // what the undo gave back
      EXPECT_EQ(references[i].target(), before[i]) << references[i].kind << ", round " << round;
    }
    doc_->Commands().RedoCommand();
  }
}

TEST_F(ExactUndoTest, AnUndonePageIsAPageOfItsControlAgainInItsPlace) {
  rebuild();
  TqnKBPage* second = pageControl->GetPage(1);
  select({first});
  doc_->Commands().DeleteObject();
  doc_->Commands().UndoCommand();
  ASSERT_EQ(pageControl->PageCount(), 2);
  EXPECT_EQ(pageControl->GetPage(1), second);
  EXPECT_EQ(pageControl->GetPage(0)->Name(), "Page1");
  EXPECT_EQ(pageControl->DefaultPage(), pageControl->GetPage(0));
  pageControl->SetActivePage(pageControl->GetPage(0));
  EXPECT_TRUE(pageControl->GetPage(0)->Visible());
  EXPECT_FALSE(second->Visible());
}

TEST_F(ExactUndoTest, UndoOfAChangeToAPageControlKeepsItsPagesOnce) {
  const Command commands[] = {
      {"a move by the arrow key",
       [this] {
         select({pageControl});
         doc_->Commands().KeyDown(dkRight, 0);
       }},
      {"the first page brought to the front",
       [this] {
         select({first});
         doc_->Commands().BringToFront();
       }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    rebuild();
    const std::string before = text();
    c.run();
    doc_->Commands().UndoCommand();
    EXPECT_EQ(text(), before);
    EXPECT_EQ(pageControl->PageCount(), 2);
    EXPECT_EQ(pageControl->GetPage(0), first);
  }
}

}  // namespace
}  // namespace clavo::designer::testing

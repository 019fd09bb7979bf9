// The design surface's mouse protocol and commands on a keyboard document:
// creating with tools, naming, rubber bands, moving and resizing on the
// grid, deletion with undo, alignment, the clipboard and the debug dump.
#include <gtest/gtest.h>

#include "DesignerFixtures.h"
#include "clavo/model/keyboard/DesignHost.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;

TEST_F(DesignerTest, ToolsCreateNamedObjectsAndFallBackToSelectUnlessLocked) {
  TControl* k1 = draw(dtKey, {10, 10, 60, 40});
  ASSERT_NE(dynamic_cast<TqnKBKey*>(k1), nullptr);
  EXPECT_EQ(k1->Name(), "Key1");
  EXPECT_EQ(k1->BoundsRect(), (Rect{10, 10, 60, 40}));
  EXPECT_EQ(services_.tool, dtSelect);
  // A band under 5 pixels keeps the default size at its top-left corner.
  services_.locked = true;
  TControl* k2 = draw(dtKey, {100, 10, 104, 40});
  EXPECT_EQ(k2->Name(), "Key2");
  EXPECT_EQ(k2->BoundsRect(), (Rect{100, 10, 140, 50}));
  EXPECT_EQ(services_.tool, dtKey);
  TControl* k3 = draw(dtKey, {150, 10, 155, 15});
  EXPECT_EQ(k3->BoundsRect(), (Rect{150, 10, 155, 15}));
  // With a creation tool a drag that starts on a key moves it.
  drag({12, 12}, {32, 12});
  EXPECT_EQ(k1->Left(), 30);
  EXPECT_EQ(doc_->AllObjects().size(), 3u);
}

// A new panel takes the window's zoom, its parent's grid and the window's
// cursor, and has the grab handles of the size it was drawn at, or from a
// click, of its own size.
TEST_F(DesignerTest, NewPanelsTakeTheWindowsZoomGridCursorAndGrabHandles) {
  doc_->SetZoom(2);
  doc_->GetKeyboard()->SetGridWidth(4);
  doc_->GetKeyboard()->SetGridHeight(6);
  for (Rect band : {Rect{20, 20, 220, 140}, Rect{300, 20, 302, 22}}) {
    auto* panel = dynamic_cast<TqnKBPanel*>(draw(dtPanel, band));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Scale(), 2);
    EXPECT_EQ(panel->GridWidth(), 4);
    EXPECT_EQ(panel->GridHeight(), 6);
    EXPECT_EQ(panel->Cursor(), doc_->GetKeyboard()->Cursor());
    EXPECT_EQ(panel->GrabHandles(), LayoutGrabHandles(panel->ClientWidth(), panel->ClientHeight()));
    EXPECT_NE(panel->GrabHandles()[7], (Rect{0, 0, 0, 0}));
  }
}

TEST_F(DesignerTest, SnappingPutsNewObjectsOnTheGridAndMovesInWholeCells) {
  doc_->GetKeyboard()->SetSnapToGrid(true);
  TControl* key = draw(dtKey, {13, 7, 53, 47});
  EXPECT_EQ(key->BoundsRect(), (Rect{10, 0, 50, 40}));
  key->SetBounds(13, 7, 40, 40);
  drag({20, 20}, {45, 20});
  EXPECT_EQ(key->Left(), 33);
  EXPECT_EQ(key->Top(), 7);
  // A grid step of 0 snaps nothing and divides by nothing.
  doc_->GetKeyboard()->SetGridWidth(0);
  drag({40, 20}, {47, 20});
  EXPECT_EQ(key->Left(), 40);
}

TEST_F(DesignerTest, MovesFollowThePointerInWholeUnzoomedPixelsAfterThreshold) {
  TControl* key = draw(dtKey, {10, 10, 50, 50});
  doc_->SetZoom(2);
  ASSERT_EQ(key->Left(), 20);
  struct Case {
    int dx;
    int moved;
  };
  for (const Case& c : {Case{2, 0}, Case{3, 0}, Case{4, 4}}) {
    key->SetBounds(20, 20, key->Width(), key->Height());
    doc_->Mouse().MouseDown(TMouseButton::mbLeft, ssLeft, {30, 30});
    doc_->Mouse().MouseMove(ssLeft, {30 + c.dx, 30});
    doc_->Mouse().MouseUp(TMouseButton::mbLeft, 0, {30 + c.dx, 30});
    EXPECT_EQ(key->Left() - 20, c.moved) << c.dx;
  }
}

TEST_F(DesignerTest, ResizingStopsAnEdgeThatWouldCrossTheOtherOne) {
  TControl* key = draw(dtKey, {100, 100, 140, 140});
  // The right handle (4) lies at x 35..40, y 17..22 of the key.
  doc_->Mouse().MouseDown(TMouseButton::mbLeft, ssLeft, {137, 119});
  doc_->Mouse().MouseMove(ssLeft, {127, 119});
  EXPECT_EQ(key->Width(), 30);
  doc_->Mouse().MouseMove(ssLeft, {90, 119});  // left of the key's left edge
  EXPECT_EQ(key->Width(), 30);
  // Coming back it follows again, from where the pointer was.
  doc_->Mouse().MouseMove(ssLeft, {110, 119});
  EXPECT_EQ(key->Width(), 50);
  doc_->Mouse().MouseUp(TMouseButton::mbLeft, 0, {110, 119});
  EXPECT_EQ(key->Left(), 100);
}

TEST_F(DesignerTest, RubberBandsSelectWhollyInsideObjectsOrTheContainer) {
  TControl* a = draw(dtKey, {10, 10, 50, 50});
  TControl* b = draw(dtKey, {60, 10, 100, 50});
  draw(dtKey, {200, 10, 240, 50});
  drag({5, 5}, {150, 80});
  EXPECT_EQ(doc_->Selection().Objects(), (std::vector<TControl*>{a, b}));
  // A click on the background selects the keyboard; Shift adds it.
  click({300, 200});
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Keyboard"}));
  doc_->Selection().Select(a);
  click({300, 200}, ssShift);
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Key1", "Keyboard"}));
  // Ctrl+drag inside a panel bands inside it; a plain drag moves the panel.
  TControl* panel = draw(dtPanel, {100, 100, 300, 250});
  services_.tool = dtKey;
  drag({110, 110}, {150, 150});
  TControl* inner = doc_->Selection().Objects()[0];
  EXPECT_EQ(inner->Parent(), panel);
  drag({105, 105}, {190, 200}, ssCtrl);
  EXPECT_EQ(doc_->Selection().Objects(), (std::vector<TControl*>{inner}));
  drag({102, 102}, {112, 102});
  EXPECT_EQ(panel->Left(), 110);
}

TEST_F(DesignerTest, DeletingAPanelIsOneUndoStepThatBringsItsKeysBack) {
  TControl* panel = draw(dtPanel, {100, 100, 300, 250});
  services_.tool = dtKey;
  drag({110, 110}, {150, 150});
  services_.tool = dtKey;
  drag({160, 110}, {200, 150});
  doc_->Selection().Select(panel);
  doc_->Commands().DeleteObject();
  EXPECT_TRUE(doc_->AllObjects().empty());
  EXPECT_EQ(doc_->GetKeyboard()->ComponentCount(), 0);
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Keyboard"}));
  doc_->Commands().UndoCommand();
  EXPECT_EQ(namesOf(doc_->AllObjects()), (std::vector<std::string>{"Panel1", "Key1", "Key2"}));
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Panel1"}));
  // The step before the deletion is the drawing of Key2.
  doc_->Commands().UndoCommand();
  EXPECT_EQ(namesOf(doc_->AllObjects()), (std::vector<std::string>{"Panel1", "Key1"}));
  doc_->Commands().RedoCommand();
  doc_->Commands().RedoCommand();
  EXPECT_TRUE(doc_->AllObjects().empty());
  // Deleting with the keyboard selected too leaves the keyboard.
  doc_->Commands().UndoCommand();
  doc_->Commands().SelectAll();
  doc_->Selection().Add(doc_->GetKeyboard());
  doc_->Commands().DeleteObject();
  EXPECT_TRUE(doc_->AllObjects().empty());
}

TEST_F(DesignerTest, AMoveOfSeveralObjectsIsOneUndoStep) {
  TControl* a = draw(dtKey, {10, 10, 50, 50});
  TControl* b = draw(dtKey, {60, 10, 100, 50});
  doc_->Selection().Select(a);
  doc_->Selection().Add(b);
  drag({20, 20}, {40, 60});
  EXPECT_EQ(a->Left(), 30);
  EXPECT_EQ(b->Left(), 80);
  doc_->Commands().UndoCommand();
  const auto all = doc_->AllObjects();
  EXPECT_EQ(all[0]->Left(), 10);
  EXPECT_EQ(all[1]->Left(), 60);
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Key1", "Key2"}));
}

TEST_F(DesignerTest, AlignmentMovesEveryObjectButTheFirst) {
  TControl* a = draw(dtKey, {10, 10, 50, 50});
  TControl* b = draw(dtKey, {70, 60, 90, 100});
  TControl* c = draw(dtKey, {120, 30, 180, 60});
  doc_->Selection().Select(a);
  doc_->Selection().Add(b);
  doc_->Selection().Add(c);
  doc_->Commands().Align(AlignKind::Right);
  EXPECT_EQ(a->Left(), 10);
  EXPECT_EQ(b->Left() + b->Width(), 50);
  EXPECT_EQ(c->Left() + c->Width(), 50);
  doc_->Commands().Align(AlignKind::Horizontally);
  EXPECT_EQ(b->Top(), 10 + 20 - 20);
  EXPECT_EQ(c->Top(), 10 + 20 - 15);
}

TEST_F(DesignerTest, CopyAndPasteGiveFreeNamesInsideTheTarget) {
  TControl* panel = draw(dtPanel, {10, 10, 210, 110});
  services_.tool = dtKey;
  drag({20, 20}, {60, 60});
  services_.tool = dtKey;
  drag({70, 20}, {110, 60});
  doc_->Selection().Select(panel);
  doc_->Clipboard().Copy();
  // After the copy the keys belong to the keyboard again.
  for (TControl* c : doc_->AllObjects()) EXPECT_EQ(c->Owner(), doc_->GetKeyboard()) << c->Name();
  const std::string text = *services_.ui.clipboard;
  EXPECT_EQ(text.rfind("object Panel1: TqnKBPanel", 0), 0u) << text;

  TControl* target = draw(dtPanel, {10, 120, 390, 290});
  doc_->Selection().Select(target);
  doc_->Clipboard().Paste();
  const auto pasted = doc_->Selection().Objects();
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->Name(), "Panel3");
  EXPECT_EQ(pasted[0]->Parent(), target);
  EXPECT_EQ(namesOf(static_cast<TWinControl*>(pasted[0])->controls()), (std::vector<std::string>{"Key4", "Key3"}));
  for (TControl* c : doc_->AllObjects()) EXPECT_EQ(c->Owner(), doc_->GetKeyboard()) << c->Name();
  // Pushed inside the target.
  EXPECT_LE(pasted[0]->Left() + pasted[0]->Width(), target->Width());
}

// Keys (with their captions) pasted where their names are taken get the
// lowest free numbers, compared without regard to case, one after another;
// a free name stays. A long paste shows the busy cursor meanwhile.
TEST_F(DesignerTest, PastedObjectsTakeTheLowestFreeNamesInOrder) {
  auto key = [](const std::string& name, const std::string& caption) {
    return "object " + name + ": TqnKBKey\n  CaptionList = (\n    " + caption + ")\n  object " + caption +
           ": TqnKBLabel\n  end\nend\n";
  };
  services_.ui.clipboard = key("Key1", "Label1") + key("Key3", "Label2");
  doc_->Selection().Select(doc_->GetKeyboard());
  doc_->Clipboard().Paste();
  ASSERT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Key1", "Key3"}));
  EXPECT_TRUE(services_.ui.busyChanges.empty());

  services_.ui.clipboard = key("KEY1", "Label1") + key("Key7", "label2") + key("Key3", "Label9") + key("Key1", "Label1");
  doc_->Selection().Select(doc_->GetKeyboard());
  doc_->Clipboard().Paste();
  EXPECT_EQ(namesOf(doc_->Selection().Objects()), (std::vector<std::string>{"Key2", "Key7", "Key4", "Key5"}));
  std::vector<std::string> captions;
  for (TControl* c : doc_->Selection().Objects()) captions.push_back(c->components()[0]->Name());
  EXPECT_EQ(captions, (std::vector<std::string>{"Label3", "Label4", "Label9", "Label5"}));

  std::string many;
  for (int i = 0; i < 400; ++i) many += key("Key1", "Label1") + std::string(200, ' ');
  services_.ui.clipboard = many;
  doc_->Selection().Select(doc_->GetKeyboard());
  doc_->Clipboard().Paste();
  ASSERT_EQ(doc_->Selection().Count(), 400);
  EXPECT_EQ(doc_->Selection().Objects()[0]->Name(), "Key6");
  EXPECT_EQ(doc_->Selection().Objects()[1]->Name(), "Key8");
  EXPECT_EQ(doc_->Selection().Objects()[399]->Name(), "Key406");
  EXPECT_EQ(doc_->Selection().Objects()[3]->components()[0]->Name(), "Label10");
  EXPECT_EQ(doc_->Selection().Objects()[399]->components()[0]->Name(), "Label406");
  EXPECT_EQ(services_.ui.busyChanges, (std::vector<bool>{true, false}));
  // Later names come from the whole keyboard again.
  doc_->Selection().Select(doc_->GetKeyboard());
  EXPECT_EQ(doc_->MakeObjectName(TqnKBKey::staticClassInfo(), nullptr), "Key407");
}

// The words that open and close objects in the text form are names and
// values like any others: a key so named, or a key whose page is so named,
// is copied and pasted whole, without a message.
TEST_F(DesignerTest, NamesAndReferencesThatAreWordsOfTheTextFormCopyAndPaste) {
  auto* pages = static_cast<TqnKBPageControl*>(draw(dtPageControl, {10, 100, 200, 250}));
  doc_->NewPage();
  TqnKBPage* page = pages->ActivePage();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* keyName;
    const char* pageName;  // the page the key selects; none when empty
  };
  const Case cases[] = {
      {"End", ""}, {"Item", ""}, {"Object", ""}, {"Inherited", ""}, {"Inline", ""}, {"ToEnd", "End"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyName);
    page->SetName(*c.pageName ? c.pageName : "Page1");
    auto* key = static_cast<TqnKBKey*>(draw(dtKey, {250, 20, 290, 60}));
    key->SetName(c.keyName);
    key->SetSelectPage(*c.pageName ? page : nullptr);
    doc_->Selection().Select(key);
    doc_->Clipboard().Copy();
    if (*c.pageName)
      EXPECT_NE(services_.ui.clipboard->find("SelectPage = " + doc_->GetKeyboard()->Name() + ".End\r\n"),
                std::string::npos);
    doc_->Selection().Select(doc_->GetKeyboard());
    services_.ui.messages.clear();
    doc_->Clipboard().Paste();
    EXPECT_EQ(services_.ui.messages, std::vector<std::string>{});
    ASSERT_EQ(doc_->Selection().Count(), 1);
    auto* pasted = dynamic_cast<TqnKBKey*>(doc_->Selection().Objects()[0]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Width(), key->Width());
    doc_->Selection().Select(doc_->GetKeyboard());
    delete pasted;
    delete key;
  }
}

TEST_F(DesignerTest, CopyingOrCuttingTheKeyboardItselfGivesItsTextFormThatPastesAsANewKeyboard) {
  TControl* panel = draw(dtPanel, {10, 10, 210, 110});
  services_.tool = dtKey;
  drag({20, 20}, {60, 60});
  draw(dtKey, {250, 20, 290, 60});
  const std::string whole = doc_->GetKeyboard()->SaveToTextString();
  struct Case {
    const char* name;
    bool cut;
  };
  for (const Case c : {Case{"copy", false}, Case{"cut", true}}) {
    SCOPED_TRACE(c.name);
    services_.ui.clipboard.reset();
    doc_->Selection().Select(doc_->GetKeyboard());
    doc_->Clipboard().Copy();
    if (c.cut) doc_->Commands().DeleteObject();
    EXPECT_TRUE(services_.ui.messages.empty());
    EXPECT_EQ(services_.ui.clipboard, whole);
    // Nothing changed hands or went away, the root included.
    EXPECT_EQ(doc_->GetKeyboard()->SaveToTextString(), whole);
    for (TControl* o : doc_->AllObjects()) EXPECT_EQ(o->Owner(), doc_->GetKeyboard()) << o->Name();
    EXPECT_EQ(doc_->Selection().Objects(), (std::vector<TControl*>{doc_->GetKeyboard()}));
  }
  // Pasted, it opens as a new keyboard; the one here stays as it is.
  doc_->Clipboard().Paste();
  EXPECT_EQ(services_.pastedKeyboards, (std::vector<std::string>{whole}));
  EXPECT_EQ(doc_->GetKeyboard()->SaveToTextString(), whole);
  // A panel still copies as the panel alone.
  doc_->Selection().Select(panel);
  doc_->Clipboard().Copy();
  EXPECT_EQ(services_.ui.clipboard->rfind("object Panel1: TqnKBPanel", 0), 0u);
}

TEST_F(DesignerTest, PastingReportsEachObjectThatCannotBePlacedAndPastesTheOthers) {
  TControl* key = draw(dtKey, {10, 10, 50, 50});
  const std::string before = doc_->GetKeyboard()->SaveToBinaryString();
  struct Case {
    const char* text;
    std::vector<std::string> pasted;  // the selection afterwards
    size_t messages;
  };
  const Case cases[] = {
      {"hello", {"Keyboard"}, 1},
      {"object X: TqnKBKey\n  pLeft = 1\n", {"Keyboard"}, 1},  // cut short
      {"object X: TqnKBKey\n  NoSuchProperty = 1\nend\n", {"Keyboard"}, 1},
      {"object X: TqnKBNoSuchClass\nend\n", {"Keyboard"}, 1},
      {"object X: TqnKBDefaults\nend\n", {"Keyboard"}, 1},
      // One bad object among good ones: the good ones are pasted.
      {"object A: TqnKBKey\nend\nobject B: TqnKBKey\n  pLeft = 'x'\nend\nobject C: TqnKBKey\nend\n",
       {"A", "C"}, 1},
      {"object A: TqnKBKey\nend\nobject B: TqnKBNoSuchClass\nend\nobject C: TqnKBDefaults\nend\n"
       "object D: TqnKBKey\nend\n",
       {"A", "D"}, 2},
      // Text that stops being well formed ends the paste after what came
      // before it.
      {"object A: TqnKBKey\nend\nobject B: TqnKBLabel\n  Text = 'open\nend\nobject C: TqnKBKey\nend\n", {"A"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    doc_->Selection().Select(doc_->GetKeyboard());
    services_.ui.clipboard = c.text;
    services_.ui.messages.clear();
    doc_->Clipboard().Paste();
    ASSERT_EQ(services_.ui.messages.size(), c.messages);
    for (const std::string& m : services_.ui.messages) EXPECT_EQ(m.rfind("Could not paste object:\r\n", 0), 0u) << m;
    EXPECT_EQ(namesOf(doc_->Selection().Objects()), c.pasted);
    // Only what was pasted was added.
    for (TControl* o : doc_->Selection().Objects())
      if (o != doc_->GetKeyboard()) delete o;
    EXPECT_EQ(doc_->GetKeyboard()->SaveToBinaryString(), before);
  }
  // Paste needs exactly one selected surface.
  doc_->Selection().Select(key);
  services_.ui.clipboard = "object A: TqnKBKey\nend\n";
  doc_->Clipboard().Paste();
  EXPECT_EQ(doc_->AllObjects().size(), 1u);
  // A whole keyboard goes to a new window.
  doc_->Selection().Select(doc_->GetKeyboard());
  services_.ui.clipboard = "object Keyboard: tqnkbkeyboard\nend\n";
  doc_->Clipboard().Paste();
  EXPECT_EQ(services_.pastedKeyboards.size(), 1u);
}

TEST_F(DesignerTest, KeysMoveTheSelectionAndEscapeSelectsTheParent) {
  TControl* panel = draw(dtPanel, {100, 100, 300, 250});
  services_.tool = dtKey;
  drag({110, 110}, {150, 150});
  TControl* key = doc_->Selection().Objects()[0];
  doc_->SetZoom(2);
  const int left = key->Left();
  doc_->Commands().KeyDown(dkRight, 0);
  EXPECT_EQ(key->Left(), left + 2);
  doc_->Commands().UndoCommand();
  EXPECT_EQ(doc_->Selection().Objects()[0]->Left(), left);
  doc_->Commands().KeyDown(dkEscape, 0);
  EXPECT_EQ(doc_->Selection().Objects(), (std::vector<TControl*>{doc_->AllObjects()[0]}));
  (void)panel;
  // The wheel zooms out when turned away, and is used up at the limits.
  EXPECT_TRUE(doc_->Mouse().MouseWheel(120));
  EXPECT_EQ(doc_->Zoom(), 1);
  EXPECT_TRUE(doc_->Mouse().MouseWheel(120));
  EXPECT_EQ(doc_->Zoom(), 1);
  EXPECT_FALSE(doc_->Mouse().MouseWheel(0));
}

TEST_F(DesignerTest, DebugDumpListsOwnedComponentsAndChildControls) {
  draw(dtPanel, {100, 100, 300, 250});
  services_.tool = dtKey;
  drag({110, 110}, {150, 150});
  doc_->Commands().KeyDown(dkF12, ssShift | ssCtrl);
  EXPECT_EQ(lineBytes(services_.debugLines),
            (std::vector<std::string>{"Owned components:", "  Panel1 (TqnKBPanel)", "  Key1 (TqnKBKey)", "",
                                      "Child controls:", "  Panel1 (TqnKBPanel)", "    Key1 (TqnKBKey)"}));
}

TEST_F(DesignerTest, ContextMenuOffersWhatEverySelectedObjectOffers) {
  TControl* key = draw(dtKey, {10, 10, 50, 50});
  TControl* image = draw(dtImage, {60, 10, 100, 50});
  TControl* region = draw(dtRegion, {110, 10, 150, 50});
  doc_->Selection().Select(key);
  doc_->Selection().Add(image);
  ContextMenuState m = doc_->Commands().ContextMenu();
  EXPECT_TRUE(m.setColor && m.clearImage && m.align);
  EXPECT_FALSE(m.editCaption || m.editKeystrokes);
  doc_->Selection().Select(key);
  doc_->Selection().Add(region);
  m = doc_->Commands().ContextMenu();
  EXPECT_FALSE(m.setColor || m.clearImage);
  auto* pc = static_cast<TqnKBPageControl*>(draw(dtPageControl, {10, 100, 200, 250}));
  doc_->NewPage();
  doc_->Selection().Select(pc);
  doc_->NewPage();
  m = doc_->Commands().ContextMenu();
  EXPECT_TRUE(m.selectPage && m.newPage);
  EXPECT_EQ(m.pages, (std::vector<std::string>{"Page1", "Page2"}));
  doc_->Commands().SelectPage("Page1");
  EXPECT_EQ(pc->ActivePage()->Name(), "Page1");
  doc_->Commands().SelectPageControl();
  EXPECT_EQ(pc->ActivePage(), nullptr);
}

}  // namespace
}  // namespace clavo::designer::testing

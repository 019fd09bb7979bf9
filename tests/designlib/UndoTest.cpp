// Snapshot undo over a keyboard: deleting a panel with its keys and undoing
// it, snapshots kept by keys recreated with their panel, move steps, one
// step per command, names given after a restore, and snapshots read back
// into components that still exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignFixtures.h"
#include "clavo/designlib/undo/Undo.h"

namespace clavo::designlib {
namespace {

using namespace model;
using testing::addKey;
using testing::makeSmallKeyboard;
using testing::streamUnder;
using testing::textOf;

// Frees a container the way the designer deletes one: what is placed on it
// goes with it.
void deleteWithContents(TWinControl* container) {
  for (TControl* c : container->controls()) {
    if (auto* inner = dynamic_cast<TWinControl*>(c))
      deleteWithContents(inner);
    else
      delete c;
  }
  delete container;
}

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = makeSmallKeyboard();
    undo.SetAllowRedo(true);
  }
  testing::SmallKeyboard s;
  TUndo undo{nullptr};
};

TEST_F(UndoTest, UndoOfDeletingAPanelBringsItBackWithItsKeysByteForByteAndRedoDeletesItAgain) {
  const std::string panelBefore = streamUnder(*s.panel);
  const std::string keyboardBefore = textOf(*s.kb);
  // One command: the panel and a key on it are selected; the key travels in
  // the panel's snapshot.
  undo.SaveStates({s.panel, s.key1});
  EXPECT_EQ(undo.UndoStack().Count(), 1u);
  deleteWithContents(s.panel);
  ASSERT_EQ(s.kb->FindComponent("Panel1"), nullptr);
  ASSERT_EQ(s.kb->FindComponent("Key1"), nullptr);

  TComponent* restored = undo.Undo();
  auto* panel = dynamic_cast<TqnKBPanel*>(s.kb->FindComponent("Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(restored, panel);
  EXPECT_EQ(panel->Parent(), s.kb.get());
  EXPECT_EQ(panel->ControlCount(), 2);
  EXPECT_EQ(streamUnder(*panel), panelBefore);
  EXPECT_EQ(textOf(*s.kb), keyboardBefore);
  EXPECT_TRUE(undo.CanRedo());

  // Redo deletes the panel and what was placed on it.
  EXPECT_EQ(undo.Redo(), nullptr);
  EXPECT_EQ(s.kb->FindComponent("Panel1"), nullptr);
  EXPECT_EQ(s.kb->FindComponent("Key1"), nullptr);
  EXPECT_EQ(s.kb->FindComponent("Key2"), nullptr);

  // And undo once more brings it back again.
  undo.Undo();
  ASSERT_NE(s.kb->FindComponent("Panel1"), nullptr);
  EXPECT_EQ(textOf(*s.kb), keyboardBefore);
}

TEST_F(UndoTest, AKeyRecreatedInsideARestoredPanelKeepsItsEarlierSnapshots) {
  undo.SaveState(s.key1);  // a move of Key1
  s.key1->SetpLeft(30);
  undo.SaveState(s.panel);  // then the panel is deleted
  deleteWithContents(s.panel);

  undo.Undo();  // the panel and Key1 (at 30) come back
  auto* key1 = dynamic_cast<TqnKBKey*>(s.kb->FindComponent("Key1"));
  ASSERT_NE(key1, nullptr);
  EXPECT_EQ(key1->pLeft(), 30);
  // The move's snapshot works on the recreated key, not on a second one.
  EXPECT_EQ(undo.Undo(), key1);
  EXPECT_EQ(key1->pLeft(), 4);
  EXPECT_EQ(s.kb->ComponentCount(), 4);
}

TEST_F(UndoTest, AKeyLostAndRecreatedTwiceStaysLinkedToItsEarlierSnapshots) {
  // Each round Key1 is moved, then the panel is deleted and brought back:
  // Key1 is destroyed with it and recreated by the panel's snapshot. The
  // second move is taken of the recreated key.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto* key1 = dynamic_cast<TqnKBKey*>(s.kb->FindComponent("Key1"));
    ASSERT_NE(key1, nullptr);
    undo.SaveState(key1);
    key1->SetpLeft(30 + 10 * round);
    undo.SaveState(s.kb->FindComponent("Panel1"));
    deleteWithContents(dynamic_cast<TWinControl*>(s.kb->FindComponent("Panel1")));
    undo.Undo();
    key1 = dynamic_cast<TqnKBKey*>(s.kb->FindComponent("Key1"));
    ASSERT_NE(key1, nullptr);
    EXPECT_EQ(key1->pLeft(), 30 + 10 * round);
  }
  // Both moves work on the key there is now, not on a second one.
  auto* key1 = dynamic_cast<TqnKBKey*>(s.kb->FindComponent("Key1"));
  for (int left : {30, 4}) {
    EXPECT_EQ(undo.Undo(), key1);
    EXPECT_EQ(key1->pLeft(), left);
  }
  EXPECT_EQ(s.kb->ComponentCount(), 4);
}

std::vector<std::string> childNames(const TWinControl& parent) {
  std::vector<std::string> names;
  for (TControl* c : parent.controls()) names.push_back(c->Name());
  return names;
}

// Keys deleted from amid their siblings (the bottom and the top one, two
// neighbours, listed out of order) come back each between the keys it
// stood between; redo takes them out and leaves the others in their order.
TEST_F(UndoTest, KeysDeletedFromAmidTheirSiblingsComeBackInTheirPlaces) {
  for (int i = 1; i <= 8; ++i) addKey(*s.kb, *s.panel, "Pad" + std::to_string(i), 4 * i);
  const std::vector<std::string> before = childNames(*s.panel);
  const std::string keyboardBefore = textOf(*s.kb);
  const std::vector<std::string> doomed{"Pad5", "Key1", "Pad2", "Pad3", "Pad8"};
  std::vector<TComponent*> selected;
  for (const std::string& name : doomed) selected.push_back(s.kb->FindComponent(name));
  undo.SaveStates(selected);
  for (TComponent* c : selected) delete c;
  const std::vector<std::string> after = childNames(*s.panel);
  ASSERT_EQ(after, (std::vector<std::string>{"Key2", "Pad1", "Pad4", "Pad6", "Pad7"}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    undo.Undo();
    EXPECT_EQ(childNames(*s.panel), before);
    EXPECT_EQ(textOf(*s.kb), keyboardBefore);
    undo.Redo();
    EXPECT_EQ(childNames(*s.panel), after);
  }
}

TEST_F(UndoTest, MoveAndResizeStepsUndoAndRedoInOrder) {
  undo.SaveState(s.key3);
  s.key3->SetpLeft(260);
  undo.SaveState(s.key3);
  s.key3->SetsWidth(80);

  EXPECT_EQ(undo.Undo(), s.key3);
  EXPECT_EQ(s.key3->sWidth(), 40);
  EXPECT_EQ(s.key3->pLeft(), 260);
  EXPECT_EQ(undo.Undo(), s.key3);
  EXPECT_EQ(s.key3->pLeft(), 250);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_EQ(undo.Undo(), nullptr);
  // Each undone step left the state it replaced for its redo.
  EXPECT_EQ(undo.RedoStack().Count(), 2u);

  EXPECT_EQ(undo.Redo(), s.key3);
  EXPECT_EQ(s.key3->pLeft(), 260);
  EXPECT_EQ(undo.Redo(), s.key3);
  EXPECT_EQ(s.key3->sWidth(), 80);
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.RedoStack().Count(), 0u);
  EXPECT_EQ(undo.UndoStack().Count(), 2u);
}

TEST_F(UndoTest, OneCommandOnSeveralComponentsIsOneStep) {
  undo.SaveStates({s.key1, s.key2, s.key3});
  for (TqnKBKey* k : {s.key1, s.key2, s.key3}) k->SetpTop(k->pTop() + 10);
  EXPECT_EQ(undo.Undo(), s.key1);
  EXPECT_EQ(undo.LastRestored(), (std::vector<TComponent*>{s.key1, s.key2, s.key3}));
  for (TqnKBKey* k : {s.key1, s.key2, s.key3}) EXPECT_EQ(k->pTop(), 4);
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoTest, ANewSnapshotEmptiesTheRedoStackOnlyWhenRedoIsAllowed) {
  for (bool allow : {true, false}) {
    TUndo u(nullptr);
    u.SetAllowRedo(allow);
    u.SaveState(s.key3);
    s.key3->SetpLeft(1);
    u.Undo();
    EXPECT_EQ(u.CanRedo(), allow);
    u.SaveState(s.key3);
    EXPECT_FALSE(u.CanRedo());
    EXPECT_EQ(u.Redo(), nullptr);
  }
}

TEST_F(UndoTest, OnSetNameSeesEveryRestoreAndNamesARecreatedComponent) {
  std::vector<std::pair<bool, TComponent*>> calls;  // (sender is the snapshot, component)
  undo.OnSetName = TSetNameEvent(this, [&](TObject* sender, TComponent* c) {
    calls.emplace_back(dynamic_cast<TUndoState*>(sender) != nullptr, c);
    if (c->Name().empty()) c->SetName("Key9");
  });
  s.key3->SetName("");
  undo.SaveState(s.key3);
  delete s.key3;
  TComponent* restored = undo.Undo();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Name(), "Key9");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].first);
  EXPECT_EQ(calls[0].second, restored);
  // The caption came back with the key, in its caption list.
  auto* key = dynamic_cast<TqnKBKey*>(restored);
  ASSERT_EQ(key->Caption()->Count(), 1);
  EXPECT_EQ(key->Caption()->Items(0)->Owner(), key);
}

TEST_F(UndoTest, ASnapshotReadIntoAnExistingComponentGivesBackExactlyTheSavedState) {
  const std::string before = streamUnder(*s.key3);
  undo.SaveState(s.key3);
  // Values the stream leaves out (default colour, empty hint, no page link,
  // empty picture) and the caption list all change.
  s.key3->SetColor(colors::clRed);
  s.key3->SetHint("help"_ansi);
  s.key3->ReleasedBevel()->SetOuterWidth(3);
  s.key3->Background()->SetGraphic("TBitmap", "BM....");
  s.caption->SetText("Tab"_ansi);
  EXPECT_EQ(undo.Undo(), s.key3);
  EXPECT_EQ(streamUnder(*s.key3), before);
  EXPECT_EQ(s.key3->Caption()->Count(), 1);
  EXPECT_EQ(s.kb->FindComponent("Key3")->ComponentCount(), 1);
}

TEST_F(UndoTest, AKeyWhoseParentWasDestroyedComesBackWithoutAParent) {
  undo.SaveState(s.key1);
  delete s.key1;
  deleteWithContents(s.panel);
  auto* key = dynamic_cast<TqnKBKey*>(undo.Undo());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Owner(), s.kb.get());
  EXPECT_EQ(key->Parent(), nullptr);
}

}  // namespace
}  // namespace clavo::designlib

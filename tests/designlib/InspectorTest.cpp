// The inspector's logic without a widget: registrations as the whitelist
// and the lookup's tie rules, rows for one or several objects, committing
// typed texts, child rows, refreshes and objects destroyed while shown.
#include <gtest/gtest.h>

#include "DesignFixtures.h"
#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designlib {
namespace {

using namespace model;

std::vector<std::string> keys(const TqnPropertyEditor& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.RowCount(); ++i) out.push_back(g.Key(i));
  return out;
}

TEST(EditorLookupTest, TheBestFittingRegistrationWinsAndTheEarlierOneOnATie) {
  const ClassInfo& key = TqnKBKey::staticClassInfo();
  const PropInfo& color = *key.findProp("Color");
  const PropInfo& keyType = *key.findProp("KeyType");
  const PropInfo& selectPage = *key.findProp("SelectPage");
  const TqnEditorClass& a = TqnIntEditor::staticEditorClass();
  const TqnEditorClass& b = TqnOrdEditor::staticEditorClass();
  struct Case {
    const char* what;
    std::vector<TqnEditorItem> items;
    const PropInfo* prop;
    const TqnEditorClass* expected;
  };
  const std::vector<Case> cases = {
      {"nothing fits", {{&typeInteger(), nullptr, "", &a}}, &color, nullptr},
      {"tie: the earlier", {{&typeColor(), nullptr, "", &a}, {&typeColor(), nullptr, "", &b}}, &color, &a},
      {"a class beats no class",
       {{&typeColor(), nullptr, "Color", &a}, {&typeColor(), &TqnKBKey::staticClassInfo(), "", &b}},
       &color,
       &b},
      {"a name beats no name",
       {{&typeColor(), &TqnKBKey::staticClassInfo(), "", &a}, {&typeColor(), nullptr, "color", &b}},
       &color,
       &b},
      {"a class that does not fit is skipped",
       {{&typeColor(), nullptr, "", &a}, {&typeColor(), &TqnKBPanel::staticClassInfo(), "", &b}},
       &color,
       &a},
      {"any enumeration", {{&typeGenericEnum(), nullptr, "", &a}}, &keyType, &a},
      {"the exact type beats a stand-in",
       {{&typeGenericEnum(), nullptr, "", &a}, {keyType.type, nullptr, "", &b}},
       &keyType,
       &b},
      {"a derived class type beats its base",
       {{&typeObjectClass(), nullptr, "", &a}, {&typeComponentClass(), nullptr, "", &b}},
       &selectPage,
       &b},
      {"a base class type does not beat a derived one",
       {{&typeComponentClass(), nullptr, "", &a}, {&typeObjectClass(), nullptr, "", &b}},
       &selectPage,
       &a},
  };
  for (const Case& c : cases) {
    TqnEditorList list;
    for (const TqnEditorItem& item : c.items) list.Add(item);
    EXPECT_EQ(list.FindEditorClass(key, *c.prop), c.expected) << c.what;
  }
}

// Bevels of several keys compare by content, as the designer's bevel rows
// do (owned objects otherwise differ by identity).
class TBevelEditor : public TqnClassEditor {
  CLAVO_EDITOR(TBevelEditor)
 public:
  bool AllEqual() override {
    for (int i = 1; i < Instances()->Count(); ++i) {
      auto* a = dynamic_cast<TqnKBBevel*>(GetObjValueAt(0));
      auto* b = dynamic_cast<TqnKBBevel*>(GetObjValueAt(i));
      if (!a || !b || a->OuterWidth() != b->OuterWidth()) return false;
    }
    return true;
  }
};

class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = testing::makeSmallKeyboard();
    grid.SetLoadDefaultEditors(true);
    static const TypeInfo bevelType =
        makeClassType("TqnKBBevel", [] { return &TqnKBBevel::staticClassInfo(); });
    grid.RegisterEditor(bevelType, nullptr, "", TBevelEditor::staticEditorClass());
    grid.SetDialogs(&dialogs);
    grid.SetRoot(s.kb.get());
    grid.OnPropChanging = TNotifyEvent(this, [&](TObject*) { events.push_back("changing"); });
    grid.OnPropChanged = TNotifyEvent(this, [&](TObject*) { events.push_back("changed"); });
    grid.OnModifying = TNotifyEvent(this, [&](TObject*) { events.push_back("modifying"); });
    grid.OnModified = TNotifyEvent(this, [&](TObject*) { events.push_back("modified"); });
  }
  // Types a text into the value cell of a row and presses Enter.
  void type(const std::string& key, const std::string& text) {
    int row = grid.FindRow(key);
    ASSERT_GE(row, 0) << key;
    grid.SetCurrent(row, 1);
    grid.EditText(AnsiString(text));
    grid.PressEnter();
  }

  testing::SmallKeyboard s;
  TqnPropertyEditor grid;
  RecordingDialogs dialogs;
  std::vector<std::string> events;
};

TEST_F(InspectorTest, RegistrationsAreTheWhitelistAndRowsAreSortedByName) {
  TqnPropertyEditor bare;
  bare.SetInstance(s.key3);
  EXPECT_EQ(bare.RowCount(), 0);
  bare.RegisterEditor(typeColor(), nullptr, "", TqnColorEditor::staticEditorClass());
  bare.RegisterEditor(typeInteger(), nullptr, "pTop", TqnIntEditor::staticEditorClass());
  bare.SetInstance(nullptr);
  bare.SetInstance(s.key3);
  EXPECT_EQ(keys(bare), (std::vector<std::string>{"Color", "pTop"}));
  // LoadDefaultEditors appends the default registrations each time it turns
  // on; turning it off takes none away.
  EXPECT_FALSE(bare.LoadDefaultEditors());
  const int own = bare.Editors().Count();
  bare.SetLoadDefaultEditors(true);
  EXPECT_TRUE(bare.LoadDefaultEditors());
  const int defaults = bare.Editors().Count() - own;
  EXPECT_GT(defaults, 0);
  bare.SetLoadDefaultEditors(false);
  EXPECT_FALSE(bare.LoadDefaultEditors());
  bare.SetInstance(nullptr);
  bare.SetInstance(s.key3);
  EXPECT_NE(bare.FindRow("Width"), -1);
  bare.SetLoadDefaultEditors(true);
  EXPECT_EQ(bare.Editors().Count(), own + 2 * defaults);

  grid.SetInstance(s.key3);
  std::vector<std::string> k = keys(grid);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end(), [](auto& a, auto& b) { return upperCase(a) < upperCase(b); }));
  EXPECT_NE(grid.FindRow("Width"), -1);
  EXPECT_EQ(grid.FindRow("OnKeyPressed"), -1);  // no registration for events
  EXPECT_EQ(grid.Value(grid.FindRow("Color")).bytes(), "clWindow");
  EXPECT_EQ(grid.ItemProps(grid.FindRow("Color")).EditStyle, TEditStyle::esPickList);
  EXPECT_EQ(grid.ItemProps(grid.FindRow("KeyType")).PickList,
            (std::vector<AnsiString>{"ktNormal"_ansi, "ktShift"_ansi}));
  EXPECT_TRUE(grid.ItemProps(grid.FindRow("ReleasedBevel")).ReadOnly);
}

TEST_F(InspectorTest, SeveralObjectsShowOnlyRowsWithEqualValuesAndAnEditWritesAll) {
  s.key1->SetColor(colors::clRed);
  grid.SetInstances({s.key1, s.key2});
  EXPECT_EQ(grid.FindRow("Color"), -1);  // values differ
  EXPECT_EQ(grid.FindRow("Name"), -1);   // names differ
  ASSERT_NE(grid.FindRow("Width"), -1);
  events.clear();
  type("Width", "70");
  EXPECT_EQ(s.key1->Width(), 70);
  EXPECT_EQ(s.key2->Width(), 70);
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "modifying", "modified", "changed"}));

  // Enter without a change writes nothing.
  events.clear();
  grid.SetCurrent(grid.FindRow("Width"), 1);
  grid.PressEnter();
  EXPECT_TRUE(events.empty());

  // A text that does not convert: its message, the old value shown again.
  type("Width", "wide");
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"'wide' is not a valid integer value"}));
  EXPECT_EQ(grid.Value(grid.FindRow("Width")).bytes(), "70");
  EXPECT_EQ(events, (std::vector<std::string>{"changing"}));

  // The same objects in another order only refresh.
  events.clear();
  grid.SetInstances({s.key2, s.key1});
  EXPECT_EQ(events, (std::vector<std::string>{"modifying", "modified"}));
}

TEST_F(InspectorTest, ObjectRowsUnfoldIntoChildRowsThatWriteTheSubObjects) {
  grid.SetInstances({s.key1, s.key2});
  int bevel = grid.FindRow("ReleasedBevel");
  ASSERT_GE(bevel, 0);
  EXPECT_FALSE(grid.IsExpanded(bevel));
  ASSERT_TRUE(grid.Expand(bevel));
  EXPECT_TRUE(grid.IsExpanded(bevel));
  EXPECT_EQ(grid.Key(bevel + 1), "Border");
  EXPECT_EQ(grid.RowEditor(bevel + 1)->Level(), 1);
  // Each child row holds the sub-objects in a list of its own.
  EXPECT_TRUE(grid.RowEditor(bevel + 1)->OwnsInstances());
  EXPECT_EQ(grid.RowEditor(bevel + 1)->Instances()->Live(),
            (std::vector<TObject*>{s.key1->ReleasedBevel(), s.key2->ReleasedBevel()}));
  int outer = -1;
  for (int r = bevel + 1; r < grid.RowCount() && grid.RowEditor(r)->Level() == 1; ++r)
    if (grid.Key(r) == "OuterWidth") outer = r;
  ASSERT_GT(outer, bevel);
  grid.SetCurrent(outer, 1);
  grid.EditText("4"_ansi);
  grid.PressEnter();
  EXPECT_EQ(s.key1->ReleasedBevel()->OuterWidth(), 4);
  EXPECT_EQ(s.key2->ReleasedBevel()->OuterWidth(), 4);
  EXPECT_EQ(grid.Value(outer).bytes(), "4");

  // A set below an object unfolds further; collapsing the object removes
  // the grandchildren too, and expanding again shows the children folded.
  grid.SetInstance(s.caption);
  int font = grid.FindRow("Font");
  grid.Expand(font);
  int style = -1;
  for (int r = font + 1; r < grid.RowCount(); ++r)
    if (grid.Key(r) == "Style") style = r;
  ASSERT_GT(style, font);
  int before = grid.RowCount();
  grid.Expand(style);
  EXPECT_EQ(grid.RowCount(), before + 4);
  EXPECT_EQ(grid.RowEditor(style + 1)->Level(), 2);
  // The element rows of a set read and write through the set row's list.
  EXPECT_FALSE(grid.RowEditor(style + 1)->OwnsInstances());
  EXPECT_EQ(grid.RowEditor(style + 1)->Instances(), grid.RowEditor(style)->Instances());
  grid.Collapse(font);
  EXPECT_FALSE(grid.IsExpanded(font));
  for (int r = 0; r < grid.RowCount(); ++r) EXPECT_EQ(grid.RowEditor(r)->Level(), 0);
  grid.Expand(font);
  EXPECT_FALSE(grid.IsExpanded(style));
}

TEST_F(InspectorTest, ARowDeletedWithItsParentTakesItsChildRowsAlong) {
  grid.SetInstances({s.key1, s.key2});
  int bevel = grid.FindRow("PressedBevel");
  grid.Expand(bevel);
  int rows = grid.RowCount();
  // The bevels now differ: at the refresh the object row goes, and its
  // child rows with it (none is left pointing at a freed parent).
  s.key2->PressedBevel()->SetOuterWidth(9);
  grid.UpdateValues();
  EXPECT_EQ(grid.RowCount(), rows - 10);
  for (int r = 0; r < grid.RowCount(); ++r) EXPECT_EQ(grid.RowEditor(r)->Level(), 0) << grid.Key(r);
}

TEST_F(InspectorTest, ADestroyedObjectLeavesTheGrid) {
  grid.SetInstances({s.key1, s.key2});
  int bevel = grid.FindRow("ReleasedBevel");
  ASSERT_TRUE(grid.Expand(bevel));
  delete s.key2;
  EXPECT_EQ(grid.Instances().Live(), (std::vector<TObject*>{s.key1}));
  EXPECT_NE(grid.FindRow("Name"), -1);  // one object again: every row
  grid.UpdateValues();
  delete s.key1;
  EXPECT_EQ(grid.RowCount(), 0);
  grid.UpdateValues();
}

TEST_F(InspectorTest, SetInstanceWithTheObjectShownChangesNothing) {
  grid.SetInstance(s.key3);
  grid.SetCurrent(grid.FindRow("pTop"), 1);
  events.clear();
  grid.SetInstance(s.key3);
  EXPECT_TRUE(events.empty());
  // Another key keeps the current property.
  grid.SetInstance(s.key1);
  EXPECT_EQ(grid.Key(grid.Row()), "pTop");
  // A pending edit is committed before the selection changes.
  grid.EditText("17"_ansi);
  grid.SetInstance(s.key3);
  EXPECT_EQ(s.key1->pTop(), 17);
}

TEST_F(InspectorTest, HintWindowRectangle) {
  grid.SetInstance(s.key3);
  Rect cell{100, 20, 180, 36};
  EXPECT_FALSE(grid.HintRect(0, 1, cell, 78, false));
  auto r = grid.HintRect(0, 1, cell, 120, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width(), 128);
  EXPECT_EQ(r->Bottom, 34);
  EXPECT_FALSE(grid.HintRect(0, 1, cell, 120, true));
  r = grid.HintRect(0, 0, cell, 70, false);  // 80 - 15 leaves 65
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Left, 113);
}

}  // namespace
}  // namespace clavo::designlib

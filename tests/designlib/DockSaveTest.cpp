// The window layout saver with recording windows over a registry in a
// temporary folder: the key name, the stored records, restoring sub-forms
// by class name, and what a restore skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "clavo/designlib/layout/DockSave.h"

namespace clavo::designlib {
namespace {

// A DockForm that keeps whatever the saver sets and logs each placement and show in order, so a
// test can check both the final state and the sequence that a restore used.
struct FakeForm : DockForm {
  std::string name, cls;
  WindowPlacement placement;
  bool visible = false;
  DockSizes sizes{100, 200, 30, 40};
  int32_t tag = 0;
  std::vector<std::string> log;

  std::string Name() const override { return name; }
  void SetName(const std::string& n) override { name = n; }
  std::string ClassName() const override { return cls; }
  WindowPlacement Placement() const override { return placement; }
  void SetPlacement(const WindowPlacement& p) override {
    placement = p;
    // The log carries the show command number, for example "place 1" for a shown window and "place
    // 0" for one saved hidden.
    log.push_back("place " + std::to_string(p.showCmd));
  }
  bool Visible() const override { return visible; }
  void Show() override {
    visible = true;
    log.push_back("show");
  }
  DockSizes Sizes() const override { return sizes; }
  void SetSizes(const DockSizes& s) override { sizes = s; }
  int32_t Tag() const override { return tag; }
  void SetTag(int32_t t) override { tag = t; }
};

// Only the normal rectangle is set and the other fields keep their defaults, so two calls with the
// same numbers compare equal.
WindowPlacement placed(int left, int top, int right, int bottom) {
  WindowPlacement p;
  p.normalPosition = {left, top, right, bottom};
  return p;
}

class DockSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so separate cases and concurrent
    // runs never share a registry. The folder is wiped before and after each case.
    dir = std::filesystem::temp_directory_path() /
          ("designlib-docksave-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    registry = std::make_unique<Registry>(RegistryPaths::inFolder(dir.string()));
    main.name = "frmMain";
    main.placement = placed(10, 20, 650, 500);
    inspector.name = "frmPropEdit";
    inspector.cls = "TfrmPropEdit";
    inspector.placement = placed(700, 20, 900, 600);
    inspector.visible = true;
    inspector.tag = 7;
    script.name = "frmScript";
    // This class name is longer than 30 characters, so it exercises the cut that the saved record
    // applies.
    script.cls = "TfrmScriptEditorWithAVeryLongClassName";
    script.placement = placed(50, 50, 450, 350);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The forms a restore creates, by class name.
  TqnDockSave::TCreateSubFormEvent creator() {
    // Records every requested kind with its tag, but hands back a form only for the two known
    // kinds. restored is a std::map, so its elements keep their address when later kinds are
    // added. For any other kind, form is left untouched.
    return [this](const std::string& kind, int32_t tag, DockForm*& form) {
      created.push_back(kind + "/" + std::to_string(tag));
      if (kind == "TfrmPropEdit" || kind == "TfrmScriptEditorWithAVeryLongC") {
        restored[kind].cls = kind;
        form = &restored[kind];
      }
    };
  }

  std::filesystem::path dir;
  std::unique_ptr<Registry> registry;
  FakeForm main, inspector, script;
  std::map<std::string, FakeForm> restored;
  std::vector<std::string> created;
};

TEST_F(DockSaveTest, TheKeyIsNamedAfterTheProgram) {
  // Only the last path part counts and a trailing .exe is dropped. A bare name is used as it is.
  EXPECT_EQ(TqnDockSave::KeyName("/usr/bin/PadForge"), "\\Software\\Quillon\\PadForge");
  EXPECT_EQ(TqnDockSave::KeyName("/opt/x/PadForge.exe"), "\\Software\\Quillon\\PadForge");
  EXPECT_EQ(TqnDockSave::KeyName("Pad"), "\\Software\\Quillon\\Pad");
}

TEST_F(DockSaveTest, SavedFormsComeBackAtTheNextStart) {
  {
    // The saver is scoped so that it is gone before the registry is read back and a second saver
    // loads.
    TqnDockSave save(main, "/usr/bin/PadForge", *registry);
    save.AddSubForm(&inspector);
    save.AddSubForm(&script);
    save.SaveState();
  }
  RegKey key;
  ASSERT_EQ(registry->openKey(RootKey::CurrentUser, "\\Software\\Quillon\\PadForge\\SubForms", KEY_READ, key),
            RegResult::Success);
  RegValue value;
  ASSERT_EQ(key.queryValue("frmScript", value), RegResult::Success);
  // Each sub-form record is 96 bytes. Byte 64 holds the length of the stored class name and the
  // last byte holds the visible flag.
  ASSERT_EQ(value.data.size(), 96u);
  EXPECT_EQ(value.data[64], 30);  // the class name cut to 30 characters
  EXPECT_EQ(value.data[95], 0);   // saved hidden

  FakeForm nextMain;
  TqnDockSave load(nextMain, "/usr/bin/PadForge", *registry);
  load.OnCreateSubForm = creator();
  // The first activation restores the main placement and asks for each saved sub-form in saved
  // order, passing along its tag.
  load.Activated();
  EXPECT_EQ(nextMain.placement, main.placement);
  EXPECT_EQ(created, (std::vector<std::string>{"TfrmPropEdit/7", "TfrmScriptEditorWithAVeryLongC/0"}));
  FakeForm& shown = restored["TfrmPropEdit"];
  EXPECT_EQ(shown.name, "frmPropEdit");
  // A visible form is shown before it is placed, and it is placed with show command 1.
  EXPECT_EQ(shown.log, (std::vector<std::string>{"show", "place 1"}));
  EXPECT_EQ(shown.placement.normalPosition, inspector.placement.normalPosition);
  EXPECT_EQ(shown.tag, 7);
  EXPECT_EQ(shown.sizes, inspector.sizes);
  // Saved hidden: created, not shown, placed with the hide command.
  EXPECT_EQ(restored["TfrmScriptEditorWithAVeryLongC"].log, (std::vector<std::string>{"place 0"}));

  // Later activations leave the windows where the user put them.
  nextMain.placement = placed(0, 0, 10, 10);
  // A second activation must not restore the layout again.
  load.Activated();
  EXPECT_EQ(nextMain.placement, placed(0, 0, 10, 10));
}

TEST_F(DockSaveTest, UnknownKindsAreSkippedAndClosedFormsDropOut) {
  {
    TqnDockSave save(main, "/p/PadForge", *registry);
    save.AddSubForm(&script);
    save.AddSubForm(&inspector);
    save.SaveState();
    // Saved again after the script window was closed for good.
    save.ClearSubForms();
    save.AddSubForm(&inspector);
    EXPECT_EQ(save.GetSubForm(0), &inspector);
    EXPECT_EQ(save.GetSubForm(1), nullptr);
    // Any index outside the list, including a negative one, gives null.
    EXPECT_EQ(save.GetSubForm(-1), nullptr);
    save.SaveState();
  }
  FakeForm nextMain;
  TqnDockSave load(nextMain, "/p/PadForge", *registry);
  // This creator returns no form for any kind, yet LoadState must carry on and still restore the
  // main placement.
  load.OnCreateSubForm = [this](const std::string& kind, int32_t tag, DockForm*& form) {
    created.push_back(kind);  // knows no kind at all
  };
  load.LoadState();
  EXPECT_EQ(created, (std::vector<std::string>{"TfrmPropEdit"}));
  EXPECT_EQ(nextMain.placement, main.placement);
}

TEST_F(DockSaveTest, NoKeyOrDamagedValuesChangeNothing) {
  FakeForm nextMain;
  nextMain.placement = placed(1, 2, 3, 4);
  TqnDockSave load(nextMain, "/p/Nothing", *registry);
  load.OnCreateSubForm = creator();
  load.LoadState();
  EXPECT_EQ(nextMain.placement, placed(1, 2, 3, 4));

  RegKey key, sub;
  ASSERT_EQ(registry->createKey(RootKey::CurrentUser, "\\Software\\Quillon\\Nothing", KEY_ALL_ACCESS, key),
            RegResult::Success);
  // These 44 bytes are not a placement record, so the main window keeps 1, 2, 3, 4.
  key.setBinary("MainForm", std::string(44, '\x7F'));  // no placement record
  key.createKey("SubForms", KEY_ALL_ACCESS, sub);
  // A 20-byte value is too short to be a record and is skipped without calling the creator.
  sub.setBinary("short", std::string(20, '\0'));
  TSubFormRecord ok;
  ok.kind = "TfrmPropEdit";
  ok.visible = true;
  // A well-formed record from toBytes is still restored next to the damaged values, with tag 0
  // because none was set.
  sub.setBinary("frmPropEdit", ok.toBytes());
  load.LoadState();
  EXPECT_EQ(nextMain.placement, placed(1, 2, 3, 4));
  EXPECT_EQ(created, (std::vector<std::string>{"TfrmPropEdit/0"}));
}

}  // namespace
}  // namespace clavo::designlib

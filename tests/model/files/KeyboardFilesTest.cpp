// Keyboard files: form detection, the version 3.0 container, the runtime's
// and the designer's readers, damaged and cut files, and atomic saving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "clavo/model/keyboard/Key.h"
#include "Layouts.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/KeyboardFileReadAhead.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"
#include "StoredValueFiles.h"

namespace clavo::model {
namespace {

namespace fs = std::filesystem;

// Little-endian 32-bit encoding: 286 = 0x011E gives the bytes 1E 01 00 00.
std::string int32le(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  return b;
}

// The ordinal value of a published property by its dotted path
// (ReleasedBevel.OuterWidth).
int64_t ordAt(const TObject& holder, const std::string& path) {
  // Follows each dotted segment through its object-valued property, then reads the last segment as
  // an ordinal. For "ReleasedBevel.OuterWidth" the loop steps once into ReleasedBevel and getOrd
  // reads OuterWidth.
  const TObject* obj = &holder;
  size_t from = 0;
  for (size_t dot; (dot = path.find('.', from)) != std::string::npos; from = dot + 1)
    obj = obj->classInfo().findProp(path.substr(from, dot - from))->getObj(*obj);
  return obj->classInfo().findProp(path.substr(from))->getOrd(*obj);
}

class KeyboardFilesTest : public ::testing::Test {
 protected:
  // Builds a source keyboard of width 321 with one parented label "Hello", and a defaults set
  // whose label prototype holds "FromFile". The tests compare against these values.
  void SetUp() override {
    RegisterKeyboardClasses();
    source_.SetName("Kb");
    source_.SetsWidth(321);
    auto* label = new TqnKBLabel(&source_);
    label->SetName("Hello");
    label->SetParent(&source_);
    sourceDefaults_.SetName("KeyboardDefaults");
    sourceDefaults_.DefaultLabel()->SetText("FromFile"_ansi);
    // Process id plus test name gives each test and each concurrent run its own directory.
    dir_ = fs::temp_directory_path() / ("clavo-kbfiles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Write permission is added back first, because the disk test removes it from the directory
    // and remove_all would otherwise fail.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The ".clavo" name selects the version 3 container.
  std::string v3() { return KeyboardFileBytes(source_, sourceDefaults_, "k.clavo"); }
  std::string block(TqnKBDefaults& d) {
    MemoryStream s;
    d.SaveToStream(s, true);
    return s.bytes();
  }

  TqnKBKeyboard source_{nullptr};
  TqnKBDefaults sourceDefaults_{nullptr};
  fs::path dir_;
};

TEST_F(KeyboardFilesTest, FormByExtensionThenByFirstInteger) {
  struct Case {
    const char* name;
    std::string bytes;
    KeyboardFileForm form;
  };
  // The extension decides first: ".kbt", in any case and even with empty bytes, is text.
  // "a.kbt.bak" and the bare name "kbt" fall through to the leading integer. There 286 gives V3,
  // 276 gives V2, and 287 gives V1, as does input too short to hold a whole integer.
  const Case cases[] = {
      {"a.kbt", int32le(286), KeyboardFileForm::Text},
      {"dir.x/A.KBT", "", KeyboardFileForm::Text},
      {"a.clavo", int32le(286) + "rest", KeyboardFileForm::V3},
      {"a.kbp", int32le(286), KeyboardFileForm::V3},
      {"a.clavo", int32le(276), KeyboardFileForm::V2},
      {"a.clavo", int32le(287), KeyboardFileForm::V1},
      {"a.clavo", std::string("\x1e\x01", 2), KeyboardFileForm::V1},
      {"a.kbt.bak", "object X: TqnKBKeyboard", KeyboardFileForm::V1},
      {"kbt", int32le(286), KeyboardFileForm::V3},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectKeyboardFileForm(c.name, c.bytes), c.form) << c.name;
}

TEST_F(KeyboardFilesTest, Version3ContainerHoldsBothBlocksWithExactLengths) {
  const std::string file = v3();
  const std::string defaults = block(sourceDefaults_);
  const std::string keyboard = source_.SaveToBinaryString();
  EXPECT_EQ(file,
            int32le(286) + int32le(int32_t(defaults.size())) + defaults + int32le(int32_t(keyboard.size())) + keyboard);
  // Bytes after the keyboard block are ignored by SplitKeyboardFileV3.
  const std::string trailing = file + "trailing bytes are ignored";
  const KeyboardFileV3 split = SplitKeyboardFileV3(trailing);
  EXPECT_EQ(split.defaultsBlock, defaults);
  EXPECT_EQ(split.keyboardBlock, keyboard);
  // Text files hold the keyboard block alone.
  EXPECT_EQ(KeyboardFileBytes(source_, sourceDefaults_, "k.kbt"), source_.SaveToTextString());
}

TEST_F(KeyboardFilesTest, RuntimeReaderSkipsTheDefaultsDesignerReaderReplacesThem) {
  std::string file = v3();
  {
    TqnKBKeyboard kb(nullptr);
    RecordingKeyboardHost host;
    kb.SetHost(&host);
    // The runtime reader reads only the keyboard, and the host is told exactly once with
    // KeyboardLoaded.
    ReadKeyboardFileRuntime(kb, "k.clavo", file);
    EXPECT_EQ(kb.sWidth(), 321);
    EXPECT_NE(kb.FindComponent("Hello"), nullptr);
    EXPECT_EQ(host.calls, std::vector<std::string>{"KeyboardLoaded"});
  }
  {
    TqnKBKeyboard kb(nullptr);
    TqnKBDefaults windowDefaults(nullptr);
    windowDefaults.DefaultLabel()->SetText("Window"_ansi);
    // The designer reader replaces the window's set with the file's, including its name, and
    // leaves the nine prototypes.
    ReadKeyboardFileDesigner(kb, "k.clavo", file, &windowDefaults);
    EXPECT_EQ(kb.sWidth(), 321);
    EXPECT_EQ(windowDefaults.Name(), "KeyboardDefaults");
    EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "FromFile"_ansi);
    EXPECT_EQ(windowDefaults.ComponentCount(), 9);
    // Without a window (the keypool) the defaults are dropped.
    TqnKBKeyboard pool(nullptr);
    // A null window means the defaults block is dropped while the keyboard is still read.
    ReadKeyboardFileDesigner(pool, "k.kbp", file, nullptr);
    EXPECT_EQ(pool.sWidth(), 321);
  }
  {
    // A text file keeps the window's defaults.
    TqnKBKeyboard kb(nullptr);
    TqnKBDefaults windowDefaults(nullptr);
    windowDefaults.DefaultLabel()->SetText("Window"_ansi);
    // A text file has no defaults block, so the window's prototypes stay as they were.
    ReadKeyboardFileDesigner(kb, "k.kbt", source_.SaveToTextString(), &windowDefaults);
    EXPECT_EQ(kb.sWidth(), 321);
    EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "Window"_ansi);
  }
}

TEST_F(KeyboardFilesTest, DamagedDefaultsBlockLoadsInTheRuntimeButNotInTheDesigner) {
  const std::string defaults = block(sourceDefaults_);
  std::string damaged = defaults;
  // Overwriting the first byte removes the block's signature.
  damaged[0] = 'X';  // no signature
  const std::string keyboard = source_.SaveToBinaryString();
  const std::string file =
      int32le(286) + int32le(int32_t(damaged.size())) + damaged + int32le(int32_t(keyboard.size())) + keyboard;

  TqnKBKeyboard runtime(nullptr);
  // The runtime reader skips the defaults block, so damage there does not stop it.
  ReadKeyboardFileRuntime(runtime, "k.clavo", file);
  EXPECT_EQ(runtime.sWidth(), 321);

  TqnKBKeyboard kb(nullptr);
  kb.SetName("Before");
  TqnKBDefaults windowDefaults(nullptr);
  windowDefaults.DefaultLabel()->SetText("Window"_ansi);
  try {
    // The designer must fail before the keyboard or the window's set changes; the name "Before"
    // and the text "Window" are checked afterwards.
    ReadKeyboardFileDesigner(kb, "k.clavo", file, &windowDefaults);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Invalid stream format");
  }
  EXPECT_EQ(kb.Name(), "Before");
  EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "Window"_ansi);

  // A damaged keyboard block after a good defaults block changes neither.
  const std::string cut = int32le(286) + int32le(int32_t(defaults.size())) + defaults +
                          int32le(int32_t(keyboard.size())) + "XXXX" + keyboard.substr(4);
  // Even with good defaults, neither is changed when the keyboard block fails, so both must be
  // read before either is applied.
  EXPECT_THROW(ReadKeyboardFileDesigner(kb, "k.clavo", cut, &windowDefaults), EReadError);
  EXPECT_EQ(kb.Name(), "Before");
  EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "Window"_ansi);
}

TEST_F(KeyboardFilesTest, BadLengthsAndVersionsFailBeforeAnythingChanges) {
  const std::string defaults = block(sourceDefaults_);
  const std::string keyboard = source_.SaveToBinaryString();
  const std::string head = int32le(286) + int32le(int32_t(defaults.size())) + defaults;
  struct Case {
    const char* what;
    std::string bytes;
    const char* runtime;
    const char* designer;  // with a window
  };
  // The runtime and designer errors are listed per case; "no keyboard length" has a single byte
  // where four are needed. In "empty keyboard block" a zero length leaves the real keyboard bytes
  // as trailing data.
  const Case cases[] = {
      {"defaults past the end", int32le(286) + int32le(1 << 30) + defaults, "Stream read error", "Stream read error"},
      {"negative defaults", int32le(286) + int32le(-4) + defaults, "Stream read error", "Stream read error"},
      {"keyboard past the end", head + int32le(int32_t(keyboard.size() + 1)) + keyboard, "Stream read error",
       "Stream read error"},
      {"negative keyboard", head + int32le(-1) + keyboard, "Stream read error", "Stream read error"},
      {"no keyboard length", head + "\x01", "Stream read error", "Stream read error"},
      {"empty keyboard block", head + int32le(0) + keyboard, "Invalid stream format", "Invalid stream format"},
      {"empty defaults block", int32le(286) + int32le(0) + int32le(int32_t(keyboard.size())) + keyboard, nullptr,
       "Invalid stream format"},
      {"version 2 with a non-zero flag", int32le(276) + keyboard, "Invalid file format", "Invalid file format"},
      {"neither signature", std::string("\x11", 1) + keyboard, "Invalid file format", "Invalid file format"},
      {"version 1 cut short", std::string("\x10", 1) + keyboard.substr(0, 15), "Stream read error",
       "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqnKBKeyboard kb(nullptr);
    kb.SetName("Before");
    TqnKBDefaults windowDefaults(nullptr);
    windowDefaults.DefaultLabel()->SetText("Window"_ansi);
    // A null runtime message marks a case the runtime reads successfully, because it skips the
    // defaults block.
    if (c.runtime) {
      try {
        ReadKeyboardFileRuntime(kb, "k.clavo", c.bytes);
        ADD_FAILURE();
      } catch (const Exception& e) {
        EXPECT_EQ(e.message(), c.runtime);
      }
    } else {
      ReadKeyboardFileRuntime(kb, "k.clavo", c.bytes);
      // Resets the name the successful runtime read replaced, so the later check judges only the
      // designer.
      kb.SetName("Before");
    }
    try {
      ReadKeyboardFileDesigner(kb, "k.clavo", c.bytes, &windowDefaults);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), c.designer);
    }
    EXPECT_EQ(kb.Name(), "Before");
    EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "Window"_ansi);
  }
  // The designer without a window fails on an empty defaults block too.
  TqnKBKeyboard kb(nullptr);
  // Without a window the defaults block is still read and checked, so an empty one fails.
  EXPECT_THROW(ReadKeyboardFileDesigner(
                   kb, "k.kbp", int32le(286) + int32le(0) + int32le(int32_t(keyboard.size())) + keyboard, nullptr),
               EReadError);
}

TEST_F(KeyboardFilesTest, GeometryOutsideTheRuleIsHeldInsideItAsItIsRead) {
  // Extents and band widths are 0 or more and every edge stays within
  // 268435455 of 0 (inside int at zoom 8); what a file gives beyond that
  // is held at the nearest value inside, whatever the order of the lines.
  // A grid step of 0 or less stays: it means no grid.
  struct Case {
    const char* line;      // in Key1 ("Kb." for the keyboard)
    const char* property;  // of Key1 or, with "Kb.", of the keyboard
    int64_t held;
  };
  // Key1 is 40 wide, so its largest pLeft is 268435455 - 40 = 268435415. The largest pTop with
  // sHeight 9 is 268435455 - 9 = 268435446. With sHeight at 268435455 read first, pTop = 1 is held
  // to 0. pTop = -7 leaves the bottom at 268435448, so sHeight keeps its value.
  const Case cases[] = {
      {"pLeft = 268435415", "pLeft", 268435415},
      {"pLeft = 268435416", "pLeft", 268435415},
      {"pLeft = 2147483647", "pLeft", 268435415},
      {"pLeft = -268435455", "pLeft", -268435455},
      {"pLeft = -268435456", "pLeft", -268435455},
      {"pLeft = -2147483648", "pLeft", -268435455},
      {"sWidth = 0", "sWidth", 0},
      {"sWidth = -1", "sWidth", 0},
      {"sWidth = 2147483647", "sWidth", 268435455},
      {"sHeight = 268435455", "sHeight", 268435455},
      {"sHeight = 268435455\r\n    pTop = 1", "pTop", 0},
      {"pTop = -7\r\n    sHeight = 268435455", "sHeight", 268435455},
      {"pTop = 268435455\r\n    sHeight = 9", "pTop", 268435446},
      {"ReleasedBevel.OuterWidth = 268435455", "ReleasedBevel.OuterWidth", 268435455},
      {"ReleasedBevel.OuterWidth = 268435456", "ReleasedBevel.OuterWidth", 268435455},
      {"ReleasedBevel.OuterWidth = -1", "ReleasedBevel.OuterWidth", 0},
      {"PressedBevel.Spacing = -3", "PressedBevel.Spacing", 0},
      {"Kb.GridWidth = 1", "GridWidth", 1},
      {"Kb.GridWidth = 0", "GridWidth", 0},
      {"Kb.GridHeight = -10", "GridHeight", -10},
      {"Kb.GridHeight = 2147483647", "GridHeight", 268435455},
      {"Kb.sWidth = -300", "sWidth", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line, keyboardLine;
    // A "Kb." line moves to the keyboard level and the key's extra line is left empty; the comma
    // joins both assignments under the if.
    if (line.rfind("Kb.", 0) == 0) keyboardLine = "  " + line.substr(3) + "\r\n", line.clear();
    const std::string text = "object Kb: TqnKBKeyboard\r\n" + keyboardLine +
                             "  object Key1: TqnKBKey\r\n    sWidth = 40\r\n    sHeight = 20\r\n    " + line +
                             "\r\n  end\r\nend\r\n";
    TqnKBKeyboard kb(nullptr);
    ASSERT_NO_THROW(ReadKeyboardFileRuntime(kb, "k.kbt", text));
    TComponent* key = kb.FindComponentDeep("Key1");
    ASSERT_NE(key, nullptr);
    // The property is read from the keyboard when the line went there, otherwise from Key1.
    const TObject& holder = keyboardLine.empty() ? static_cast<const TObject&>(*key) : kb;
    EXPECT_EQ(ordAt(holder, c.property), c.held);
  }
}

// Keyboards stored with values beyond the rule load, paint at every zoom
// (the grid shown) without overflowing, and write as text that reads back
// to the same text.
TEST_F(KeyboardFilesTest, StoredValuesBeyondTheRuleLoadPaintAndWriteAgain) {
  for (const clavo::testing::StoredValueFile& f : clavo::testing::StoredValueFiles()) {
    SCOPED_TRACE(f.what);
    TqnKBKeyboard kb(nullptr);
    ASSERT_NO_THROW(ReadKeyboardFileRuntime(kb, f.name, f.bytes));
    EXPECT_EQ(f.loaded(kb), f.held);
    kb.SetShowGrid(true);
    auto& key = const_cast<TqnKBKey&>(clavo::testing::storedKey(kb));
    // Zoom 8 is the largest scale the rule allows for. Returning to 1 checks the layout after
    // scaling back down.
    for (int zoom : {1, 8, 1}) {
      key.SetScale(zoom);
      RecordingCanvas canvas;
      kb.PaintTree(canvas);
      // Summing in int64 keeps the check itself from overflowing.
      EXPECT_LE(int64_t(key.Left()) + key.Width(), int64_t(INT_MAX));
    }
    const std::string text = kb.SaveToTextString();
    TqnKBKeyboard back(nullptr);
    back.LoadFromTextString(text);
    // A second write must equal the first, so what was held on reading stays stable.
    EXPECT_EQ(back.SaveToTextString(), text);
  }
}

TEST_F(KeyboardFilesTest, TextFormIsChosenByNameOnly) {
  TqnKBKeyboard kb(nullptr);
  // Binary content under ".KBT" goes to the text parser.
  EXPECT_THROW(ReadKeyboardFileRuntime(kb, "K.KBT", v3()), EParserError);
  // Text content under another name goes to the 1.x import.
  try {
    ReadKeyboardFileRuntime(kb, "k.txt", source_.SaveToTextString());
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Invalid file format");
  }
  // Mixed-case ".Kbt" still selects the text reader.
  ReadKeyboardFileRuntime(kb, "k.Kbt", source_.SaveToTextString());
  EXPECT_EQ(kb.sWidth(), 321);
}

TEST_F(KeyboardFilesTest, FilesOnDiskMissingSavedAndSavedAgainAtomically) {
  TqnKBKeyboard kb(nullptr);
  kb.SetName("Untouched");
  // A missing file returns false and leaves the keyboard untouched.
  EXPECT_FALSE(LoadKeyboardFileRuntime(kb, path("missing.clavo")));
  EXPECT_FALSE(LoadKeyboardFileDesigner(kb, path("missing.kbt"), nullptr));
  EXPECT_EQ(kb.Name(), "Untouched");

  SaveKeyboardFile(source_, sourceDefaults_, path("k.clavo"));
  SaveKeyboardFile(source_, sourceDefaults_, path("k.kbt"));
  EXPECT_EQ(readFile(path("k.clavo")), v3());
  EXPECT_EQ(readFile(path("k.kbt")), source_.SaveToTextString());
  TqnKBDefaults windowDefaults(nullptr);
  ASSERT_TRUE(LoadKeyboardFileDesigner(kb, path("k.clavo"), &windowDefaults));
  EXPECT_EQ(kb.sWidth(), 321);
  EXPECT_EQ(windowDefaults.DefaultLabel()->GetText(), "FromFile"_ansi);
  ASSERT_TRUE(LoadKeyboardFileRuntime(kb, path("k.kbt")));

  // A save that cannot write leaves the old file whole and no temporary.
  if (::geteuid() != 0) {
    const std::string before = readFile(path("k.clavo"));
    source_.SetsWidth(999);
    // Without write permission on the directory the save cannot create its file; it throws and
    // must leave the old file whole.
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(SaveKeyboardFile(source_, sourceDefaults_, path("k.clavo")), EStreamError);
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readFile(path("k.clavo")), before);
    // Two entries are k.clavo and k.kbt, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
  }
}

// Reading ahead on a thread ends as the direct read does: the same keyboard,
// false for a missing file, the same error for a damaged one, and nothing
// changed by either.
TEST_F(KeyboardFilesTest, ReadAheadEndsAsTheDirectReadDoes) {
  SaveKeyboardFile(source_, sourceDefaults_, path("k.clavo"));
  SaveKeyboardFile(source_, sourceDefaults_, path("k.kbt"));
  // A version 3 container under a text name, and a text file cut to 40 bytes, give one error case
  // each.
  writeFileAtomic(path("binary.kbt"), v3());
  writeFileAtomic(path("cut.kbt"), source_.SaveToTextString().substr(0, 40));
  for (const char* name : {"k.clavo", "k.kbt", "missing.kbt", "binary.kbt", "cut.kbt"}) {
    SCOPED_TRACE(name);
    // Joins the outcome with the keyboard's text afterwards, so any partial change on failure also
    // shows in the comparison.
    const auto outcome = [&](const std::function<bool(TqnKBKeyboard&)>& load) {
      TqnKBKeyboard kb(nullptr);
      kb.SetName("Untouched");
      std::string result;
      try {
        result = load(kb) ? "loaded" : "missing";
      } catch (const Exception& e) {
        result = "error: " + e.message();
      }
      return result + "\n" + kb.SaveToTextString();
    };
    const std::string direct = outcome([&](TqnKBKeyboard& kb) { return LoadKeyboardFileRuntime(kb, path(name)); });
    const std::string ahead =
        outcome([&](TqnKBKeyboard& kb) { return KeyboardFileReadAhead(path(name)).LoadInto(kb); });
    EXPECT_EQ(ahead, direct);
  }
}

TEST_F(KeyboardFilesTest, StandardExampleReadsAndWritesBackUnchanged) {
  const std::string file = CLAVO_SOURCE_DIR "/examples/standard.kbt";
  const std::string text = readFile(file);
  TqnKBKeyboard kb(nullptr);
  ReadKeyboardFileRuntime(kb, file, text);
  EXPECT_TRUE(kb.SaveToTextString() == text);
  EXPECT_EQ(kb.PageCount(), 2);
  EXPECT_EQ(kb.GetActivePageName(), "MainPage");
  int keysOnMain = 0;
  for (TControl* c : kb.GlobalPageControl()->GetPage(0)->controls())
    if (c->classInfo().inheritsFrom("TqnKBKey")) ++keysOnMain;
  // The comment counts 104 layout keys plus three.
  EXPECT_EQ(keysOnMain, 104 + 3);  // the layout, then page, move and close keys
  auto* capsIndicator = dynamic_cast<TqnKBIndicator*>(kb.FindControl("CapsIndicator"));
  ASSERT_NE(capsIndicator, nullptr);
  ASSERT_NE(capsIndicator->IndState(), nullptr);
  EXPECT_EQ(capsIndicator->IndState()->IndNo(), -1);
  // And the generator still produces it.
  EXPECT_TRUE(kbgen::BuildStandardKeyboard()->SaveToTextString() == text);
}

}  // namespace
}  // namespace clavo::model

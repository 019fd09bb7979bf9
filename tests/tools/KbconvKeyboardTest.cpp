// kbconv keyboard: keyboard files of any form the model reads, written by
// the output's extension.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "KbConv.h"
#include "LegacyFiles.h"
#include "StoredValueFiles.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/platform/Stream.h"

using namespace clavo;
namespace fs = std::filesystem;

namespace {

class KbconvKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    model::RegisterKeyboardClasses();
    dir_ = fs::temp_directory_path() / ("clavo-kbconv-kb-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  int run(std::vector<std::string> args) {
    std::istringstream in;
    err_.str("");
    return tools::runKbconv(args, in, out_, err_);
  }
  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(KbconvKeyboard, TextToBinaryAndBackKeepsTheKeyboard) {
  const std::string example = CLAVO_SOURCE_DIR "/examples/standard.kbt";
  const std::string text = readFile(example);
  ASSERT_EQ(run({"keyboard", example, path("s.clavo")}), 0) << err_.str();
  const std::string binary = readFile(path("s.clavo"));
  EXPECT_EQ(model::DetectKeyboardFileForm("s.clavo", binary), model::KeyboardFileForm::V3);
  EXPECT_NE(binary.find("DefaultRegion"), std::string::npos);  // a defaults block with all nine
  ASSERT_EQ(run({"keyboard", path("s.clavo"), path("back.KBT")}), 0) << err_.str();
  EXPECT_TRUE(readFile(path("back.KBT")) == text) << "differs from examples/standard.kbt";
  // Binary to binary keeps the defaults block as read.
  ASSERT_EQ(run({"keyboard", path("s.clavo"), path("again.bin")}), 0) << err_.str();
  EXPECT_TRUE(readFile(path("again.bin")) == binary);
}

// Old files convert to the text form, which converts to a binary file that
// reads to the same keyboard as the old file itself.
TEST_F(KbconvKeyboard, OldFilesConvertToTextAndBackToTheSameKeyboard) {
  using namespace legacy;
  V2Label label;
  label.text = "Esc|ape";
  V2Key key;
  key.records = Stroke('H');
  key.selectPage = "Main page";
  key.control.groups = {{2, {label}}};
  V2Page page;
  page.name = "Main page";
  page.objects = {key, V2Region{{0, 0, 50, 100, {}}}};
  V2File v2;
  v2.sound = WaveFile();
  v2.objects = {page};

  V1Key grid;
  grid.strokes = {{'A', true}};
  grid.captions = {V1Caption{}};
  grid.captions[0].slotList[1].text = "A";
  grid.captions[0].slotList[2].bitmap = BitmapFile(4, 4);
  V1Page keys;
  keys.keys = {grid};
  V1File v1;
  v1.pages = {keys, NamedPage("Second")};

  for (const auto& [name, bytes] : {std::pair{"old.kb2", Write(v2)}, std::pair{"old.kb1", Write(v1)}}) {
    SCOPED_TRACE(name);
    writeFileAtomic(path(name), bytes);
    model::TqnKBKeyboard direct(nullptr);
    model::ReadKeyboardFileRuntime(direct, name, bytes);
    ASSERT_EQ(run({"keyboard", path(name), path("t.kbt")}), 0) << err_.str();
    ASSERT_EQ(run({"keyboard", path("t.kbt"), path("b.clavo")}), 0) << err_.str();
    model::TqnKBKeyboard fromText(nullptr), fromBinary(nullptr);
    model::ReadKeyboardFileRuntime(fromText, "t.kbt", readFile(path("t.kbt")));
    model::ReadKeyboardFileRuntime(fromBinary, "b.clavo", readFile(path("b.clavo")));
    EXPECT_GT(direct.ComponentCount(), 2);
    EXPECT_EQ(fromText.SaveToTextString(), direct.SaveToTextString());
    EXPECT_EQ(fromBinary.SaveToTextString(), direct.SaveToTextString());
  }
}

// Keyboards stored with values beyond the rule of stored geometry convert
// to text and to binary, each reading back with the value held.
TEST_F(KbconvKeyboard, StoredValuesBeyondTheRuleConvertHeld) {
  for (const clavo::testing::StoredValueFile& f : clavo::testing::StoredValueFiles()) {
    SCOPED_TRACE(f.what);
    writeFileAtomic(path(f.name), f.bytes);
    for (const char* out : {"out.kbt", "out.clavo"}) {
      ASSERT_EQ(run({"keyboard", path(f.name), path(out)}), 0) << err_.str();
      model::TqnKBKeyboard kb(nullptr);
      model::ReadKeyboardFileRuntime(kb, out, readFile(path(out)));
      EXPECT_EQ(f.loaded(kb), f.held) << out;
    }
  }
}

// Streams that earlier versions wrote and the model reads: a caption list
// naming an unnamed caption (an empty identifier), captions named like
// values, a set element that is no identifier. Each converts to text and
// back to a stream that the model reads as it reads the first, and the
// model writes what it read (a caption named Null too) and reads it back.
TEST_F(KbconvKeyboard, EveryIdentifierTheModelReadsConvertsToTextAndBack) {
  auto str = [](const std::string& s) { return std::string(1, char(s.size())) + s; };
  auto ident = [&](const std::string& s) { return "\x07" + str(s); };
  const std::string end(1, '\0');
  auto label = [&](const std::string& name, const std::string& props = "") {
    return str("TqnKBLabel") + str(name) + props + end + end;
  };
  auto key = [&](const std::string& name, const std::string& list, const std::string& captions) {
    return str("TqnKBKey") + str(name) + str("CaptionList") + "\x01" + list + end + end + captions + end;
  };
  const std::string stream =
      "TPF0" + str("TqnKBKeyboard") + str("Kb") + end +
      key("Key1", ident("") + ident("Null") + ident("nil"), label("") + label("Null") + label("nil")) +
      key("Key2", ident("Label1"), label("Label1", str("Font.Style") + "\x0b" + str("fsBold") + str("not one") + end)) +
      end;
  writeFileAtomic(path("old.bin"), stream);
  model::TqnKBKeyboard direct(nullptr);
  direct.LoadFromBinaryString(stream);
  ASSERT_EQ(run({"totext", path("old.bin"), path("t.txt")}), 0) << err_.str();
  ASSERT_EQ(run({"tobinary", path("t.txt"), path("back.bin")}), 0) << err_.str();
  model::TqnKBKeyboard back(nullptr);
  back.LoadFromBinaryString(readFile(path("back.bin")));
  EXPECT_EQ(back.SaveToTextString(), direct.SaveToTextString());
  auto captions = [](const model::TqnKBKeyboard& kb, const char* k) {
    return dynamic_cast<const model::TqnKBKey*>(kb.FindComponent(k))->Caption()->Count();
  };
  EXPECT_EQ(captions(back, "Key1"), 2);  // Null and nil, as from the stream itself
  EXPECT_EQ(captions(back, "Key2"), 1);
}

TEST_F(KbconvKeyboard, BadInputFailsWithTheErrorAndLeavesTheOutputAlone) {
  writeFileAtomic(path("out.kbt"), "old");
  writeFileAtomic(path("v2.clavo"), std::string("\x14\x01\0\0junk", 8));
  writeFileAtomic(path("cut.clavo"), std::string("\x1e\x01\0\0\x10\0\0\0", 8));
  writeFileAtomic(path("bad.kbt"), "object X: TqnKBKeyboard\r\n  sWidth = \r\nend\r\n");
  // The file's Windows-1252 text reaches standard error in UTF-8, its
  // control bytes escaped.
  writeFileAtomic(path("name.kbt"), "object X: TqnKBKeyboard\r\n  Name = 'K\xe5'#27'[2J'\r\nend\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {"v2.clavo", "Invalid file format\n"},
      {"cut.clavo", "Stream read error\n"},
      {"bad.kbt", "Identifier expected on line 4\n"},
      {"name.kbt", "Error reading X.Name: 'K\xc3\xa5#27[2J' is not a valid component name\n"},
  };
  for (const auto& [in, message] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(run({"keyboard", path(in), path("out.kbt")}), 1);
    EXPECT_EQ(err_.str(), message);
    EXPECT_EQ(readFile(path("out.kbt")), "old");
  }
  EXPECT_EQ(run({"keyboard", path("missing.clavo"), path("out.kbt")}), 1);
  EXPECT_EQ(err_.str().rfind("Cannot open file", 0), 0u) << err_.str();
  EXPECT_EQ(readFile(path("out.kbt")), "old");
}

}  // namespace

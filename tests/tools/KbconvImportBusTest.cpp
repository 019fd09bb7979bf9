// Old keyboards' captions are laid out by the size of their text, the same
// wherever the file is read: kbconv, run without a display, writes the
// geometry Tapdeck's own import gives (Tapdeck on the private session bus),
// and a version 2.x key caption that sizes itself takes the size of the
// same label on a page, whether Tapdeck reads the file from its command
// line or through automation.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QString>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BusFixture.h"
#include "LegacyFiles.h"
#include "Spawn.h"
#include "TapdeckLauncher.h"

namespace clavo::automation::testing {
namespace {

using com::S_OK;

std::string dataDir() { return std::getenv("XDG_DATA_HOME"); }

std::string contents(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Each label of a keyboard's text form with its placement and size, in
// the order of the text ("pLeft=.. pTop=.. sWidth=.. sHeight=..", a value
// the text leaves out as nothing).
std::map<std::string, std::string> labelGeometry(const std::string& text) {
  std::map<std::string, std::string> labels;
  std::istringstream lines(text);
  std::string line, label;
  std::map<std::string, std::string> values;
  auto close = [&] {
    if (label.empty()) return;
    std::string g;
    for (const char* name : {"pLeft", "pTop", "sWidth", "sHeight"}) g += std::string(name) + "=" + values[name] + " ";
    labels[label] = g;
    label.clear();
    values.clear();
  };
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string word = line.substr(start);
    if (word.rfind("object ", 0) == 0 || word == "end") close();
    if (word.rfind("object ", 0) == 0 && word.find(": TqnKBLabel") != std::string::npos)
      label = word.substr(7, word.find(':') - 7);
    const size_t eq = word.find(" = ");
    if (!label.empty() && eq != std::string::npos) values[word.substr(0, eq)] = word.substr(eq + 3);
  }
  return labels;
}

class OldCaptions : public BusTest {
 protected:
  // kbconv converts the file into the text form, without a display (the
  // environment names the X platform, which it does not need).
  std::string convert(const std::string& file) {
    const std::string out = file + ".kbt";
    const std::string err = file + ".err";
    const pid_t pid = clavo::testing::spawnProgram(
        KBCONV_PATH, {KBCONV_PATH, "keyboard", file, out},
        runtime::testing::changedEnvironment(
            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS}),
        "", err);
    EXPECT_NE(pid, 0);
    int status = 0;
    if (pid == 0 || !eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(90))) {
      if (pid != 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      ADD_FAILURE() << "kbconv did not end";
      return {};
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << contents(err);
    return contents(out);
  }

  static std::string text(SoftkeysProxy& tapdeck) {
    std::u16string text;
    EXPECT_EQ(tapdeck.get_KeyboardAsText(&text), S_OK);
    return QString::fromStdU16String(text).toStdString();
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dataDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// Keys of three grid cells square with one caption row, aligned top,
// centre and bottom: a left, a centre and a right text of two sizes.
legacy::V1File captionedV1() {
  legacy::V1Page page;
  for (uint8_t alignment : {0, 1, 2}) {
    legacy::V1Key key;
    key.alignment = alignment;
    key.column = alignment * 3;
    key.rows = key.columns = 3;
    legacy::V1Caption caption;
    caption.slotList = {legacy::TextSlot("Ab", 8), legacy::TextSlot("W", 12), legacy::TextSlot("z", 8)};
    key.captions = {caption};
    page.keys.push_back(key);
  }
  legacy::V1File file;
  file.pages = {page};
  return file;
}

TEST_F(OldCaptions, KbconvWritesTheGeometryOfTapdecksOwnImport) {
  const std::string file = write("captions.kb1", legacy::Write(captionedV1()));
  const std::map<std::string, std::string> converted = labelGeometry(convert(file));
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  ASSERT_EQ(tapdeck->LoadKeyboard(QString::fromStdString(file).toStdU16String()), S_OK);
  const std::map<std::string, std::string> imported = labelGeometry(text(*tapdeck));
  ASSERT_EQ(imported.size(), 9u);
  EXPECT_EQ(converted, imported);
  // Measured: no label kept the size of a new one.
  for (const auto& [name, geometry] : imported) EXPECT_EQ(geometry.find("sWidth=40 "), std::string::npos) << name;
}

// A page with a label "Go" and a key whose caption is the same label, each
// stored far larger than its text.
std::string goLabelsV2() {
  legacy::V2Label go;
  go.autoSize = true;
  go.text = "Go";
  go.control = {10, 10, 70, 40, {}};
  legacy::V2CaptionGroup caption;
  caption.kind = 2;
  caption.objects = {go};
  legacy::V2Key key;
  key.control = {100, 0, 90, 60, {caption}};
  legacy::V2Page page;
  page.objects = {go, key};
  legacy::V2File file;
  file.objects = {page};
  return legacy::Write(file);
}

// The size part of each label's geometry.
std::vector<std::string> sizes(const std::map<std::string, std::string>& labels) {
  std::vector<std::string> out;
  for (const auto& [name, geometry] : labels) out.push_back(geometry.substr(geometry.find("sWidth")));
  return out;
}

TEST_F(OldCaptions, AVersion2KeyCaptionSizesItselfAsTheSameLabelOnAPage) {
  const std::string file = write("go.kb2", goLabelsV2());
  struct Load {
    const char* how;
    std::function<std::unique_ptr<SoftkeysProxy>()> tapdeck;
  };
  const Load loads[] = {
      {"through automation",
       [&] {
         auto tapdeck = create();
         if (tapdeck) {
           EXPECT_EQ(tapdeck->LoadKeyboard(QString::fromStdString(file).toStdU16String()), S_OK);
         }
         return tapdeck;
       }},
      {"from the command line",
       [&] {
         const pid_t pid = startTapdeck({file});
         remember(pid);
         EXPECT_TRUE(eventually([&] { return nameOwnerPid() == pid; }, std::chrono::seconds(60)));
         return create();
       }},
  };
  for (const Load& load : loads) {
    SCOPED_TRACE(load.how);
    auto tapdeck = load.tapdeck();
    ASSERT_TRUE(tapdeck);
    const std::vector<std::string> labels = sizes(labelGeometry(text(*tapdeck)));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_NE(labels[0], "sWidth=70 sHeight=40 ");
  }
  const std::vector<std::string> converted = sizes(labelGeometry(convert(file)));
  ASSERT_EQ(converted.size(), 2u);
  EXPECT_EQ(converted[0], converted[1]);
  EXPECT_NE(converted[0], "sWidth=70 sHeight=40 ");
}

}  // namespace
}  // namespace clavo::automation::testing

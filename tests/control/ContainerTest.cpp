// The control library in the small container program, as a page or form
// hosts it: loaded with dlopen, registered and unregistered, placed on sites
// in user mode, design mode or without ambient properties, persisted to a
// file or a storage folder and loaded back, drawn, asked for its class
// information, and its members called by name. No session bus is reachable
// here, so no runtime can be created.
#include <QImage>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Container : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("clavo-container-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The container's output lines for these arguments.
  // With `withErrors`, standard error's lines come among them.
  std::vector<std::string> run(const std::vector<std::string>& args, bool withLibrary = true, bool withErrors = false) {
    std::string command = "CLAVO_REGISTRY_DIR='" + dir.string() + "' DBUS_SESSION_BUS_ADDRESS=unix:path='" +
                          (dir / "no-bus").string() + "' '" CONTAINER_PATH "'";
    if (withLibrary) command += " --library '" CONTROL_LIBRARY "'";
    for (const std::string& a : args) command += " '" + a + "'";
    if (withErrors) command += " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (!out) return lines;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, out)) {
      std::string line = buffer;
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
    }
    status = pclose(out);
    return lines;
  }
  std::string classes() {
    std::ifstream in(dir / "classes.reg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir;
  int status = -1;
};

TEST_F(Container, DesignModeRefusesPropertiesAndAMissingBusIsUnknownError) {
  EXPECT_EQ(run({"--ambient", "design", "Position", "Left=10", "Show"}),
            (std::vector<std::string>{"Position 0x800A018A", "Left=10 0x800A018A",
                                      "Show 0x80080005 Clavo.qnSoftkeysCtrl.1: Unknown Error"}));
  EXPECT_EQ(status, 0);
  // User mode and no ambient properties both ask the runtime.
  for (const char* ambient : {"user", "none"})
    EXPECT_EQ(run({"--ambient", ambient, "Position"}),
              (std::vector<std::string>{"Position 0x80080005 Clavo.qnSoftkeysCtrl.1: Unknown Error"}))
        << ambient;
}

TEST_F(Container, ExtentPersistenceAndSafety) {
  const std::string saved = (dir / "ctl.bin").string(), later = (dir / "later.bin").string();
  std::ofstream(dir / "stored.bin", std::ios::binary) << std::string("\x00\x07\x00\x00\xe8\x03\x00\x00\xf4\x01\x00\x00", 12);
  std::ofstream(later, std::ios::binary) << std::string("\x01\x07\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12);
  EXPECT_EQ(run({"extent", "extent:1694,1694", "extent:847,847", "load:" + (dir / "stored.bin").string(), "extent",
                 "save:" + saved, "load:" + later, "extent", "safety:4,4", "safety:3,1"}),
            (std::vector<std::string>{"extent 0x00000000 847,847", "extent:1694,1694 0x80004005",
                                      "extent:847,847 0x00000000", "load:" + (dir / "stored.bin").string() + " 0x00000000",
                                      "extent 0x00000000 1000,500", "save:" + saved + " 0x00000000",
                                      "load:" + later + " 0x80004005", "extent 0x00000000 1000,500",
                                      "safety:4,4 0x80004005 3,0", "safety:3,1 0x00000000 3,1"}));
  std::ifstream in(saved, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string("\x00\x07\x00\x00\xe8\x03\x00\x00\xf4\x01\x00\x00", 12));
}

TEST_F(Container, ItDrawsItsPlaceholderOnlyWhileTheContainerDesigns) {
  // An extent of 100 x 60 pixels at 96 per inch.
  const std::string stored = (dir / "wide.bin").string();
  std::ofstream(stored, std::ios::binary) << std::string("\x00\x07\x00\x00\x56\x0a\x00\x00\x34\x06\x00\x00", 12);
  const std::string design = (dir / "design.png").string(), user = (dir / "user.png").string();
  EXPECT_EQ(run({"--ambient", "design", "load:" + stored, "draw:" + design}),
            (std::vector<std::string>{"load:" + stored + " 0x00000000", "draw:" + design + " 0x00000000 100x60"}));
  EXPECT_EQ(run({"load:" + stored, "draw:" + user}),
            (std::vector<std::string>{"load:" + stored + " 0x00000000", "draw:" + user + " 0x00000000 100x60"}));

  const QImage placeholder(QString::fromStdString(design)), nothing(QString::fromStdString(user));
  ASSERT_EQ(placeholder.size(), QSize(100, 60));
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(0xC0, 0xC0, 0xC0);
  // A black frame round the bounds, white inside, the icon's keyboard at the
  // top left with the white showing through its transparent corners.
  for (const QPoint p : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 59), QPoint(99, 59), QPoint(50, 0), QPoint(99, 30)})
    EXPECT_EQ(placeholder.pixel(p), black) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(1, 1), QPoint(50, 30), QPoint(98, 58), QPoint(40, 5)})
    EXPECT_EQ(placeholder.pixel(p), white) << p.x() << "," << p.y();
  EXPECT_EQ(placeholder.pixel(2, 9), black);                  // the keyboard's outline
  EXPECT_EQ(placeholder.pixel(4, 11), qRgb(224, 224, 224));  // its first key
  EXPECT_EQ(placeholder.pixel(3, 10), qRgb(64, 64, 64));     // its body
  // At run time the control is invisible: the container's grey stays.
  ASSERT_EQ(nothing.size(), QSize(100, 60));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(nothing.pixel(x, y), grey) << x << "," << y;
}

TEST_F(Container, AStorageFolderTakesTheControlToTheNextContainer) {
  const std::string stored = (dir / "wide.bin").string(), storage = (dir / "storage").string();
  std::ofstream(stored, std::ios::binary) << std::string("\x00\x07\x00\x00\x56\x0a\x00\x00\x34\x06\x00\x00", 12);
  EXPECT_EQ(run({"load:" + stored, "save-storage:" + storage}),
            (std::vector<std::string>{"load:" + stored + " 0x00000000", "save-storage:" + storage + " 0x00000000"}));
  std::ifstream in(dir / "storage" / "Contents", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string("\x00\x07\x00\x00\x56\x0a\x00\x00\x34\x06\x00\x00", 12));
  EXPECT_EQ(run({"load-storage:" + storage, "extent", "load-storage:" + (dir / "none").string(), "classinfo"}),
            (std::vector<std::string>{
                "load-storage:" + storage + " 0x00000000", "extent 0x00000000 2646,1588",
                "load-storage:" + (dir / "none").string() + " 0x80030002",
                "classinfo 0x00000000 qnSoftkeysControl {9E13C2B4-1780-4C50-ADB7-251577956E32} implements default "
                "IqnSoftkeysCtrl {111AFDB0-D4DF-4C0F-A6B7-F16F2DBEC487} events none 0x80004005"}));
}

TEST_F(Container, RegistrationIsUndoneAndFindsTheLibrary) {
  EXPECT_EQ(run({"register"}), (std::vector<std::string>{"register 0x00000000"}));
  EXPECT_NE(classes().find("InprocServer32"), std::string::npos);
  // Registered, the container finds the library itself.
  EXPECT_EQ(run({"canunload", "unregister"}, false),
            (std::vector<std::string>{"canunload 0x00000001", "unregister 0x00000000"}));
  EXPECT_EQ(classes(), "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\CLSID]\n\n");
}

TEST_F(Container, HelpPrintsTheUsageWithoutALibrary) {
  const std::vector<std::string> lines = run({"--help", "register"}, false);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Usage: clavo-container [--library PATH]", 0), 0u) << lines[0];
  // Nothing ran: the commands after it are not carried out.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("register 0x", 0), std::string::npos) << line;
  EXPECT_EQ(classes(), "");
}

// Arguments that do not convert stop the container with a usage error,
// whichever command or option holds them, after the commands before them.
TEST_F(Container, ArgumentsThatDoNotConvertAreAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the argument the message names
  };
  const Case cases[] = {
      {{"99999999999999999999:Show"}, "99999999999999999999"},
      {{"extent:abc,1"}, "abc"},
      {{"extent:1,99999999999"}, "99999999999"},
      {{"safety:1,x"}, "x"},
      {{"safety:-1,1"}, "-1"},
      {{"extent", "safety:1,2x"}, "2x"},
      {{"--controls", "many", "extent"}, "many"},
      {{"--controls", "0", "extent"}, "0"},
      {{"--ambient", "sometimes", "extent"}, "sometimes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const std::vector<std::string> lines = run(c.args, true, true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(c.args[0] == "extent" ? "extent 0x00000000" : "clavo-container: ", 0), 0u) << lines[0];
    const std::string& message = lines[c.args[0] == "extent" ? 1 : 0];
    EXPECT_EQ(message.rfind("clavo-container: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
  }
}

// A save or drawing that cannot be written reports the failure, and what
// was there before stays.
TEST_F(Container, SavesAndDrawingsReportTheWritesRealResult) {
  const std::string kept = (dir / "kept.bin").string();
  std::ofstream(kept) << "before";
  const std::string missing = (dir / "missing" / "ctl.bin").string();
  for (const std::string& command :
       {"save:" + missing, std::string("save:/dev/full"), std::string("save:/proc/version"),
        std::string("draw:/dev/full"), "draw:" + missing}) {
    SCOPED_TRACE(command);
    const std::vector<std::string> lines = run({command});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(command + " 0x8003001D", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("Cannot create file"), std::string::npos) << lines[0];
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  for (const std::string& command : {"save:" + kept, "draw:" + kept}) {
    const std::vector<std::string> lines = run({command});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(command + " 0x00000000", 0), 0u) << lines[0];
    EXPECT_NE(std::filesystem::file_size(kept), 6u);
  }
}

}  // namespace

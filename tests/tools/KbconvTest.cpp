/*
 * Runs the kbconv tool in-process through tools::runKbconv, with string streams as standard input,
 * output and error and a temporary directory for each test. Each test writes its input files, runs
 * one command (totext, tobinary, keyboard or --help) and checks the exit status, the text on
 * standard error and what was written. The exit status is 0 on success, 1 when a conversion or a
 * file fails, and 2 for a usage error. A failed run must leave an existing output file as it was
 * and leave no new file behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "KbConv.h"
#include "NonRegularFiles.h"
#include "clavo/platform/Stream.h"

using namespace clavo;
namespace fs = std::filesystem;

namespace {

// CRLF line endings are part of the text, because the round trip compares the bytes exactly with
// what the converter writes back.
const std::string kRegion1Text = "object Region1: TqnKBRegion\r\n  pLeft = 8\r\nend\r\n";

class Kbconv : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // directories; TearDown removes the whole tree.
    dir_ = fs::temp_directory_path() /
           ("clavo-kbconv-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Both output streams are emptied before each call, so every check sees only what that one run
  // wrote; standard input is rebuilt from stdinBytes each time.
  int run(std::vector<std::string> args, const std::string& stdinBytes = "") {
    std::istringstream in(stdinBytes);
    out_.str("");
    err_.str("");
    return tools::runKbconv(args, in, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

}  // namespace

TEST_F(Kbconv, ConvertsFilesBothWays) {
  writeFileAtomic(path("r.txt"), kRegion1Text);
  ASSERT_EQ(run({"tobinary", path("r.txt"), path("r.bin")}), 0) << err_.str();
  ASSERT_EQ(run({"totext", path("r.bin"), path("back.txt")}), 0) << err_.str();
  EXPECT_EQ(readFile(path("back.txt")), kRegion1Text);
  // A binary stream opens with the four bytes "TPF0".
  EXPECT_EQ(readFile(path("r.bin")).substr(0, 4), "TPF0");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(Kbconv, DashMeansStandardInputAndOutput) {
  ASSERT_EQ(run({"tobinary", "-", path("r.bin")}, kRegion1Text), 0) << err_.str();
  ASSERT_EQ(run({"totext", path("r.bin"), "-"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), kRegion1Text);
}

TEST_F(Kbconv, ShippedExampleConverts) {
  ASSERT_EQ(run({"totext", CLAVO_SOURCE_DIR "/examples/region.bin", "-"}), 0) << err_.str();
  // 29 is the length of "object Region1: TqnKBRegion\r\n", the first line of the text.
  EXPECT_EQ(out_.str().substr(0, 29), "object Region1: TqnKBRegion\r\n");
}

TEST_F(Kbconv, BadInputFailsAndLeavesTheOutputAlone) {
  struct Case {
    std::string command;
    std::string input;
    std::string message;
  } cases[] = {
      {"totext", "not a stream", "Invalid stream format\n"},
      {"totext", "TPF0\x01", "Stream read error\n"},
      {"tobinary", "object A: B\r\n  P = 'x\r\nend", "Invalid string constant on line 2\n"},
      {"tobinary", "object A: B\r\n  P = -\r\nend", "'-' is not a valid integer value\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    writeFileAtomic(path("in"), c.input);
    writeFileAtomic(path("out"), "previous content");
    EXPECT_EQ(run({c.command, path("in"), path("out")}), 1);
    EXPECT_EQ(err_.str(), c.message);
    EXPECT_EQ(readFile(path("out")), "previous content");
    // The same input through standard input and output must fail the same way and write nothing at
    // all to standard output.
    EXPECT_EQ(run({c.command, "-", "-"}, c.input), 1);
    EXPECT_EQ(out_.str(), "");
  }
  // No file to read and no stray temporary files left behind.
  EXPECT_EQ(run({"totext", path("missing"), path("out")}), 1);
  EXPECT_NE(err_.str().find("Cannot open file"), std::string::npos);
  // Only "in" and "out" remain in the directory, so none of the failed runs left a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(Kbconv, UsageErrorsExitWithTwo) {
  // A missing command, too few arguments and an unknown command all count as usage errors.
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"totext", "a"}), 2);
  EXPECT_EQ(run({"convert", "a", "b"}), 2);
  EXPECT_NE(err_.str().find("usage: kbconv"), std::string::npos);
}

TEST_F(Kbconv, HelpPrintsTheUsageOnStandardOutput) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out_.str().rfind("usage: kbconv totext IN OUT", 0), 0u) << out_.str();
  EXPECT_NE(out_.str().find("kbconv --help"), std::string::npos);
  EXPECT_EQ(err_.str(), "");
}

// Input that is no file, and standard input that never ends: each command
// ends at once with the reason, reads nothing to speak of and writes
// nothing.
TEST_F(Kbconv, InputThatIsNoFileOrNeverEndsFailsAtOnce) {
  const fs::path in = dir_ / "in.kbt";
  for (clavo::testing::NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
    clavo::testing::makeNonRegularFile(nonRegular, in);
    clavo::testing::FifoRescue rescue(in);
    for (const char* command : {"keyboard", "totext", "tobinary"}) {
      SCOPED_TRACE(std::string(command) + " from " + clavo::testing::infoOf(nonRegular).what);
      clavo::testing::PeakMemory memory;
      clavo::testing::BytesRead bytes;
      EXPECT_EQ(run({command, in.string(), path("out.kbt")}), 1);
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      EXPECT_LT(bytes.growth(), clavo::testing::kReadNothingToSpeakOf);
      EXPECT_LT(memory.growth(), 100L << 20);
      // Only the sparse file adds the 64 MiB size limit to the reason.
      EXPECT_EQ(err_.str(), "Cannot open file \"" + in.string() + "\". " + clavo::testing::infoOf(nonRegular).reason +
                                (nonRegular == clavo::testing::NonRegularFile::Sparse
                                     ? ": a keyboard file holds at most 64 MiB\n"
                                     : "\n"));
      EXPECT_FALSE(fs::exists(path("out.kbt")));
    }
  }
  // Zeros for ever, as from /dev/zero.
  struct Zeros : std::streambuf {
    char buffer[4096] = {};
    // Each underflow hands out the same 4096 zero bytes again and returns the character '\0'
    // rather than EOF.
    int_type underflow() override {
      setg(buffer, buffer, buffer + sizeof buffer);
      return 0;
    }
  } zeros;
  std::istream endless(&zeros);
  err_.str("");
  clavo::testing::PeakMemory memory;
  EXPECT_EQ(tools::runKbconv({"keyboard", "-", "-"}, endless, out_, err_), 1);
  // The read must stop near the 64 MiB limit rather than buffer without end; 200 MiB leaves room
  // for the tool's own copies.
  EXPECT_LT(memory.growth(), 200L << 20);
  EXPECT_EQ(err_.str(), "Standard input: File too large: a keyboard file holds at most 64 MiB\n");
}

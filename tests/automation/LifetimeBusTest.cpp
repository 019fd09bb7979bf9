// How long runtimes live: one runtime per creation, ended with its object
// when the bus started it, kept when the user did; registration undone
// without a trace.
#include <QDBusConnection>
#include <QDBusMessage>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BusFixture.h"
#include "clavo/automation/dbus/SoftkeysWire.h"

extern char** environ;

namespace clavo::automation::testing {
namespace {

namespace fs = std::filesystem;
using com::S_OK;
using std::chrono::milliseconds;
using std::chrono::seconds;

// How long the tests wait for a runtime to end once it lost its object: far
// more than it takes (bench/automation_bench.sh times it), so a loaded
// machine under the sanitizers does not fail them.
constexpr milliseconds kEndsWithin{60000};

std::string commandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// Every file below a folder with its contents.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::ifstream in(it->path());
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(it->path(), dir).string()] = it->is_directory() ? "<dir>" : s.str();
  }
  return files;
}

using RuntimeLifetime = BusTest;

TEST_F(RuntimeLifetime, EachCreationGetsARuntimeOfItsOwnThatEndsWithTheRelease) {
  auto first = create();
  auto second = create();
  ASSERT_TRUE(first && second);
  const pid_t a = pidOf(first->ServerName()), b = pidOf(second->ServerName());
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(commandLine(a).find(" -Embedding"), std::string::npos) << commandLine(a);
  // Two windows: a change to one leaves the other.
  ASSERT_EQ(first->put_MenuOn(0), S_OK);
  std::int32_t menu = 0;
  ASSERT_EQ(second->get_MenuOn(&menu), S_OK);
  EXPECT_EQ(menu, 1);

  const auto released = Clock::now();
  ASSERT_EQ(first->Release(), S_OK);
  EXPECT_TRUE(eventually([&] { return processGone(a); }, kEndsWithin))
      << "still running " << std::chrono::duration_cast<milliseconds>(Clock::now() - released).count() << " ms on";
  EXPECT_FALSE(processGone(b));
  std::int32_t width = 0;
  EXPECT_EQ(second->get_Width(&width), S_OK);
  second.reset();  // the proxy releases on destruction
  EXPECT_TRUE(eventually([&] { return processGone(b); }, kEndsWithin));
}

TEST_F(RuntimeLifetime, AKilledClientsRuntimeEnds) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe";
  char hold[] = "--hold-object";
  char* argv[] = {self, hold, nullptr};
  pid_t client = 0;
  ASSERT_EQ(posix_spawn(&client, "/proc/self/exe", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string server;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') server += c;
  close(out[0]);
  const pid_t runtime = pidOf(server);
  ASSERT_GT(runtime, 0) << "client answered '" << server << "'";
  remember(runtime);

  const auto killed = Clock::now();
  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
  EXPECT_TRUE(eventually([&] { return processGone(runtime); }, kEndsWithin))
      << "still running " << std::chrono::duration_cast<milliseconds>(Clock::now() - killed).count() << " ms on";
}

TEST_F(RuntimeLifetime, ARuntimeStartedByTheUserServesOneCreationAndSurvivesItsClient) {
  const pid_t user = startTapdeck({});
  ASSERT_GT(user, 0);
  remember(user);
  ASSERT_TRUE(eventually([&] { return nameOwnerPid() == user; }, seconds(60)));

  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  EXPECT_EQ(pidOf(tapdeck->ServerName()), user);
  const std::string server = tapdeck->ServerName();
  // It left the queue: the next creation starts another runtime.
  auto next = create();
  ASSERT_TRUE(next);
  EXPECT_NE(pidOf(next->ServerName()), user);

  ASSERT_EQ(tapdeck->Release(), S_OK);
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusMessage ping = QDBusMessage::createMethodCall(QString::fromStdString(server), QStringLiteral("/"),
                                                     QStringLiteral("org.freedesktop.DBus.Peer"),
                                                     QStringLiteral("Ping"));
  // The object goes (the runtime lets go of it once the release is answered),
  // the runtime answers on. Until then it refuses this connection.
  QDBusMessage widthCall = QDBusMessage::createMethodCall(QString::fromStdString(server), dbus::qs(kInstancePath),
                                                          dbus::qs(kInterfaceName), QStringLiteral("get_Width"));
  QString widthError;
  EXPECT_TRUE(eventually(
      [&] {
        widthError = bus.call(widthCall).errorName();
        return widthError == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
      },
      seconds(60)))
      << widthError.toStdString();
  EXPECT_EQ(bus.call(ping).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(processGone(user));
  // Asked again, its class object says no, and it still runs.
  QDBusMessage again = QDBusMessage::createMethodCall(QString::fromStdString(server), dbus::qs(kClassObjectPath),
                                                      dbus::qs(kClassFactoryInterface),
                                                      dbus::qs(kCreateInstanceMethod));
  for (int i = 0; i < 1000; ++i) {
    const QDBusMessage reply = bus.call(again);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    ASSERT_EQ(dbus::resultOfError(reply), com::CLASS_E_CLASSNOTAVAILABLE);
  }
  EXPECT_EQ(bus.call(ping).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(processGone(user));
}

TEST_F(RuntimeLifetime, CreationsInALoopDoNotPileUp) {
  // Each creation starts a runtime, which ends with its release before the
  // next one; CLAVO_CREATION_LOOP sets how many (1000 for the full run).
  const char* env = std::getenv("CLAVO_CREATION_LOOP");
  const int count = env ? std::atoi(env) : 25;
  pid_t previous = 0;
  for (int i = 0; i < count; ++i) {
    auto tapdeck = create();
    ASSERT_TRUE(tapdeck) << "creation " << i;
    const pid_t pid = pidOf(tapdeck->ServerName());
    ASSERT_NE(pid, previous);
    std::int32_t width = 0;
    ASSERT_EQ(tapdeck->get_Width(&width), S_OK);
    ASSERT_EQ(tapdeck->Release(), S_OK);
    ASSERT_TRUE(eventually([&] { return processGone(pid); }, seconds(60))) << "creation " << i;
    previous = pid;
  }
}

TEST_F(RuntimeLifetime, AProgramWhosePathTheServiceFileMustEscapeIsStartedByTheBus) {
  // A quote, a backslash, a newline and a tab in the folder of the program
  // that registers.
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "it's a \\ folder\nwith\ttabs";
  fs::create_directories(folder);
  const fs::path program = folder / "Tapdeck";
  std::error_code ec;
  fs::create_hard_link(tapdeckPath(), program, ec);
  if (ec) fs::copy_file(tapdeckPath(), program);
  ASSERT_EQ(runTapdeck({"-RegServer"}, {}, program.string()), 0);

  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  const pid_t pid = pidOf(tapdeck->ServerName());
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe"), program);
  EXPECT_NE(commandLine(pid).find(" -Embedding"), std::string::npos);
}

TEST_F(RuntimeLifetime, RegisteringAndUnregisteringLeaveEverythingAsItWas) {
  ASSERT_EQ(runTapdeck({"-UnregServer"}), 0);
  const fs::path data = std::getenv("XDG_DATA_HOME");
  const fs::path registry = std::getenv("CLAVO_REGISTRY_DIR");
  const auto dataBefore = snapshot(data);
  const auto registryBefore = snapshot(registry);
  // Neither needs a display.
  const std::vector<std::string> noDisplay = {"DISPLAY=", "QT_QPA_PLATFORM=xcb"};
  ASSERT_EQ(runTapdeck({"/REGSERVER"}, noDisplay), 0);
  EXPECT_TRUE(fs::exists(data / "dbus-1" / "services" / "Clavo.qnSoftkeys.service"));
  EXPECT_NE(snapshot(registry), registryBefore);
  ASSERT_EQ(runTapdeck({"-unregserver"}, noDisplay), 0);
  EXPECT_EQ(snapshot(data), dataBefore);
  EXPECT_EQ(snapshot(registry), registryBefore);
}

}  // namespace
}  // namespace clavo::automation::testing

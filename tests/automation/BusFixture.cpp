/*
 * Implements the bus test helpers and the BusTest fixture. SetUp skips unless the private bus
 * environment is present. It then exports offscreen and leak-suppression settings to this process
 * and to the bus's activation environment, and registers Tapdeck. create records each runtime's
 * process id in runtimes_, and TearDown kills every recorded process still running, then waits for
 * it. Process state is read from /proc.
 */
#include "BusFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "TapdeckLauncher.h"
#include "clavo/automation/SoftkeysTable.h"

namespace clavo::automation::testing {

using runtime::testing::spawnTapdeck;

// The condition is checked before the deadline, so a condition that already holds returns true
// even with a zero timeout. Between polls it sleeps 5 ms.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  // A missing /proc entry means the process has already been reaped or never existed.
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  // The state letter sits two characters after the last ')', because the command name in
  // parentheses may itself hold ')' or spaces. Example: for "12 (a) b) Z 1" the state is Z. A line
  // that cannot be parsed counts as gone.
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}


std::string tapdeckPath() { return TAPDECK_PATH; }

int runTapdeck(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               const std::string& program) {
  std::vector<std::string> argv = args;
  argv.insert(argv.begin(), program);
  // An empty program goes through spawnTapdeck. Otherwise the given path is spawned with itself as
  // argv[0]. A pid of 0 means the spawn failed and gives -1.
  const pid_t pid = program.empty() ? spawnTapdeck(args, extraEnv)
                                    : clavo::testing::spawnProgram(program, argv, runtime::testing::changedEnvironment(extraEnv));
  if (pid == 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // Gives the exit code after a normal exit, otherwise 128 plus the signal number, so SIGKILL (9)
  // gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pid_t startTapdeck(const std::vector<std::string>& args) { return spawnTapdeck(args, {}); }

void BusTest::SetUp() {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !std::getenv("CLAVO_REGISTRY_DIR"))
    GTEST_SKIP() << "needs the private bus of tests/automation/private-bus.sh";
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  // Runtimes the test starts, and those the bus starts, draw offscreen.
  const std::pair<const char*, const char*> env[] = {{"QT_QPA_PLATFORM", "offscreen"},
                                                     {"LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS}};
  // Lets QVariant carry the map as the string-to-string dictionary that
  // UpdateActivationEnvironment takes.
  qDBusRegisterMetaType<QMap<QString, QString>>();
  QMap<QString, QString> activation;
  for (auto [name, value] : env) {
    // Overwrites any existing value, so children of this process get it. The bus message below
    // covers runtimes that the bus itself starts.
    setenv(name, value, 1);
    activation.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  QDBusMessage update = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
  update << QVariant::fromValue(activation);
  ASSERT_EQ(QDBusConnection::sessionBus().call(update).type(), QDBusMessage::ReplyMessage);
  // Registers only after the environment is in place; a nonzero exit fails the test.
  ASSERT_EQ(runTapdeck({"-RegServer"}), 0);
}

void BusTest::TearDown() {
  // Runtimes still running (started by the test, or never released) end
  // here; the bus they run on ends with the test.
  for (pid_t pid : runtimes_)
    if (!processGone(pid)) kill(pid, SIGKILL);
  for (pid_t pid : runtimes_) {
    eventually([&] { return processGone(pid); }, std::chrono::seconds(60));
    // Reaps the zombie when the process is a child of this one. Processes the bus started are not,
    // and for them the call just returns an error.
    waitpid(pid, nullptr, WNOHANG);
  }
}

std::unique_ptr<SoftkeysProxy> BusTest::create() {
  std::unique_ptr<SoftkeysProxy> proxy;
  const com::HRESULT hr = SoftkeysProxy::Create(&proxy);
  EXPECT_EQ(hr, com::S_OK);
  // The runtime is identified by the bus connection the proxy talks to.
  if (proxy) remember(pidOf(proxy->ServerName()));
  return proxy;
}

pid_t BusTest::pidOf(const std::string& busName) {
  // Asks the bus daemon for the process id behind the connection name.
  auto reply = QDBusConnection::sessionBus().interface()->servicePid(QString::fromStdString(busName));
  return reply.isValid() ? pid_t(reply.value()) : 0;
}

pid_t BusTest::nameOwnerPid() {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  const QString name = QString::fromLatin1(kBusName.data(), qsizetype(kBusName.size()));
  // The owner comes back as a unique connection name and is then mapped to its process; the result
  // is 0 when nobody owns the name.
  auto owner = bus->serviceOwner(name);
  return owner.isValid() ? pidOf(owner.value().toStdString()) : 0;
}

}  // namespace clavo::automation::testing

// The automation client against Tapdeck on the session bus: the round trip
// of one get (Width), the time from a creation request with no runtime
// running to its first answered member, and from Release to the end of
// that runtime. Run by bench/automation_bench.sh
// (a private bus on a private Xvfb display).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "clavo/automation/SoftkeysProxy.h"

extern char** environ;

using namespace clavo;
using namespace clavo::automation;

namespace {

bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

pid_t serverPid(const SoftkeysProxy& proxy) {
  auto reply = QDBusConnection::sessionBus().interface()->servicePid(QString::fromStdString(proxy.ServerName()));
  return reply.isValid() ? pid_t(reply.value()) : 0;
}

void releaseAndWait(std::unique_ptr<SoftkeysProxy>& proxy) {
  const pid_t pid = serverPid(*proxy);
  proxy.reset();
  while (pid && !processGone(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void BM_GetWidth(benchmark::State& state) {
  std::unique_ptr<SoftkeysProxy> proxy;
  if (SoftkeysProxy::Create(&proxy) != com::S_OK) {
    state.SkipWithError("no runtime");
    return;
  }
  std::int32_t width = 0;
  for (auto _ : state) benchmark::DoNotOptimize(proxy->get_Width(&width));
  releaseAndWait(proxy);
}
BENCHMARK(BM_GetWidth)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ActivationToFirstAnswer(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<SoftkeysProxy> proxy;
    std::int32_t width = 0;
    if (SoftkeysProxy::Create(&proxy) != com::S_OK || proxy->get_Width(&width) != com::S_OK) {
      state.SkipWithError("no runtime");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    releaseAndWait(proxy);
  }
}
BENCHMARK(BM_ActivationToFirstAnswer)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// From Release to the end of the runtime's process, which the bus started
// for the object.
void BM_ReleaseToExit(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<SoftkeysProxy> proxy;
    if (SoftkeysProxy::Create(&proxy) != com::S_OK) {
      state.SkipWithError("no runtime");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    releaseAndWait(proxy);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_ReleaseToExit)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The bus starts Tapdeck from the service file its registration writes.
  char reg[] = "-RegServer";
  char* args[] = {const_cast<char*>(TAPDECK_PATH), reg, nullptr};
  pid_t pid = 0;
  int status = 1;
  if (posix_spawn(&pid, TAPDECK_PATH, nullptr, nullptr, args, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
      status != 0) {
    std::fprintf(stderr, "cannot register %s\n", TAPDECK_PATH);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

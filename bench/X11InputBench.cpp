// Time from InputSink::send of one click's records to the arrival of the
// last key event at a focused X client.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "KeyProbeWindow.h"
#include "clavo/platform/InputRecord.h"
#include "clavo/x11/X11InputSink.h"

using namespace clavo;
using namespace clavo::x11;

namespace {

InputRecord record(uint16_t vk, uint16_t scan, uint32_t flags) {
  InputRecord r;
  r.wVk = vk;
  r.wScan = scan;
  r.dwFlags = flags;
  return r;
}

void sendUntilArrived(benchmark::State& state, const InputRecords& records) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under scripts/with-x11.sh)");
    return;
  }
  auto probe = KeyProbeWindow::open();
  auto sink = X11InputSink::open();
  if (!probe || !sink) {
    state.SkipWithError("cannot open the display");
    return;
  }
  for (auto _ : state) {
    sink->send(records);
    if (!probe->waitForKeyEvents(records.size(), std::chrono::seconds(5))) {
      state.SkipWithError("key events did not arrive");
      break;
    }
    probe->clear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

// Five letters, press and release each: ten records.
void BM_SendTenVirtualKeyRecords(benchmark::State& state) {
  InputRecords records;
  for (uint16_t vk : {'C', 'L', 'A', 'V', 'O'}) {
    records.push_back(record(vk, 0, 0));
    records.push_back(record(vk, 0, KEYEVENTF_KEYUP));
  }
  sendUntilArrived(state, records);
}
BENCHMARK(BM_SendTenVirtualKeyRecords)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Five characters the US layout lacks, through spare keys (already lent
// after the first round, as for a user typing the same characters again).
void BM_SendTenUnicodeRecords(benchmark::State& state) {
  InputRecords records;
  for (uint16_t unit : {0x00E9, 0x20AC, 0x0436, 0x03A9, 0x00DF}) {
    records.push_back(record(0, unit, KEYEVENTF_UNICODE));
    records.push_back(record(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
  }
  sendUntilArrived(state, records);
}
BENCHMARK(BM_SendTenUnicodeRecords)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

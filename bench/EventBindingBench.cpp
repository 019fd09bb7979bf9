// Reading and writing a large keyboard whose controls have events bound to
// script procedures, under a host that keeps the bindings.
#include <benchmark/benchmark.h>

#include <memory>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/scripting/EventFakerList.h"

using namespace clavo;
using namespace clavo::model;
using clavo::scripting::TEventFakerList;

namespace {

// 20 pages of 250 indicators give 5,000 controls, each with two bindings, plus one per page:
// 10,020 bindings in all.
constexpr int kPages = 20;
constexpr int kControlsPerPage = 250;

// The bindings list is made with `window` as its owner argument, and EventBindings hands that list
// to whatever asks this host.
struct BindingHost : RecordingKeyboardHost {
  TComponent window{nullptr};
  TEventFakerList* fakers = new TEventFakerList(&window);
  EventBindingHost* EventBindings() override { return fakers; }
};

// The writer's scope ends before the bytes are taken, so whatever it does on destruction reaches
// the stream first.
std::string write(TqnKBKeyboard& keyboard) {
  MemoryStream out;
  {
    TWriter writer(out);
    writer.WriteDescendent(&keyboard);
  }
  return out.bytes();
}

// A keyboard with kPages pages of kControlsPerPage indicators, each with two
// bound events, and each page with one.
struct BoundKeyboard {
  BindingHost host;
  TqnKBKeyboard keyboard{nullptr};
  BoundKeyboard() {
    // Registers the four classes the keyboard holds, so a reader can make them again from the
    // stream.
    for (const ClassInfo* c : {&TqnKBKeyboard::staticClassInfo(), &TqnKBPage::staticClassInfo(),
                               &TqnKBPageControl::staticClassInfo(), &TqnKBIndicator::staticClassInfo()})
      RegisterClass(*c);
    // The host is set before any control is made or bound.
    keyboard.SetHost(&host);
    keyboard.SetName("Keyboard1");
    auto* pc = new TqnKBPageControl(&keyboard);
    pc->SetName("PageControl1");
    pc->SetParent(&keyboard);
    for (int p = 0; p < kPages; ++p) {
      auto* page = new TqnKBPage(&keyboard);
      page->SetName("Page" + std::to_string(p));
      pc->AddPage(page);
      host.fakers->FakeEvent(page, "OnActivate", page->Name() + "Activate");
      for (int i = 0; i < kControlsPerPage; ++i) {
        auto* control = new TqnKBIndicator(&keyboard);
        control->SetName("Lamp" + std::to_string(p) + "_" + std::to_string(i));
        control->SetParent(page);
        host.fakers->FakeEvent(control, "OnButtonDown", control->Name() + "Down");
        host.fakers->FakeEvent(control, "OnStateChanged", control->Name() + "Changed");
      }
    }
  }
};

BoundKeyboard& bound() {
  // Made on first use and never deleted, so both benchmarks share one keyboard and its bindings.
  static auto* k = new BoundKeyboard;
  return *k;
}

void BM_WriteBoundKeyboard(benchmark::State& state) {
  BoundKeyboard& k = bound();
  for (auto _ : state) benchmark::DoNotOptimize(write(k.keyboard));
  state.counters["bindings"] = double(k.host.fakers->Fakers().size());
}
BENCHMARK(BM_WriteBoundKeyboard)->Unit(benchmark::kMillisecond);

void BM_ReadBoundKeyboard(benchmark::State& state) {
  // The bytes are written once, outside the loop, so only reading is timed; each iteration reads
  // into a new host, so bindings do not pile up from one iteration to the next.
  const std::string bytes = write(bound().keyboard);
  for (auto _ : state) {
    BindingHost host;
    auto keyboard = std::make_unique<TqnKBKeyboard>(nullptr);
    keyboard->SetHost(&host);
    MemoryStream in(bytes);
    TReader reader(in);
    reader.ReadRootComponent(keyboard.get());
    benchmark::DoNotOptimize(host.fakers->Fakers().size());
    keyboard.reset();  // drops every binding through the destruction notices
  }
  // Counts the bindings of the keyboard that was written, not of the last one read.
  state.counters["bindings"] = double(bound().host.fakers->Fakers().size());
}
BENCHMARK(BM_ReadBoundKeyboard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The designer library's speed: the inspector showing the properties of
// 200 selected keys (rows alone, and in the widget on the offscreen
// platform), and one undo snapshot plus its restore of a 500-key keyboard.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "Layouts.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/designlib/qt/QtPropertyEditor.h"
#include "clavo/designlib/undo/Undo.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::designlib;

namespace {

// Built and registered on the first call only, then shared by keys() and the undo benchmark, so
// every benchmark here works on the same 500-key, 10-page keyboard.
TqnKBKeyboard& largeKeyboard() {
  static std::unique_ptr<TqnKBKeyboard> kb = [] {
    RegisterKeyboardClasses();
    return kbgen::BuildLargeKeyboard(500, 10);
  }();
  return *kb;
}

// Takes keys in component order until `count` are found and skips every other component; a
// keyboard with fewer keys gives a shorter list.
std::vector<TObject*> keys(int count) {
  std::vector<TObject*> out;
  for (TComponent* c : largeKeyboard().components())
    if (c->is<TqnKBKey>() && int(out.size()) < count) out.push_back(c);
  return out;
}

void BM_InspectorRowsFor200Keys(benchmark::State& state) {
  std::vector<TObject*> selection = keys(200);
  TqnPropertyEditor grid;
  grid.SetLoadDefaultEditors(true);
  for (auto _ : state) {
    // Each iteration goes from no instance to the 200 keys, so the timing covers showing the
    // selection anew rather than setting it onto itself.
    grid.SetInstance(nullptr);
    grid.SetInstances(selection);
  }
  // The row count after the last iteration, reported beside the time.
  state.counters["rows"] = grid.RowCount();
}
BENCHMARK(BM_InspectorRowsFor200Keys)->Unit(benchmark::kMillisecond);

void BM_InspectorWidgetFor200Keys(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_designlib";
  static char* argv[] = {name, nullptr};
  // The platform is set before the QApplication is made; the static pointer makes that application
  // once for all runs and never deletes it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  std::vector<TObject*> selection = keys(200);
  clavo::designlib::qt::QtPropertyEditor widget;
  widget.grid().SetLoadDefaultEditors(true);
  widget.resize(300, 600);
  widget.show();
  for (auto _ : state) {
    widget.grid().SetInstance(nullptr);
    widget.grid().SetInstances(selection);
    widget.repaint();
    // Lets the widget handle its posted events inside the timed loop.
    app->processEvents();
  }
  state.counters["rows"] = widget.grid().RowCount();
}
BENCHMARK(BM_InspectorWidgetFor200Keys)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshotAndRestore500KeyKeyboard(benchmark::State& state) {
  TqnKBKeyboard& kb = largeKeyboard();
  TUndo undo(nullptr);
  for (auto _ : state) {
    undo.SaveState(&kb);
    // Each iteration takes one snapshot and restores it at once, so the keyboard ends each
    // iteration as it began.
    if (!undo.Undo()) state.SkipWithError("restore failed");
  }
  // The binary string's size in KiB: 51,200 bytes gives 50.
  state.counters["snapshot_kb"] = double(kb.SaveToBinaryString().size()) / 1024.0;
}
BENCHMARK(BM_UndoSnapshotAndRestore500KeyKeyboard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

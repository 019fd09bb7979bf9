// PadForge offscreen: opening a 500-key keyboard file into a keyboard window
// and painting it once; dragging 100 selected keys by one grid step (mouse
// down, move, up) with the repaint that follows; selecting each of 500 keys
// in turn with the inspector open (its rows rebuilt each time); pasting
// 1,000 to 100,000 keys, deleting them, and undoing and redoing each;
// undoing and redoing the delete of every other of many pasted keys.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <functional>
#include <vector>

#include "KeyboardWindow.h"
#include "Layouts.h"
#include "MainWindow.h"
#include "inspector/InspectorWindow.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardFiles.h"

using namespace clavo;
using namespace clavo::designer;

namespace {

struct Fixture {
  Fixture() {
    model::RegisterKeyboardClasses();
    RegisterDesignerClasses();
    dir = std::filesystem::temp_directory_path() / ("padforge-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setup.ui = &ui;
    setup.programPath = (dir / "PadForge").string();
    main = std::make_unique<MainWindow>(setup);
    main->resize(1200, 900);
    main->show();
  }
  ~Fixture() {
    main.reset();
    std::filesystem::remove_all(dir);
  }
  std::string write(const std::string& name, model::TqnKBKeyboard& kb) {
    model::TqnKBDefaults defaults(nullptr);
    const std::string path = (dir / name).string();
    model::SaveKeyboardFile(kb, defaults, path);
    return path;
  }
  // A generated keyboard of `keys` keys on `pages` pages, built outside a
  // design window (no design placeholders) and written to `name`.
  std::string writeGenerated(const std::string& name, int keys, int pages) {
    auto kb = kbgen::BuildLargeKeyboard(keys, pages);
    return write(name, *kb);
  }
  std::filesystem::path dir;
  ScriptedDesignerUi ui;
  MainWindowSetup setup;
  std::unique_ptr<MainWindow> main;
};

// Made in main and gone before main returns. As a static it went with the
// program's other statics at exit, after Qt's own that were made while the
// benchmarks ran: the inspector's combo box, going with the main window,
// then read Qt state already torn down.
Fixture* running = nullptr;

Fixture& fixture() { return *running; }

void BM_OpenAndPaint500Keys(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = f.writeGenerated("large.clavo", 500, 10);
  for (auto _ : state) {
    KeyboardWindow* w = f.main->Documents().OpenKeyboardFile(path);
    w->View().repaint();
    state.PauseTiming();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndPaint500Keys)->Unit(benchmark::kMillisecond);

void BM_Drag100KeysOneGridStep(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = f.writeGenerated("hundred.clavo", 100, 1);
  KeyboardWindow* w = f.main->Documents().OpenKeyboardFile(path);
  w->Document().GetKeyboard()->SetSnapToGrid(true);
  // The hundred keys alone are selected.
  w->Document().Selection().Clear();
  model::TControl* first = nullptr;
  for (model::TControl* c : w->Document().AllObjects())
    if (dynamic_cast<model::TqnKBControl*>(c)) {
      if (!first) first = c;
      w->Document().Selection().Add(c);
    }
  if (w->Document().Selection().Count() != 100) state.SkipWithError("not 100 keys");
  const Point origin = first->OriginInRoot();
  // A point inside the first key, away from its handles.
  const QPoint at(origin.X + first->Width() / 2, origin.Y + first->Height() / 2 + 3);
  const int step = w->Document().GetKeyboard()->GridWidth();
  int direction = 1;
  QWidget* view = &w->View();
  for (auto _ : state) {
    const QPoint from = at + QPoint(direction > 0 ? 0 : step, 0);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(direction * step, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(direction * step, 0));
    view->repaint();
    direction = -direction;
  }
  if (!w->Document().Undo().CanUndo()) state.SkipWithError("the keys did not move");
  w->Document().RecordSavedImage();
  w->close();
}
BENCHMARK(BM_Drag100KeysOneGridStep)->Unit(benchmark::kMillisecond);

void BM_SelectEachOf500KeysWithInspector(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = f.writeGenerated("select.clavo", 500, 1);
  KeyboardWindow* w = f.main->Documents().OpenKeyboardFile(path);
  InspectorWindow* inspector = f.main->Windows().GetPropEditor();
  std::vector<model::TControl*> keys;
  for (model::TControl* c : w->Document().AllObjects())
    if (dynamic_cast<model::TqnKBControl*>(c)) keys.push_back(c);
  if (keys.size() != 500) state.SkipWithError("not 500 keys");
  size_t next = 0;
  for (auto _ : state) {
    w->Document().Selection().Select(keys[next]);
    // The grid widgets take the new rows and paint them.
    QApplication::processEvents();
    next = (next + 1) % keys.size();
  }
  if (inspector->Inspector().GetSelection().size() != 1 || inspector->PropGrid().grid().RowCount() < 20)
    state.SkipWithError("the inspector does not show the key");
  w->Document().RecordSavedImage();
  w->close();
}
BENCHMARK(BM_SelectEachOf500KeysWithInspector)->Unit(benchmark::kMillisecond)->Iterations(500);

// The clipboard text of `count` keys in text form, each with its caption
// label, as a copy of keys of one keyboard gives it: named as in the
// keyboard they came from.
std::string copiedKeys(int count) {
  std::string text;
  text.reserve(size_t(count) * 400);
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    text += "object Key" + n + ": TqnKBKey\n  pLeft = " + std::to_string(8 + (i % 40) * 30) + "\n  pTop = " +
            std::to_string(8 + (i / 40 % 30) * 30) +
            "\n  sHeight = 28\n  sWidth = 28\n  CaptionList = (\n    Label" + n +
            ")\n  KeystrokeList = <\n    item\n      VirtualKey = 65\n      Extended = False\n"
            "      KeystrokeList = <>\n    end>\n  object Label" + n +
            ": TqnKBLabel\n    pLeft = 4\n    pTop = 4\n    sHeight = 20\n    sWidth = 20\n"
            "    Lines.Strings = (\n      'A')\n  end\nend\n";
  }
  return text;
}

// Pasting copied keys into a new keyboard that holds the keys they were
// copied from, so that every pasted key is renamed: reading, naming,
// adoption and selection grow with the number of keys. Each benchmark times
// one step of an edit on the pasted keys, the steps before it untimed: the
// paste, its undo or its redo; the pasted keys' delete, its undo or its
// redo.
enum class KeysStage { Paste, UndoPaste, RedoPaste, Delete, UndoDelete, RedoDelete };

// What the selection holds after a step: the root alone or every key.
int selectedAfter(KeysStage stage, int count) {
  switch (stage) {
    case KeysStage::Paste:
    case KeysStage::RedoPaste:
    case KeysStage::UndoDelete: return count;
    case KeysStage::UndoPaste:
    case KeysStage::Delete:
    case KeysStage::RedoDelete: return 1;
  }
  return 0;
}

// Runs the steps up to `stage`, timing only the last.
void runStages(KeyboardDocument& doc, KeysStage stage, benchmark::State& state) {
  using Step = std::function<void()>;
  const Step steps[] = {[&] { doc.Clipboard().Paste(); },
                        [&] { doc.Commands().UndoCommand(); },
                        [&] { doc.Commands().RedoCommand(); },
                        [&] { doc.Commands().DeleteObject(); },
                        [&] { doc.Commands().UndoCommand(); },
                        [&] { doc.Commands().RedoCommand(); }};
  // The delete stages start from the paste, not from its undo and redo.
  std::vector<int> chain;
  const int last = int(stage);
  if (last <= int(KeysStage::RedoPaste)) {
    for (int i = 0; i <= last; ++i) chain.push_back(i);
  } else {
    chain.push_back(0);
    for (int i = int(KeysStage::Delete); i <= last; ++i) chain.push_back(i);
  }
  for (int i : chain) {
    if (i == last) state.ResumeTiming();
    steps[i]();
  }
  state.PauseTiming();
}

// Runs `steps` once per iteration in a new keyboard window (timing only
// what the steps resume) and checks that `selected` objects are selected
// at their end.
void inNewKeyboard(benchmark::State& state, int selected, const std::function<void(KeyboardDocument&)>& steps) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    KeyboardWindow* w = f.main->Documents().NewKeyboard();
    KeyboardDocument& doc = w->Document();
    steps(doc);
    const bool done = doc.Selection().Count() == selected;
    doc.RecordSavedImage();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("the step was not done in full");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}

void keysStage(benchmark::State& state, KeysStage stage) {
  const int count = int(state.range(0));
  fixture().ui.clipboard = copiedKeys(count);
  inNewKeyboard(state, selectedAfter(stage, count), [&](KeyboardDocument& doc) {
    doc.Selection().Select(doc.GetKeyboard());
    doc.Clipboard().Paste();
    doc.Selection().Select(doc.GetKeyboard());
    runStages(doc, stage, state);
  });
}

// 1,000, 10,000 and 100,000 keys, one run each, with the growth.
void keyCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
}

#define KEYS_BENCHMARK(stage)                                                            \
  void BM_##stage##Keys(benchmark::State& state) { keysStage(state, KeysStage::stage); } \
  BENCHMARK(BM_##stage##Keys)->Apply(keyCounts)

KEYS_BENCHMARK(Paste);
KEYS_BENCHMARK(UndoPaste);
KEYS_BENCHMARK(RedoPaste);
KEYS_BENCHMARK(Delete);
KEYS_BENCHMARK(UndoDelete);
KEYS_BENCHMARK(RedoDelete);

// Deleting every other of `count` pasted keys takes half of them from amid
// their siblings: the undo puts each back between the two it stood
// between, the redo takes them out again. Times the delete, its undo or its
// redo, the steps before it untimed.
enum class EveryOtherStage { Delete, Undo, Redo };

void deleteEveryOtherKey(benchmark::State& state, EveryOtherStage stage) {
  const int count = int(state.range(0));
  fixture().ui.clipboard = copiedKeys(count);
  const int selected = stage == EveryOtherStage::Undo ? (count + 1) / 2 : 1;
  inNewKeyboard(state, selected, [&](KeyboardDocument& doc) {
    doc.Selection().Select(doc.GetKeyboard());
    doc.Clipboard().Paste();
    std::vector<model::TControl*> everyOther;
    const std::vector<model::TControl*> pasted = doc.Selection().Objects();
    for (size_t i = 0; i < pasted.size(); i += 2) everyOther.push_back(pasted[i]);
    doc.Selection().Assign(everyOther);
    const std::function<void()> steps[] = {[&] { doc.Commands().DeleteObject(); },
                                           [&] { doc.Commands().UndoCommand(); },
                                           [&] { doc.Commands().RedoCommand(); }};
    for (int i = 0; i <= int(stage); ++i) {
      if (i == int(stage)) state.ResumeTiming();
      steps[i]();
    }
    state.PauseTiming();
  });
}

void BM_DeleteEveryOtherKeys(benchmark::State& state) { deleteEveryOtherKey(state, EveryOtherStage::Delete); }
void BM_UndoDeleteEveryOtherKeys(benchmark::State& state) { deleteEveryOtherKey(state, EveryOtherStage::Undo); }
void BM_RedoDeleteEveryOtherKeys(benchmark::State& state) { deleteEveryOtherKey(state, EveryOtherStage::Redo); }
BENCHMARK(BM_DeleteEveryOtherKeys)->Apply(keyCounts);
BENCHMARK(BM_UndoDeleteEveryOtherKeys)->Apply(keyCounts);
BENCHMARK(BM_RedoDeleteEveryOtherKeys)->Apply(keyCounts);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  Fixture f;
  running = &f;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  running = nullptr;
  return 0;
}

// From a key's button release to the XTest flush of its keystrokes: the
// standard keyboard's "A" key clicked through the pointer router with the
// X11 input sink (run on a display: scripts/with-x11.sh).
#include <benchmark/benchmark.h>

#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Stream.h"
#include "clavo/x11/X11InputSink.h"

using namespace clavo;
using namespace clavo::model;

namespace {

void BM_KeyReleaseToFlush(benchmark::State& state) {
  RegisterKeyboardClasses();
  auto sink = x11::X11InputSink::open();
  if (!sink) {
    state.SkipWithError("no X display");
    return;
  }
  TqnKBKeyboard keyboard(nullptr);
  keyboard.LoadFromTextString(readFile(EXAMPLE_KEYBOARD));
  keyboard.Sender().SetInputSink(sink.get());
  auto* key = dynamic_cast<TControl*>(keyboard.FindComponentDeep("KeyA"));
  const Point o = key->OriginInRoot();
  const Point p{o.X + key->Width() / 2, o.Y + key->Height() / 2};
  ControlInput input(keyboard);
  for (auto _ : state) {
    state.PauseTiming();
    input.mouseDown(TMouseButton::mbLeft, 0, p);
    state.ResumeTiming();
    input.mouseUp(TMouseButton::mbLeft, 0, p);  // builds the batch, sends, flushes
  }
}
BENCHMARK(BM_KeyReleaseToFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

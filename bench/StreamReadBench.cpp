// Reading a binary component stream into objects, and writing it back, on a
// generated stream of thousands of components.
#include <benchmark/benchmark.h>

#include "../tests/model/StreamFixtures.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

// Builds a root named Keyboard owning every node, with `panels` panels each set as parent of
// `keysPerPanel` keys, and answers the root written as a binary stream.
std::string makeStream(int panels, int keysPerPanel) {
  registerTestClasses();
  TTestRoot root(nullptr);
  root.SetName("Keyboard");
  // Gives the root a multi-line script text, so the stream also holds a string list.
  root.Lines.SetText("Sub Key1Click(Sender)\r\n  Sender.Caption = \"x\"\r\nEnd Sub\r\n"_ansi);
  for (int p = 0; p < panels; ++p) {
    auto* panel = new TTestNode(&root);
    panel->SetName("Panel" + std::to_string(p));
    panel->Color = clSilver;
    for (int k = 0; k < keysPerPanel; ++k) {
      auto* key = new TTestNode(&root);
      key->SetName("Key" + std::to_string(p) + "_" + std::to_string(k));
      key->SetParentComponent(panel);
      key->Left = k * 40;
      key->Caption = AnsiString("Key caption " + std::to_string(k));
      key->Shades = 3;
      key->Numbers = {65, 66, 16, k};
      // A 200-byte picture whose bytes all equal the key's index, so the picture data differs from
      // key to key.
      key->Picture.SetGraphic("TBitmap", std::string(200, char(k)));
      // One collection item per key, so each key also writes a collection.
      auto* item = static_cast<TTestItem*>(key->Items.Add());
      item->Code = k;
      item->Label = "A"_ansi;
    }
  }
  return writeStream(&root);
}

const std::string& stream() {
  // 40 panels of 250 keys, built once and shared by both benchmarks.
  static const std::string s = makeStream(40, 250);
  return s;
}

void BM_ReadIntoObjects(benchmark::State& state) {
  const std::string& bytes = stream();
  for (auto _ : state) {
    MemoryViewStream in(bytes);
    TReader reader(in);
    std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  // Each of the 40 panels counts with its 250 keys (251), plus the root: 40 * 251 + 1 = 10,041.
  state.counters["components"] = 40 * 251 + 1;
  state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadIntoObjects)->Unit(benchmark::kMillisecond);

void BM_WriteObjects(benchmark::State& state) {
  const std::string& bytes = stream();
  MemoryViewStream in(bytes);
  TReader reader(in);
  // Read once before the loop so that only writing is timed; the bytes processed use the size of
  // the stream that was read in.
  std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
  for (auto _ : state) {
    std::string out = writeStream(root.get());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_WriteObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Importing large old keyboard files: a version 2.x file of 10 pages with
// 50 keys each (every key with a label caption and a Shift+letter tree) and
// a version 1.x file of 10 pages with 50 grid keys each (every key with a
// caption row of two texts and a bitmap and two keystroke records).
#include <benchmark/benchmark.h>

#include "LegacyFiles.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::legacy;

namespace {

// Ten pages of fifty keys give 500 keys per file; both generators lay each page out as 10 keys
// across and 5 rows down.
constexpr int kPages = 10;
constexpr int kKeysPerPage = 50;

// Built once on the first call and kept in a static, so only the import is timed and not the
// writing of the file.
const std::string& v2File() {
  static const std::string bytes = [] {
    V2File f;
    f.width = 1000;
    f.height = 300;
    for (int p = 0; p < kPages; ++p) {
      V2Page page;
      page.name = "Page " + std::to_string(p);
      for (int k = 0; k < kKeysPerPage; ++k) {
        V2Label label;
        label.text = "K|" + std::to_string(k);
        V2Key key;
        // Four records per key: 0x10, the letter, the letter again, then 0x10 again. The last two
        // have 2 in their fourth field. The letter cycles with k % 26, so k = 27 gives 'B'.
        key.records = {InputRecord{1, 0x10, 0, 0, 0, 0, {}}, InputRecord{1, uint16_t('A' + k % 26), 0, 0, 0, 0, {}},
                       InputRecord{1, uint16_t('A' + k % 26), 0, 2, 0, 0, {}}, InputRecord{1, 0x10, 0, 2, 0, 0, {}}};
        // Only the first key of each page selects another page, and the last page wraps round: p =
        // 9 selects "Page " + (10 % 10), that is "Page 0".
        key.selectPage = k == 0 ? "Page " + std::to_string((p + 1) % kPages) : "";
        // Keys are 100 by 60, ten across and five down: k = 23 sits at x 300, y 120, and the five
        // rows fill the file's height of 300 exactly.
        key.control = {k % 10 * 100, k / 10 * 60, 100, 60, {{2, {label}}}};
        page.objects.push_back(key);
      }
      // One region per page after its keys, 1000 wide and 250 high at the page's corner.
      page.objects.push_back(V2Region{{0, 0, 1000, 250, {}}});
      f.objects.push_back(page);
    }
    return Write(f);
  }();
  return bytes;
}

const std::string& v1File() {
  static const std::string bytes = [] {
    V1File f;
    f.width = 1000;
    f.height = 300;
    // One caption row with three slots (text, bitmap, text), copied into every key's captions.
    V1Caption row;
    row.slotList[0].text = "Shift";
    row.slotList[1].bitmap = BitmapFile(8, 8);
    row.slotList[2].text = "x";
    for (int p = 0; p < kPages; ++p) {
      V1Page page;
      page.name = "Page" + std::to_string(p);
      for (int k = 0; k < kKeysPerPage; ++k) {
        V1Key key;
        key.captions = {row};
        key.strokes = {{0x10}, {uint16_t('A' + k % 26), false, true}};
        // Rows and columns step by 2 because each key spans 2 of each: k = 23 lands at row 4,
        // column 6.
        key.row = k / 10 * 2;
        key.column = k % 10 * 2;
        key.rows = key.columns = 2;
        page.keys.push_back(key);
      }
      f.pages.push_back(page);
    }
    return Write(f);
  }();
  return bytes;
}

// The one keyboard is read into on every iteration; the components counter shows its count after
// the last read.
void importFile(benchmark::State& state, const char* name, const std::string& bytes) {
  RegisterKeyboardClasses();
  TqnKBKeyboard kb(nullptr);
  for (auto _ : state) ReadKeyboardFileRuntime(kb, name, bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["components"] = double(kb.ComponentCount());
}

void BM_ImportV2(benchmark::State& state) { importFile(state, "large.kb2", v2File()); }
BENCHMARK(BM_ImportV2)->Unit(benchmark::kMillisecond);

void BM_ImportV1(benchmark::State& state) { importFile(state, "large.kb1", v1File()); }
BENCHMARK(BM_ImportV1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

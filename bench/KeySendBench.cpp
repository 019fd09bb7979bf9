// Building one click's input batch: the held keys' first halves, the
// clicked key's tree (numeric pad translated), the held keys' second halves.
#include <benchmark/benchmark.h>

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/VirtualKeys.h"

namespace {

using namespace clavo;
using namespace clavo::model;

TqnKBKey* addKey(TqnKBKeyboard& kb, std::initializer_list<uint16_t> chain, TKeytype type) {
  auto* key = new TqnKBKey(&kb);
  key->SetKeyType(type);
  for (uint16_t vk : chain) {
    auto* node = new TqnKBKeyNode;
    node->SetVirtualKey(vk);
    key->Keystrokes()->AddNode(nullptr, node, false);
  }
  return key;
}

void BM_BuildClickBatch(benchmark::State& state) {
  TqnKBKeyboard kb(nullptr);
  const int held = int(state.range(0));
  const uint16_t modifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN};
  for (int i = 0; i < held; ++i) addKey(kb, {modifiers[i % 4]}, ktShift)->SetLatched(true);
  TqnKBKey* clicked = addKey(kb, {VK_NUMPAD7, 'A', 'B'}, ktNormal);
  for (auto _ : state) {
    InputRecords batch = kb.Sender().BuildKeystrokeBatch(*clicked->Keystrokes(), true);
    benchmark::DoNotOptimize(batch.data());
  }
}
BENCHMARK(BM_BuildClickBatch)->Arg(0)->Arg(3)->Arg(8);

// The whole click path without a sink: build, send nowhere, unlatch and
// latch again.
void BM_SendClickWithRelatch(benchmark::State& state) {
  TqnKBKeyboard kb(nullptr);
  TqnKBKey* keys[] = {addKey(kb, {VK_SHIFT}, ktShift), addKey(kb, {VK_CONTROL}, ktShift),
                      addKey(kb, {VK_MENU}, ktShift)};
  TqnKBKey* clicked = addKey(kb, {'A'}, ktNormal);
  for (auto _ : state) {
    for (TqnKBKey* k : keys) k->SetLatched(true);
    kb.Sender().SendKeystrokes(*clicked->Keystrokes());
  }
}
BENCHMARK(BM_SendClickWithRelatch);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// Keyboard files as earlier versions stored them, holding values beyond
// the rule of stored geometry: a grid step of 0 or less, negative sizes
// and bevel widths, an edge far past the limit. Each loads whole, the
// value held inside the rule (a grid step of 0 or less stays: no grid).
// Shared by the model's, kbconv's and Tapdeck's tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LegacyFiles.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"

namespace clavo::testing {

struct StoredValueFile {
  const char* what;
  std::string name;  // its extension picks the form
  std::string bytes;
  // The value as loaded, and what it must be.
  std::function<int64_t(const model::TqnKBKeyboard&)> loaded;
  int64_t held;
};

inline const model::TqnKBKey& storedKey(const model::TqnKBKeyboard& kb) {
  auto* key = dynamic_cast<const model::TqnKBKey*>(kb.FindComponentDeep("Key1"));
  if (!key) throw std::runtime_error("no Key1");
  return *key;
}

// A text keyboard 300 by 100 with one key, its lines and the keyboard's.
inline std::string storedText(const std::string& keyboardLines, const std::string& keyLines) {
  return "object Kb: TqnKBKeyboard\r\n  sHeight = 100\r\n  sWidth = 300\r\n" + keyboardLines +
         "  object Key1: TqnKBKey\r\n    pLeft = 10\r\n    pTop = 10\r\n    sHeight = 40\r\n    sWidth = 40\r\n" +
         keyLines + "  end\r\nend\r\n";
}

// A 2.x file with one page holding one key at `control`.
inline std::string storedV2(legacy::V2Control control, int32_t gridWidth = 10) {
  legacy::V2Key key;
  key.control = control;
  legacy::V2Page page;
  page.name = "P";
  page.gridWidth = gridWidth;
  page.objects = {key};
  legacy::V2File file;
  file.objects = {page};
  return legacy::Write(file);
}

// A 1.x file with one page of one key on a grid of that step.
inline std::string storedV1(int32_t gridWidth) {
  legacy::V1Page page;
  page.gridWidth = gridWidth;
  page.keys = {legacy::V1Key{}};
  legacy::V1File file;
  file.pages = {page};
  return legacy::Write(file);
}

inline std::vector<StoredValueFile> StoredValueFiles() {
  using model::TqnKBKeyboard;
  auto key = [](auto get) { return [get](const TqnKBKeyboard& kb) -> int64_t { return get(storedKey(kb)); }; };
  return {
      {"a grid step of 0", "grid0.kbt", storedText("  GridWidth = 0\r\n", ""),
       [](const TqnKBKeyboard& kb) -> int64_t { return kb.GridWidth(); }, 0},
      {"a grid step of -5", "grid-5.kbt", storedText("  GridHeight = -5\r\n", ""),
       [](const TqnKBKeyboard& kb) -> int64_t { return kb.GridHeight(); }, -5},
      {"a width of -3", "width.kbt", storedText("", "    sWidth = -3\r\n"),
       key([](const model::TqnKBKey& k) { return k.sWidth(); }), 0},
      {"a bevel width of -1", "bevel.kbt", storedText("", "    ReleasedBevel.OuterWidth = -1\r\n"),
       key([](const model::TqnKBKey& k) { return k.ReleasedBevel()->OuterWidth(); }), 0},
      {"a left edge at the end of int with a width", "left.kbt", storedText("", "    pLeft = 2147483647\r\n"),
       key([](const model::TqnKBKey& k) { return k.pLeft(); }), 268435455 - 40},
      {"a 2.x file with a negative width", "narrow.kbd", storedV2({5, 6, -30, 20, {}}),
       key([](const model::TqnKBKey& k) { return k.sWidth(); }), 0},
      {"a 2.x file with a grid step of 0", "grid0.kbd", storedV2({5, 6, 30, 20, {}}, 0),
       [](const TqnKBKeyboard& kb) -> int64_t { return kb.GridWidth(); }, 0},
      {"a 1.x file with a grid step of -5", "grid-5.kb1", storedV1(-5),
       [](const TqnKBKeyboard& kb) -> int64_t { return kb.GridWidth(); }, -5},
  };
}

}  // namespace clavo::testing

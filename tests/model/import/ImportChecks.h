#pragma once
// Helpers of the import tests: typed lookups on an imported keyboard and a
// key's compiled records in a form that reads well in expectations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/TextMeasurer.h"

namespace clavo::model::testing {

// The control of that name and class; fails the test when there is none.
template <class T>
T* Find(const TqnKBKeyboard& kb, const std::string& name) {
  auto* found = dynamic_cast<T*>(kb.FindComponentDeep(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Compiled records as (virtual key, flags) pairs.
using Strokes = std::vector<std::pair<int, int>>;
inline Strokes CompiledStrokes(const TqnKBKey& key) {
  Strokes out;
  for (const InputRecord& r : key.Keystrokes()->Inputs()) {
    EXPECT_EQ(r.type, INPUT_KEYBOARD);
    EXPECT_EQ(r.time, 0u);
    EXPECT_EQ(r.dwExtraInfo, 0u);
    out.emplace_back(r.wVk, int(r.dwFlags));
  }
  return out;
}

// The tree as text: "A" for a node, "S{A B}" for one with children, "*"
// after an extended node.
inline std::string TreeText(const TqnKBKeyNode* node) {
  std::string out;
  for (; node; node = node->Next()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(node->VirtualKey());
    if (node->Extended()) out += '*';
    if (node->Child()) out += '{' + TreeText(node->Child()) + '}';
  }
  return out;
}

// The message of the error a call raises, or "" when it raises none.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.message();
  }
  return "";
}

// Labels measure their text with fixed numbers while an import test runs.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKeyboardClasses();
    host_.measurer = &measurer_;
  }
  FixedTextMeasurer measurer_{8};
  // Lent to each test's keyboards.
  ProgramHost host_;
};

// Reads the file into a keyboard that already holds a label: the read must
// fail with that message and leave the keyboard as it was.
inline void ExpectFailureKeepsKeyboard(const std::string& fileName, const std::string& bytes,
                                       const std::string& error) {
  TqnKBKeyboard kb(nullptr);
  kb.SetName("Before");
  auto* old = new TqnKBLabel(&kb);
  old->SetName("Old");
  old->SetParent(&kb);
  const std::string before = kb.SaveToBinaryString();
  EXPECT_EQ(ErrorOf([&] { ReadKeyboardFileRuntime(kb, fileName, bytes); }), error);
  EXPECT_EQ(kb.SaveToBinaryString(), before);
}

}  // namespace clavo::model::testing

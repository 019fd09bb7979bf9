#pragma once
// A small keyboard for the design library's tests: a panel holding keys,
// keys with a caption label, and helpers that stream components.
#include <memory>
#include <string>

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Panel.h"

namespace clavo::designlib::testing {

struct SmallKeyboard {
  std::unique_ptr<model::TqnKBKeyboard> kb;
  model::TqnKBPanel* panel = nullptr;
  model::TqnKBKey* key1 = nullptr;  // on the panel
  model::TqnKBKey* key2 = nullptr;  // on the panel
  model::TqnKBKey* key3 = nullptr;  // on the keyboard, with a caption label
  model::TqnKBLabel* caption = nullptr;
};

// Keyboard1 with Panel1 (Key1, Key2) and Key3 (caption Label1).
SmallKeyboard makeSmallKeyboard();
model::TqnKBKey* addKey(model::TqnKBKeyboard& kb, model::TWinControl& parent, const std::string& name, int left);

// The component's stream as its owner writes it (the snapshot form).
std::string streamUnder(model::TComponent& component);
// The whole root's text form.
std::string textOf(model::TqnKBKeyboard& kb);

}  // namespace clavo::designlib::testing

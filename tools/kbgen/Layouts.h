#pragma once
// Keyboards built in the model: the standard US layout of the examples and
// large generated keyboards for benchmarks.
#include <memory>

#include "clavo/model/keyboard/Keyboard.h"

namespace clavo::kbgen {

// A US 104-key layout on a main page (latching Shift, Ctrl, Alt and Win, a
// Caps Lock key with an indicator bound to the Caps Lock state, a page key,
// a move key, a close key, a label and an image) and a second page with a
// numeric pad and symbols that a back key leaves.
std::unique_ptr<model::TqnKBKeyboard> BuildStandardKeyboard();

// pages pages of keys keys in all, each key with a caption and a one-node
// keystroke tree; with no pages the keys lie on the keyboard itself.
std::unique_ptr<model::TqnKBKeyboard> BuildLargeKeyboard(int keys, int pages);

}  // namespace clavo::kbgen

/*
 * Serves keyboard loads and saves through the keyboard model's own methods. A load uses a pending
 * build-ahead only when it was started for the very file asked for.
 */
#include "clavo/runtime/KeyboardFilesPort.h"

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"

namespace clavo::runtime {

bool ModelKeyboardFiles::LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) {
  if (fileName.empty()) return false;
  if (buildAhead_ && buildAhead_->path() == fileName) {
    // The build-ahead is moved out first, so it serves one load only.
    std::unique_ptr<KeyboardBuildAhead> built = std::move(buildAhead_);
    return built->LoadInto(keyboard);
  }
  // A build-ahead for any other file is dropped, and its destructor waits for its thread.
  buildAhead_.reset();
  return model::LoadKeyboardFileRuntime(keyboard, fileName);
}

void ModelKeyboardFiles::LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) {
  keyboard.LoadFromBinaryString(bytes);
}

void ModelKeyboardFiles::LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) {
  keyboard.LoadFromTextString(text);
}

std::string ModelKeyboardFiles::SaveToBinaryString(model::TqnKBKeyboard& keyboard) {
  return keyboard.SaveToBinaryString();
}

std::string ModelKeyboardFiles::SaveToTextString(model::TqnKBKeyboard& keyboard) {
  return keyboard.SaveToTextString();
}

}  // namespace clavo::runtime

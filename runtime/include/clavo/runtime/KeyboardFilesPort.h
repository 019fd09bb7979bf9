#pragma once
// How the runtime window reads and writes its keyboard: keyboard files and
// the keyboard as binary or text component streams. The window calls only
// this interface, so the keyboard's own loading and saving plug in at one
// place. Every load ends with the host's KeyboardLoaded.
#include <memory>
#include <string>

#include "clavo/runtime/KeyboardBuildAhead.h"

namespace clavo::model {
class TqnKBKeyboard;
}

namespace clavo::runtime {

class KeyboardFiles {
 public:
  virtual ~KeyboardFiles() = default;
  // Reads a keyboard file; failures raise. False when no file of that name
  // exists (the empty name included): nothing is loaded then.
  virtual bool LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) = 0;
  virtual void LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) = 0;
  virtual void LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) = 0;
  virtual std::string SaveToBinaryString(model::TqnKBKeyboard& keyboard) = 0;
  virtual std::string SaveToTextString(model::TqnKBKeyboard& keyboard) = 0;
};

// The keyboard model's own file support: keyboard files of every form the
// runtime reads and the keyboard block as binary or text stream.
class ModelKeyboardFiles : public KeyboardFiles {
 public:
  bool LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) override;
  void LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) override;
  void LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) override;
  std::string SaveToBinaryString(model::TqnKBKeyboard& keyboard) override;
  std::string SaveToTextString(model::TqnKBKeyboard& keyboard) override;

  // The next LoadKeyboardFile of the file built ahead takes what was built.
  void TakeBuildAhead(std::unique_ptr<KeyboardBuildAhead> buildAhead) { buildAhead_ = std::move(buildAhead); }

 private:
  std::unique_ptr<KeyboardBuildAhead> buildAhead_;
};

}  // namespace clavo::runtime

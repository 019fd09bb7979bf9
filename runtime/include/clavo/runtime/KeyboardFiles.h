#pragma once
// How the runtime window reads and writes its keyboard: keyboard files and
// the keyboard as binary or text component streams. The window calls only
// this interface, so the keyboard's own loading and saving plug in at one
// place. Every load ends with the host's KeyboardLoaded.
#include <memory>
#include <string>

namespace clavo::model {
class TqnKBKeyboard;
}

namespace clavo::runtime {

class KeyboardFiles {
 public:
  virtual ~KeyboardFiles() = default;
  // Reads a keyboard file (a missing file loads nothing); failures raise.
  virtual void LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) = 0;
  virtual void LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) = 0;
  virtual void LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) = 0;
  virtual std::string SaveToBinaryString(model::TqnKBKeyboard& keyboard) = 0;
  virtual std::string SaveToTextString(model::TqnKBKeyboard& keyboard) = 0;
};

// Reads and writes the keyboard's component stream directly: binary
// keyboard files (header 286, defaults block skipped, keyboard block) and
// ".kbt" text files. It stands in until the keyboard's own file support
// (with its legacy imports) is wired in by MakeKeyboardFiles.
class StreamKeyboardFiles : public KeyboardFiles {
 public:
  void LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) override;
  // The bytes of a keyboard file: text form when `text`, else the binary
  // file with its header. Fails with "Invalid file format" or the stream
  // reader's errors.
  void LoadKeyboardImage(model::TqnKBKeyboard& keyboard, const std::string& bytes, bool text);
  void LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) override;
  void LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) override;
  std::string SaveToBinaryString(model::TqnKBKeyboard& keyboard) override;
  std::string SaveToTextString(model::TqnKBKeyboard& keyboard) override;
};

// The keyboard file support the program uses.
std::unique_ptr<KeyboardFiles> MakeKeyboardFiles();

}  // namespace clavo::runtime

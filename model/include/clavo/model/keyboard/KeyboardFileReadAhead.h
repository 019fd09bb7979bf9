#pragma once
// The runtime's read of a keyboard file (LoadKeyboardFileRuntime) in two
// halves: the file's bytes, and for the text form their conversion to the
// binary form, are made on a thread of their own from construction on,
// while the program goes on with its start; LoadInto then reads them into
// a keyboard on the calling thread. The thread touches nothing but the
// file, its own buffers and the class tables (it registers the keyboard
// classes first, which is safe from any thread).
#include <future>
#include <optional>
#include <string>

#include "clavo/model/keyboard/KeyboardFiles.h"

namespace clavo::model {

class TqnKBKeyboard;

class KeyboardFileReadAhead {
 public:
  explicit KeyboardFileReadAhead(std::string path);
  // Waits for the thread.
  ~KeyboardFileReadAhead();
  KeyboardFileReadAhead(const KeyboardFileReadAhead&) = delete;
  KeyboardFileReadAhead& operator=(const KeyboardFileReadAhead&) = delete;

  // What LoadKeyboardFileRuntime(keyboard, path) does, with the file as
  // it was read ahead: false (and the keyboard unchanged) when the file was
  // not there; a file that failed to read or convert raises its error here.
  // Once only.
  bool LoadInto(TqnKBKeyboard& keyboard);
  // The file's form; waits for its bytes (V1 also when it was not there).
  KeyboardFileForm Form();

 private:
  struct Bytes {
    bool exists = false;
    bool binaryFromText = false;  // the text form, already converted
    KeyboardFileForm form = KeyboardFileForm::V1;
    std::string bytes;
  };
  Bytes& ready();
  std::string path_;
  std::future<Bytes> bytes_;
  std::optional<Bytes> ready_;
};

}  // namespace clavo::model

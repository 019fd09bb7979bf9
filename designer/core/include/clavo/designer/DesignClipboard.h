#pragma once
// The clipboard of a design window, in text form: copying writes each
// selected object (with what lies inside it) as text; pasting reads the
// objects of such a text into the one selected container, names them free
// in the keyboard and selects them. A text that holds a whole keyboard goes
// to a new keyboard window instead.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clavo::model {
class TComponent;
}
namespace clavo {
class Stream;
}

namespace clavo::designer {

class DesignSurface;

class DesignClipboard {
 public:
  explicit DesignClipboard(DesignSurface& window) : window_(window) {}
  DesignClipboard(const DesignClipboard&) = delete;
  DesignClipboard& operator=(const DesignClipboard&) = delete;

  void Copy();
  void Paste();

 private:
  // The clipboard's objects that can be placed; each one that cannot is
  // reported.
  std::vector<std::unique_ptr<model::TComponent>> readObjects(const std::string& text);

  DesignSurface& window_;
};

// The text form of the clipboard: reads one object ("object" ... its own
// "end") from the start of text as the text form's parser does, writes its
// binary stream to binary and answers its length with the blanks and line
// breaks after it. Fails with the parser's error.
size_t TextObjectLength(std::string_view text, Stream& binary);
// Whether the rest of a clipboard text starts another object in text form.
bool StartsTextObject(std::string_view rest);

}  // namespace clavo::designer

#pragma once
// The text of the runtime's script error box while it is open. A script
// that fails on every tick or every click must not grow the box without
// end: each distinct message shows once with how often it came
// ("(n times)"), the number of distinct messages kept is bounded, and the
// text is clipped to a size that fits on a screen.
#include <string>
#include <vector>

namespace clavo::runtime {

class ScriptErrorBox {
 public:
  // Distinct messages kept; later distinct ones are only counted.
  static constexpr size_t kMaxMessages = 10;
  // Lines of one message, lines of the whole text, and characters a line.
  static constexpr size_t kMaxMessageLines = 8;
  static constexpr size_t kMaxLines = 30;
  static constexpr size_t kMaxLineLength = 80;

  // Adds a message. True when it is the first since the box was emptied,
  // that is when the box is to be opened.
  bool add(const std::string& message);
  void clear();
  // What the box shows.
  std::string text() const;

 private:
  struct Entry {
    std::string message;
    long count;
  };
  std::vector<Entry> entries_;
  long dropped_ = 0;
};

}  // namespace clavo::runtime

#pragma once
// The start keyboard made on a thread of its own while the program starts:
// the file is read (a text form converted), the keyboard classes are
// registered and the keyboard's objects are made from the stream into a
// keyboard of the thread's own, with the events the stream binds held in a
// binding list of the thread's own. LoadInto hands the objects and their
// bindings to the window's keyboard on the calling thread, and ends as
// loading the file there would have: the same content, the same bindings in
// the window's binding list, one KeyboardLoaded and one OnLoad. The thread
// touches nothing but the file, the class registry (which locks) and what
// it makes.
#include <future>
#include <memory>
#include <string>

namespace clavo::model {
class TqnKBKeyboard;
}

namespace clavo::runtime {

class KeyboardBuildAhead {
 public:
  explicit KeyboardBuildAhead(std::string path);
  // Waits for the thread.
  ~KeyboardBuildAhead();
  KeyboardBuildAhead(const KeyboardBuildAhead&) = delete;
  KeyboardBuildAhead& operator=(const KeyboardBuildAhead&) = delete;

  const std::string& path() const { return path_; }
  // Waits until the keyboard is made. The thread reads globals the program
  // sets up later (the keyboard timer): the program waits first.
  void Wait() const { built_.wait(); }
  // What model::LoadKeyboardFileRuntime(keyboard, path()) does: false (and
  // the keyboard unchanged) when the file was not there; a file that failed
  // to read raises its error here. A keyboard whose host keeps no binding
  // list of the script's kind cannot take the bindings made on the thread:
  // a stream that bound events is then read again, here. Once only.
  bool LoadInto(model::TqnKBKeyboard& keyboard);

 private:
  struct Built;
  std::string path_;
  std::future<std::unique_ptr<Built>> built_;
};

}  // namespace clavo::runtime

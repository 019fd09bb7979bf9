#pragma once
// An InputSink opened when it is first needed. Opening the X server's input
// path costs a connection of its own and a fetch of the keyboard map, which
// a program's start need not wait for: it can open the sink once its window
// shows (prepare), and the first keystroke opens it otherwise.
#include <functional>
#include <memory>

#include "clavo/platform/InputSink.h"

namespace clavo {

class LazyInputSink final : public InputSink {
 public:
  // Gives the real sink, or null when there is none; called once.
  using Opener = std::function<std::unique_ptr<InputSink>()>;
  explicit LazyInputSink(Opener open) : open_(std::move(open)) {}

  // Opens the sink now unless that was done; a sink that could not be
  // opened is not asked for again, and its records are dropped.
  void prepare();
  void send(std::span<const InputRecord> records) override;

 private:
  Opener open_;
  std::unique_ptr<InputSink> sink_;
};

}  // namespace clavo

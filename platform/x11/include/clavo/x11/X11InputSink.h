#pragma once
// InputSink on the XTest extension: keyboard input records become fake key
// events of the X server, delivered to the window that has the focus.
#include <chrono>
#include <memory>

#include "clavo/platform/InputSink.h"

namespace clavo::x11 {

class X11InputSink final : public InputSink {
 public:
  struct Options {
    // How long a key remapped for a character keeps it after its last use.
    std::chrono::milliseconds spareKeyHold{1000};
  };

  // Opens a connection of its own to the display (null: $DISPLAY). Null when
  // there is no display or it lacks XTest or XKB.
  static std::unique_ptr<X11InputSink> open(const char* displayName = nullptr);
  static std::unique_ptr<X11InputSink> open(const char* displayName, Options options);
  ~X11InputSink() override;

  // Sends the records in order and flushes once. Virtual keys (with the
  // extended flag) become the keys of their keysyms in the current group of
  // the live keyboard map; keypad keys get the level their virtual key
  // names whatever Num Lock says. Unicode records type their character,
  // joining surrogate pairs; a character no key produces goes through a
  // spare key remapped for it. Records with a scan code press the key at
  // that position. A key the layout lacks arrives through a spare key
  // mapped to its keysym.
  void send(std::span<const InputRecord> records) override;

 private:
  struct Impl;
  explicit X11InputSink(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace clavo::x11

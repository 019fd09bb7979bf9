/*
 * Defers opening the real sink until the first send and runs the opener at most once.
 */
#include "clavo/platform/LazyInputSink.h"

namespace clavo {

void LazyInputSink::prepare() {
  if (!open_) return;
  Opener open = std::move(open_);
  open_ = nullptr;
  sink_ = open();
}

void LazyInputSink::send(std::span<const InputRecord> records) {
  prepare();
  if (sink_) sink_->send(records);
}

}  // namespace clavo

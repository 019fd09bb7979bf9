#include "clavo/com/TextMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAVO_ASAN 1
#endif
#endif
#if !defined(CLAVO_ASAN) && defined(__SANITIZE_ADDRESS__)
#define CLAVO_ASAN 1
#endif
#ifdef CLAVO_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace clavo::com {

namespace {

// Blocks and buffers are plain allocations, so that one let go of by another
// thread, or by another copy of this library (a server loaded with dlopen),
// serves as well.
constexpr std::uint32_t kMaxKeptBlocks = 256;
// At most this many large buffers of up to this many units each: a few
// megabytes a thread at most.
constexpr std::size_t kMaxKeptBuffers = 4;
constexpr std::size_t kMaxKeptBufferUnits = std::size_t(1) << 20;

// The blocks are trivially destructible, so that reaching them costs no
// guard (they are listed here rather than linked through themselves, which
// are poisoned, so that the leak checker sees them). The buffers live in a
// second thread-local object, set up with the first block or buffer kept;
// it gives everything back when the thread ends, after which blocks and
// buffers go straight back too.
struct KeptBlocks {
  void* blocks[kMaxKeptBlocks] = {};
  std::size_t blockSize = 0;
  std::uint32_t count = 0;
  bool setUp = false;
  bool closed = false;
};
thread_local KeptBlocks keptBlocks;

// What is kept is poisoned under AddressSanitizer, so that a use of a text
// after its end is still caught.
void poison(const void* memory, std::size_t bytes, bool poisoned) {
#ifdef CLAVO_ASAN
  if (poisoned) __asan_poison_memory_region(memory, bytes);
  else __asan_unpoison_memory_region(memory, bytes);
#else
  (void)memory, (void)bytes, (void)poisoned;
#endif
}
void hide(const void* memory, std::size_t bytes) { poison(memory, bytes, true); }
void show(const void* memory, std::size_t bytes) { poison(memory, bytes, false); }
std::size_t bufferBytes(const std::u16string& s) { return (s.capacity() + 1) * sizeof(char16_t); }

struct KeptBuffers {
  std::u16string buffers[kMaxKeptBuffers];  // an empty slot holds no large buffer
  bool live = false;
  ~KeptBuffers() {
    KeptBlocks& kept = keptBlocks;
    kept.closed = true;
    for (; kept.count > 0; --kept.count) {
      void* block = kept.blocks[kept.count - 1];
      show(block, kept.blockSize);
      ::operator delete(block);
    }
    for (std::u16string& b : buffers) show(b.data(), bufferBytes(b));
  }
};
thread_local KeptBuffers keptBuffers;

// False once the thread is ending; sets up its buffers (and so their end)
// the first time.
bool keeping() {
  KeptBlocks& kept = keptBlocks;
  if (kept.closed) return false;
  if (!kept.setUp) {
    kept.setUp = true;
    keptBuffers.live = true;  // constructs them for this thread
  }
  return true;
}

}  // namespace

namespace detail {

void* takeTextBlock(std::size_t size) {
  KeptBlocks& kept = keptBlocks;
  if (kept.count == 0) return ::operator new(size);
  void* block = kept.blocks[--kept.count];
  show(block, size);
  return block;
}

void keepTextBlock(void* block, std::size_t size) noexcept {
  KeptBlocks& kept = keptBlocks;
  if (kept.count >= kMaxKeptBlocks || !keeping()) {
    ::operator delete(block);
    return;
  }
  kept.blockSize = size;
  kept.blocks[kept.count++] = block;
  hide(block, size);
}

void keepTextBuffer(std::u16string& text) noexcept {
  if (text.capacity() < kLargeTextUnits || text.capacity() > kMaxKeptBufferUnits) return;
  if (!keeping()) return;
  // An empty slot, else the smallest buffer if this one is larger.
  std::u16string* slot = nullptr;
  for (std::u16string& b : keptBuffers.buffers)
    if (!slot || b.capacity() < slot->capacity()) slot = &b;
  if (slot->capacity() >= text.capacity()) return;
  show(slot->data(), bufferBytes(*slot));
  slot->swap(text);
  slot->clear();
  hide(slot->data(), bufferBytes(*slot));
}

}  // namespace detail

void growText(std::u16string& text, std::size_t more) {
  const std::size_t need = text.size() + more;
  if (need <= text.capacity()) return;
  // At least twice the room, so that appending stays linear.
  const std::size_t room = std::max(need, 2 * text.capacity());
  std::u16string grown;
  if (need >= kLargeTextUnits && keeping()) {
    // The smallest kept buffer that has the room.
    std::u16string* best = nullptr;
    for (std::u16string& b : keptBuffers.buffers)
      if (b.capacity() >= room && (!best || b.capacity() < best->capacity())) best = &b;
    if (best) {
      show(best->data(), bufferBytes(*best));
      grown.swap(*best);
    }
  }
  if (grown.capacity() < room) grown.reserve(room);
  grown.assign(text);
  text.swap(grown);
  detail::keepTextBuffer(grown);
}

}  // namespace clavo::com

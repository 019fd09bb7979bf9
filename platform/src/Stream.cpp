#include "clavo/platform/Stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "LargeBuffer.h"
#include "clavo/platform/Error.h"

namespace clavo {

int64_t Stream::size() {
  int64_t pos = seek(0, SeekOrigin::Current);
  int64_t end = seek(0, SeekOrigin::End);
  seek(pos, SeekOrigin::Begin);
  return end;
}

void Stream::readBuffer(void* buffer, size_t n) {
  if (n != 0 && read(buffer, n) != n) throw EReadError("Stream read error");
}

void Stream::writeBuffer(const void* buffer, size_t n) {
  if (n != 0 && write(buffer, n) != n) throw EStreamError("Stream write error");
}

size_t MemoryStream::read(void* buffer, size_t n) {
  if (pos_ >= data_.size()) return 0;
  size_t k = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a buffer lives among the heap's small blocks.
constexpr size_t kLargeBuffer = 8 * kHugePage;
}  // namespace

// A large buffer asks for huge pages: touching a fresh 4 KiB page costs a
// page fault, which under a hypervisor costs far more than filling the
// page, and a stream of 100 MB would take 25,000 of them. Advice only: where
// the system offers no huge pages the call fails and the buffer stays as it
// was.
std::string roomFor(size_t n) {
  std::string room;
  room.reserve(n);
#ifdef MADV_HUGEPAGE
  if (room.capacity() >= kLargeBuffer) {
    const uintptr_t begin = (uintptr_t(room.data()) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t end = (uintptr_t(room.data()) + room.capacity()) & ~uintptr_t(kHugePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#endif
  return room;
}

void MemoryStream::reserve(size_t n) {
  if (n <= data_.capacity()) return;
  if (n < kLargeBuffer) {
    data_.reserve(n);
    return;
  }
  // The bytes are copied into the new room only once it has been advised.
  std::string room = roomFor(n);
  room.append(data_);
  data_ = std::move(room);
}

size_t MemoryStream::write(const void* buffer, size_t n) {
  // Doubling: appending stays linear.
  if (pos_ + n > data_.capacity()) reserve(std::max(pos_ + n, 2 * data_.capacity()));
  if (pos_ == data_.size()) {
    // Writing at the end, the usual case: no zero fill before the copy.
    data_.append(static_cast<const char*>(buffer), n);
  } else {
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    std::memcpy(data_.data() + pos_, buffer, n);
  }
  pos_ += n;
  return n;
}

static int64_t seekIn(size_t& pos, size_t size, int64_t offset, SeekOrigin origin) noexcept {
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? int64_t(pos) : int64_t(size);
  int64_t target = base + offset;
  if (target < 0) target = 0;
  pos = size_t(target);
  return target;
}

int64_t MemoryStream::seek(int64_t offset, SeekOrigin origin) noexcept {
  return seekIn(pos_, data_.size(), offset, origin);
}

size_t MemoryViewStream::read(void* buffer, size_t n) {
  if (pos_ >= size_) return 0;
  size_t k = std::min(n, size_ - pos_);
  std::memcpy(buffer, data_ + pos_, k);
  pos_ += k;
  return k;
}

int64_t MemoryViewStream::seek(int64_t offset, SeekOrigin origin) noexcept {
  return seekIn(pos_, size_, offset, origin);
}

}  // namespace clavo

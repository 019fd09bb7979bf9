#pragma once
// Byte streams: the seekable stream the component filers and file readers
// work on, with an in-memory and a file implementation.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/FileRead.h"

namespace clavo {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to n bytes, returns how many were read.
  virtual size_t read(void* buffer, size_t n) = 0;
  // Writes n bytes, returns how many were written.
  virtual size_t write(const void* buffer, size_t n) = 0;
  // Cannot fail: a target before the start is the start.
  virtual int64_t seek(int64_t offset, SeekOrigin origin) noexcept = 0;

  int64_t position() { return seek(0, SeekOrigin::Current); }
  void setPosition(int64_t pos) { seek(pos, SeekOrigin::Begin); }
  int64_t size();
  int64_t remaining() { return size() - position(); }

  // Fail with "Stream read error" / "Stream write error" when short.
  void readBuffer(void* buffer, size_t n);
  void writeBuffer(const void* buffer, size_t n);
  void writeBytes(std::string_view bytes) { writeBuffer(bytes.data(), bytes.size()); }
};

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  size_t read(void* buffer, size_t n) override;
  size_t write(const void* buffer, size_t n) override;
  int64_t seek(int64_t offset, SeekOrigin origin) noexcept override;

  // Room for n bytes in all, so that writing up to there moves nothing.
  void reserve(size_t n);
  const std::string& bytes() const { return data_; }
  std::string& bytes() { return data_; }
  void clear() {
    data_.clear();
    pos_ = 0;
  }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A read-only view of bytes kept elsewhere.
class MemoryViewStream : public Stream {
 public:
  MemoryViewStream(const void* data, size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  explicit MemoryViewStream(std::string_view bytes) : MemoryViewStream(bytes.data(), bytes.size()) {}

  size_t read(void* buffer, size_t n) override;
  size_t write(const void*, size_t) override { return 0; }
  int64_t seek(int64_t offset, SeekOrigin origin) noexcept override;

 private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Whole-file helpers; the reader is FileRead.h's. writeFileAtomic writes a
// temporary file beside the target and renames it over, so a failed save
// leaves the old file as it was. A symbolic link
// is followed and its target replaced (the link stays); the file keeps its
// mode and owner, a new one gets the mode the umask leaves of 0666. What is
// not a regular file (a FIFO, a device, /dev/stdout) is written directly.
void writeFileAtomic(const std::string& path, std::string_view bytes);
// Removes the temporary files that writers of `path` left behind when they
// died during a save (writers that still run are left alone). Best effort:
// a folder or link chain it cannot follow is left as it is, and nothing is
// raised.
void removeStaleTemporaries(const std::string& path) noexcept;

}  // namespace clavo

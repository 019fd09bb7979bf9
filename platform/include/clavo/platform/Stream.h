#pragma once
// Byte streams: the seekable stream the component filers and file readers
// work on, with an in-memory and a file implementation.
#include <cstdint>
#include <cstdio>
#include <functional>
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
// leaves the old file as it was. The temporary has the mode the file will
// have from its creation on: the replaced file's mode (and owner), else the
// mode `newMode` gives a new file. A symbolic link is followed and its
// target replaced (the link stays), unless another user could have planted
// it (a link of someone else in a sticky folder anyone may write, the rule
// the kernel applies to open()): that save fails and the old file stays.
// The links are judged before anything is opened. What is not a regular
// file (a FIFO, a device, a socket, /dev/stdout) is refused without being
// opened: writing to standard output is the caller's, for a name such as
// "-". Each save first removes from the target's folder the temporaries
// these saves left when their writer died during the save, and nothing
// else: they carry a name no user gives (".<target>.clavo-tmp<pid>.<8
// letters or digits>").
enum class NewFileMode {
  Shared,   // what the umask leaves of 0666
  Private,  // 0600: the file holds a user's settings
};
void writeFileAtomic(const std::string& path, std::string_view bytes, NewFileMode newMode = NewFileMode::Shared);
// The same, with the bytes handed out chunk by chunk: `next` answers the
// next chunk, and an empty one when there are no more.
using ChunkSource = std::function<std::string_view()>;
void writeFileAtomicFrom(const std::string& path, const ChunkSource& next, NewFileMode newMode = NewFileMode::Shared);

}  // namespace clavo

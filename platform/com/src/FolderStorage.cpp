/*
 * Exposes a directory as a storage of named streams. Streams from CreateStream live in memory and
 * wait in a map keyed by file name. Commit creates the folder and writes each one to its file.
 * OpenStream reads a file already on disk through a descriptor-backed stream that reads only as
 * much as it is asked for. A stream created but not yet committed is not visible to OpenStream,
 * which looks only at the disk.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "clavo/com/MemoryStream.h"
#include "clavo/com/Persist.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo::com {

namespace {

// A stream that reads its file as it is asked to, so a large file costs
// nothing beyond what the reader takes of it.
class FileReadStream final : public ComObject<IStream> {
 public:
  explicit FileReadStream(int fd) : fd_(fd) {}
  // Loops until size bytes arrive or the file ends, and retries reads cut short by a signal. With
  // 10 bytes left and 16 asked, done is 10 and the result is S_FALSE.
  HRESULT Read(void* data, std::uint32_t size, std::uint32_t* done) override {
    if (!data && size) return E_POINTER;
    std::uint32_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd_, static_cast<char*>(data) + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return STG_E_READFAULT;
      if (n == 0) break;
      got += std::uint32_t(n);
    }
    if (done) *done = got;
    return got == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void*, std::uint32_t, std::uint32_t* done) override {
    if (done) *done = 0;
    return STG_E_WRITEFAULT;
  }

 protected:
  // The stream owns the descriptor that OpenStream passed in and closes it here.
  ~FileReadStream() override { ::close(fd_); }

 private:
  int fd_;
};

class FolderStorage final : public ComObject<IStorage> {
 public:
  explicit FolderStorage(std::string folder) : folder_(std::move(folder)) {}

  HRESULT CreateStream(std::u16string_view name, IStream** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    const std::optional<std::string> file = fileName(name);
    if (!file) return STG_E_INVALIDNAME;
    ComPtr<MemoryStream> created = makeCom<MemoryStream>();
    // Creating the same name twice replaces the pending stream, so only the last one is written.
    created_[*file] = created;
    *stream = ComPtr<IStream>(created.get()).detach();
    return S_OK;
  }

  HRESULT OpenStream(std::u16string_view name, IStream** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    const std::optional<std::string> file = fileName(name);
    if (!file) return STG_E_INVALIDNAME;
    const int fd = ::open((std::filesystem::path(folder_) / *file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? STG_E_FILENOTFOUND : STG_E_READFAULT;
    *stream = makeCom<FileReadStream>(fd).detach();
    return S_OK;
  }

  HRESULT Commit() override {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return STG_E_WRITEFAULT;
    try {
      for (const auto& [file, stream] : created_)
        writeFileAtomic((std::filesystem::path(folder_) / file).string(), stream->bytes());
    } catch (const Exception&) {
      return STG_E_WRITEFAULT;
    }
    // The map is cleared only after every file is written; when a write throws, the pending
    // streams stay for a later Commit.
    created_.clear();
    return S_OK;
  }

 private:
  // The file a stream name stands for, when it names one in the folder.
  static std::optional<std::string> fileName(std::u16string_view name) {
    constexpr std::u16string_view kRefused(u"/\0", 2);
    // Empty names, . and .., and names holding a slash or NUL are refused, so an accepted name is
    // always a single entry inside the folder.
    if (name.empty() || name == u"." || name == u".." || name.find_first_of(kRefused) != std::u16string_view::npos)
      return std::nullopt;
    return utf16ToUtf8(name);
  }

  std::string folder_;
  std::map<std::string, ComPtr<MemoryStream>> created_;
};

}  // namespace

ComPtr<IStorage> makeFolderStorage(std::string folder) {
  return ComPtr<IStorage>(makeCom<FolderStorage>(std::move(folder)).get());
}

}  // namespace clavo::com

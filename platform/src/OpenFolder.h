#pragma once
// A folder held open for the *at calls, so that what is done in it stays in
// the folder that was looked at, whatever is renamed or linked on its way
// meanwhile. Closed with the object.
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace clavo {

class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  OpenFolder& operator=(OpenFolder&&) = delete;
  // -1 when the folder could not be opened (errno says why).
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The folder part and the last name of a path ("." and the path when it
// has no slash).
inline std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
inline std::string lastNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace clavo

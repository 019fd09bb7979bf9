#include "clavo/platform/UserFolders.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "OpenFolder.h"

namespace clavo {

namespace fs = std::filesystem;

namespace {

std::string absoluteVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : std::string();
}

std::string underHome(const char* variable, const char* sub) {
  if (std::string v = absoluteVariable(variable); !v.empty()) return v;
  const std::string home = userHome();
  return home.empty() ? home : home + sub;
}

bool sticky(unsigned mode) { return mode & S_ISVTX; }

// The group of the effective user that no one else belongs to, as many
// systems give each user: its members write only what the user writes.
std::optional<unsigned> privateGroupOfUser() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX), groupSize = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::string buffer(size_t(size > 0 ? size : 16384), '\0'), groupBuffer(size_t(groupSize > 0 ? groupSize : 16384), '\0');
  struct passwd user {};
  struct passwd* foundUser = nullptr;
  if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser)
    return std::nullopt;
  struct group group {};
  struct group* foundGroup = nullptr;
  if (::getgrgid_r(user.pw_gid, &group, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || !foundGroup)
    return std::nullopt;
  for (char** member = group.gr_mem; member && *member; ++member)
    if (std::strcmp(*member, user.pw_name) != 0) return std::nullopt;
  return unsigned(user.pw_gid);
}

std::string ownedBy(const WayEntry& e) { return e.path + " is owned by user " + std::to_string(e.owner); }
std::string writableByOthers(const WayEntry& e) { return e.path + " may be written by other users"; }

std::string cannotExamine(const std::string& path) { return path + " cannot be examined: " + std::strerror(errno); }

// The deepest part of `given` that is there, with its links resolved;
// nothing when a part that is there cannot be resolved.
std::optional<fs::path> deepestResolved(const fs::path& given) {
  for (fs::path at = given;; at = at.parent_path()) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(at.c_str(), nullptr), &std::free);
    if (real) return fs::path(real.get());
    if ((errno != ENOENT && errno != ENOTDIR) || at == at.root_path()) return std::nullopt;
  }
}

}  // namespace

std::string userHome() {
  if (std::string home = absoluteVariable("HOME"); !home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size_t(size > 0 ? size : 16384), '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return found->pw_dir && *found->pw_dir == '/' ? std::string(found->pw_dir) : std::string();
}

std::string userConfigHome() { return underHome("XDG_CONFIG_HOME", "/.config"); }
std::string userDataHome() { return underHome("XDG_DATA_HOME", "/.local/share"); }

std::optional<std::string> untrustedWay(const std::vector<WayEntry>& way, bool fileExists, unsigned user,
                                        std::optional<unsigned> privateGroup) {
  auto othersMayWrite = [&](const WayEntry& e) {
    return (e.mode & S_IWOTH) || ((e.mode & S_IWGRP) && e.group != privateGroup);
  };
  for (size_t i = 0; i < way.size(); ++i) {
    const WayEntry& e = way[i];
    const bool isFile = fileExists && i + 1 == way.size();
    if (e.owner != user && (isFile || e.owner != 0)) return ownedBy(e);
    if (isFile && othersMayWrite(e)) return writableByOthers(e);
    if (i == 0 || !othersMayWrite(way[i - 1])) continue;
    const WayEntry& folder = way[i - 1];
    if (!sticky(folder.mode) || (isFile && folder.owner != user)) return writableByOthers(folder);
  }
  // A file that is not there yet goes into the last folder.
  if (!fileExists && !way.empty()) {
    const WayEntry& folder = way.back();
    if (othersMayWrite(folder) && (!sticky(folder.mode) || folder.owner != user)) return writableByOthers(folder);
  }
  return std::nullopt;
}

std::optional<std::string> userFileProblem(const std::string& path) {
  std::error_code ec;
  const fs::path given = fs::absolute(path, ec).lexically_normal();
  if (ec) return path + " cannot be examined: " + ec.message();
  const unsigned user = ::geteuid();
  // Links on the way as given: only the user or root may have made them.
  fs::path at = given.root_path();
  for (const fs::path& name : given.relative_path()) {
    at /= name;
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) break;
    if (S_ISLNK(st.st_mode) && st.st_uid != user && st.st_uid != 0) return ownedBy({at.string(), st.st_uid, 0});
  }
  // A name that cannot be resolved (a link loop, a folder that cannot be
  // searched) can be neither read nor written: the reader and the writer
  // tell why.
  const std::optional<fs::path> real = deepestResolved(given);
  if (!real) return std::nullopt;
  std::vector<WayEntry> way;
  fs::path part = real->root_path();
  auto add = [&](const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    way.push_back({p.string(), unsigned(st.st_uid), unsigned(st.st_mode), unsigned(st.st_gid)});
    return true;
  };
  if (!add(part)) return cannotExamine(part.string());
  for (const fs::path& name : real->relative_path()) {
    part /= name;
    if (!add(part)) return cannotExamine(part.string());
  }
  struct stat file {};
  const bool fileExists = ::stat(given.c_str(), &file) == 0;
  if (fileExists && !S_ISREG(file.st_mode)) return std::nullopt;  // the reader tells what it is
  return untrustedWay(way, fileExists, user, privateGroupOfUser());
}

bool removeUsersOwnFile(const std::string& path) {
  const OpenFolder folder(folderOf(path));
  const std::string name = lastNameOf(path);
  struct stat st {};
  if (folder.fd() < 0 || ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return ::unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

}  // namespace clavo

#include "clavo/logon/FileTrust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace clavo::logon {

namespace fs = std::filesystem;

namespace {

// The entries of a path's way, gathered with their links followed.
class PathWalk {
 public:
  // Adds the entry of `p`: false when there is none (the rest of the way is
  // not there, or it could not be examined: problem()).
  bool add(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      entries_.push_back({p.string(), unsigned(st.st_uid), unsigned(st.st_mode)});
      return true;
    }
    // Nothing of that name, or a part of the way is no folder: nothing can
    // be read there.
    if (errno != ENOENT && errno != ENOTDIR) problem_ = p.string() + " cannot be examined: " + std::strerror(errno);
    return false;
  }

  // `p` with its links resolved, and every folder above it.
  void addResolvedWay(const fs::path& p) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(p.c_str(), nullptr), &std::free);
    if (!real) {
      problem_ = p.string() + " cannot be examined: " + std::strerror(errno);
      return;
    }
    for (fs::path at = real.get();; at = at.parent_path()) {
      if (!add(at) || at == at.root_path()) return;
    }
  }

  const std::vector<PathStat>& entries() const { return entries_; }
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  std::vector<PathStat> entries_;
  std::optional<std::string> problem_;
};

}  // namespace

std::optional<std::string> UntrustedReason(const std::vector<PathStat>& entries) {
  for (const PathStat& e : entries) {
    if (e.owner != 0) return e.path + " is owned by user " + std::to_string(e.owner) + ", not root";
    if (e.mode & S_IWOTH) return e.path + " may be written by anyone";
    if (e.mode & S_IWGRP) return e.path + " may be written by its group";
  }
  return std::nullopt;
}

std::optional<std::string> RootOnlyProblem(const std::string& path) {
  std::error_code ec;
  const fs::path given = fs::absolute(path, ec);
  if (ec) return path + " cannot be examined: " + ec.message();
  // Each part of the name as given, with the links before it followed: the
  // folders every next part is looked up in, and the file itself.
  PathWalk walk;
  fs::path there = given.root_path();
  if (!walk.add(there)) return walk.problem().value_or(there.string() + " is not there");
  for (fs::path part = there; const fs::path& name : given.relative_path()) {
    part /= name;
    if (!walk.add(part)) break;
    there = part;
  }
  // The way the last part that is there resolves to.
  if (!walk.problem()) walk.addResolvedWay(there);
  if (walk.problem()) return walk.problem();
  return UntrustedReason(walk.entries());
}

bool AnyFile(std::string_view, const std::string&) { return true; }

bool ProcessFileTrust(std::string_view role, const std::string& path) {
  if (::geteuid() != 0) return true;
  const std::optional<std::string> problem = RootOnlyProblem(path);
  if (!problem) return true;
  std::fprintf(stderr, "qnClavoDLL: %.*s %s is not used: %s\n", int(role.size()), role.data(), path.c_str(),
               problem->c_str());
  return false;
}

}  // namespace clavo::logon

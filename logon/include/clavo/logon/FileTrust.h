#pragma once
// Which files may configure the logon keyboard. A logon screen runs it as
// root, where a keyboard file or machine settings file that any other user
// can change would let that user decide what the login keyboard types: a
// process running as root uses a file only when the file and every folder
// above it are owned by root and writable by no one else (group and others
// have no write permission), as sshd's StrictModes checks. Any other
// process uses whatever it can read.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clavo::logon {

// What the check looks at of one file or folder on a path's way.
struct PathStat {
  std::string path;
  unsigned owner = 0;  // user id
  unsigned mode = 0;   // st_mode
};

// Why the first entry that is not root's alone makes the path untrusted:
// "<path> is owned by user N, not root", "<path> may be written by anyone"
// or "<path> may be written by its group"; nothing when all are root's
// alone.
std::optional<std::string> UntrustedReason(const std::vector<PathStat>& entries);

// The check on the file system: every folder of the name as given and of
// the name with its links resolved, and the file itself (a file that is not
// there is judged by the folders that would hold it). Nothing when root
// alone can change it; otherwise why not, also when it cannot be examined.
std::optional<std::string> RootOnlyProblem(const std::string& path);

// Whether the file in `role` ("the keyboard file", "the machine settings")
// may be read; a refusal has said why.
using FileTrust = std::function<bool(std::string_view role, const std::string& path)>;

// Every file may be read.
bool AnyFile(std::string_view role, const std::string& path);
// The rule of this process: as root, RootOnlyProblem, each refusal told in
// one line on standard error; any file otherwise.
bool ProcessFileTrust(std::string_view role, const std::string& path);

}  // namespace clavo::logon

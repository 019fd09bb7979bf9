#pragma once
// Where a user's own files lie, and whether a file there is the user's
// alone. The folders come from the XDG variables and HOME when they hold
// absolute paths, else from the password database's entry of the user the
// program runs as; never from a folder that others may write, such as /tmp.
#include <optional>
#include <string>
#include <vector>

namespace clavo {

// $HOME when it is absolute, else the password database's home of the
// effective user; empty when neither is known.
std::string userHome();
// $XDG_CONFIG_HOME when absolute, else <home>/.config; empty without a home.
std::string userConfigHome();
// $XDG_DATA_HOME when absolute, else <home>/.local/share; empty without one.
std::string userDataHome();

// One file or folder on the way to a file, as stat() sees it.
struct WayEntry {
  std::string path;
  unsigned owner = 0;  // user id
  unsigned mode = 0;   // st_mode
  unsigned group = 0;  // group id
};

// Why the file at the end of `way` could have been put there or changed by
// someone other than `user` (or root): nothing when it cannot. `way` holds
// the folders from "/" down, links resolved, and last the file itself when
// `fileExists`. The file must be the user's, and no one else may write it
// (its group only when that is the user's own `privateGroup`); each folder
// must be the user's
// or root's; a folder that others may write (anyone, or a group other than
// the user's own `privateGroup`) protects only when it is sticky, and the
// file's own folder only when it is also the user's.
std::optional<std::string> untrustedWay(const std::vector<WayEntry>& way, bool fileExists, unsigned user,
                                        std::optional<unsigned> privateGroup = std::nullopt);

// The check on the file system for the effective user: the way of `path`
// with its links resolved, and every link on the way as given, which must
// be the user's or root's. A missing file is judged by its folders.
std::optional<std::string> userFileProblem(const std::string& path);

// Removes the entry at `path` only when it is a regular file the effective
// user owns; a link (never followed), a folder or another user's file stays.
// Whether it removed the file.
bool removeUsersOwnFile(const std::string& path);

}  // namespace clavo

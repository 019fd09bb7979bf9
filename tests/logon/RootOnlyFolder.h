#pragma once
// A fresh folder that root alone can change all the way up, for tests that
// run as root, where the logon keyboard refuses files other users could
// change: below the first of the given places that qualifies, else below
// /run or /root. Empty when none does.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clavo/logon/FileTrust.h"

namespace clavo::logon::testing {

inline std::filesystem::path rootOnlyFolder(const std::string& name, std::vector<std::filesystem::path> places = {}) {
  namespace fs = std::filesystem;
  places.insert(places.end(), {"/run", "/root"});
  for (const fs::path& place : places) {
    const fs::path folder = place / (name + "-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (!fs::create_directory(folder, ec)) continue;
    fs::permissions(folder, fs::perms(0755), ec);
    if (!ec && !RootOnlyProblem(folder.string())) return folder;
    fs::remove_all(folder, ec);
  }
  return {};
}

}  // namespace clavo::logon::testing

#pragma once
// The ".reg" text format the registry scopes are kept in:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Quillon\Clavo]
//   "Position"=dword:00000005
//   "Name"="a \"quoted\" C:\\path"
//   "MainForm"=hex:2c,00,00,00,\   (hex data goes on after a backslash)
//     01,00
//   @="the default value"
//
// Files are written in UTF-8 (values are converted from the ANSI code page);
// UTF-16 files with a byte-order mark are read as well.
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/RegTree.h"

namespace clavo {

constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";

// Keys deeper than this below the root are refused.
constexpr size_t kMaxRegKeyDepth = 256;

// At most this many damaged lines are listed; one more line says there is
// more.
constexpr size_t kMaxRegErrors = 50;

struct RegParseResult {
  RegTree tree;
  // One message per damaged line, "line N: what is wrong"; the lines that
  // parse are in the tree all the same.
  std::vector<std::string> errors;
};

// Reads a file's text; rootName is the scope the file holds keys of, for
// example "HKEY_CURRENT_USER". Keys of other roots are reported and skipped.
RegParseResult parseRegFile(std::string_view bytes, std::string_view rootName);

// Writes the tree in the format above; every key appears, values in their
// order, subkeys by name.
std::string formatRegFile(const RegTree& tree, std::string_view rootName);

}  // namespace clavo

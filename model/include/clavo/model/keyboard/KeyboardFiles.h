#pragma once
// Keyboard files: the text form (".kbt", the keyboard block alone) and the
// version 3.0 binary form (signature, defaults block, keyboard block, each
// block preceded by its int32 length), the detection of the form and
// version, the runtime's and the designer's readers and the writer.
#include <cstdint>
#include <string>
#include <string_view>

#include "clavo/model/import/LegacyImport.h"

namespace clavo::model {

class TqnKBKeyboard;
class TqnKBDefaults;

constexpr int32_t KeyboardFileV3Signature = 286;
constexpr int32_t KeyboardFileV2Signature = 276;

enum class KeyboardFileForm { Text, V3, V2, V1 };

// Whether the file name's extension is ".kbt", case ignored.
bool IsTextKeyboardFileName(std::string_view fileName);
// Text by the name alone; otherwise by the first int32 of the bytes: 286
// version 3.0, 276 version 2.x, anything else (a short file too) 1.x.
KeyboardFileForm DetectKeyboardFileForm(std::string_view fileName, std::string_view bytes);

// The two blocks of a version 3.0 file (bytes from its signature on). Every
// length is checked against what follows before anything is read: a
// negative length or one past the end fails with "Stream read error", a
// keyboard block of 0 bytes with "Invalid stream format". Bytes after the
// keyboard block are ignored.
struct KeyboardFileV3 {
  std::string_view defaultsBlock;
  std::string_view keyboardBlock;
};
KeyboardFileV3 SplitKeyboardFileV3(std::string_view bytes);

// The runtime's reader of a file's bytes: the text form, a version 3.0 file
// whose defaults block is skipped, or a version 2.x or 1.x file converted by
// its importer. A file that fails leaves the keyboard as it was.
void ReadKeyboardFileRuntime(TqnKBKeyboard& keyboard, std::string_view fileName, std::string_view bytes);
// The designer's reader: as the runtime's, but a version 3.0 file also
// replaces the window's defaults (when given) by its defaults block. Both
// blocks are read before either replaces anything. An old file is converted
// only when `confirm` (when given) agrees.
void ReadKeyboardFileDesigner(TqnKBKeyboard& keyboard, std::string_view fileName, std::string_view bytes,
                              TqnKBDefaults* windowDefaults, const ImportConfirm& confirm = {});

// The same readers on a file; a file that does not exist is no error: they
// return false and change nothing. Unreadable files fail with the system's
// "Cannot open file" text, and so does whatever is not a regular file (a
// folder, a FIFO, a device, a chain of links that never ends) or is larger
// than a keyboard file may be (FileRead.h).
bool LoadKeyboardFileRuntime(TqnKBKeyboard& keyboard, const std::string& path);
bool LoadKeyboardFileDesigner(TqnKBKeyboard& keyboard, const std::string& path, TqnKBDefaults* windowDefaults,
                              const ImportConfirm& confirm = {});

// The bytes the writer stores under that file name: the text form for
// ".kbt" (no defaults), else version 3.0 with the defaults block.
std::string KeyboardFileBytes(TqnKBKeyboard& keyboard, TqnKBDefaults& defaults, std::string_view fileName);
// Writes a temporary file beside the target and renames it over, so a
// failed save leaves the old file as it was.
void SaveKeyboardFile(TqnKBKeyboard& keyboard, TqnKBDefaults& defaults, const std::string& path);

}  // namespace clavo::model

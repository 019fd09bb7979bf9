#pragma once
// Importers of the keyboard files of versions 2.x and 1.x. Both formats are
// only read: the file is converted into a keyboard of the current model,
// built apart from the keyboard being loaded, which takes it over only when
// the whole file was read (a file that fails leaves it as it was). Errors
// are "Invalid file format", "Invalid object identifier", the byte reader's
// "Stream read error" and the component system's naming errors.
#include <functional>
#include <string_view>

namespace clavo::model {

class TqnKBKeyboard;

// Asked before an old file is converted (the designer's prompt); false
// cancels the load with the error "Close", which its callers show nowhere.
// An empty function converts without asking.
using ImportConfirm = std::function<bool(std::string_view message)>;

extern const char* const kConfirmImportV2;
extern const char* const kConfirmImportV1;

// The version 2.x file after its four-byte signature.
void LoadKeyboardV2(TqnKBKeyboard& keyboard, std::string_view afterSignature, const ImportConfirm& confirm = {});
// The version 1.x file from its first byte (which must be $10).
void LoadKeyboardV1(TqnKBKeyboard& keyboard, std::string_view file, const ImportConfirm& confirm = {});

}  // namespace clavo::model

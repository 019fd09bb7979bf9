#pragma once
// The designer's files: the system defaults (".def", text form) and the
// options (".opt", binary stream) named like the program, and the debug log
// "Debug.txt", beside the program when that folder is writable and the
// program is not installed (in the build folder), else in
// $XDG_CONFIG_HOME/quillon/.
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/CodePage.h"

namespace clavo::model {
class TqnKBDefaults;
}

namespace clavo::designer {

class TDesignerOptions;

// The filter of the designer's save dialog.
inline constexpr const char* kKeyboardFileFilter =
    "Keyboard files (*.clavo)|*.clavo|Keypool files (*.kbp)|*.kbp|Keyboard text files (*.kbt)|*.kbt|All files "
    "(*.*)|*.*";
// Every form the designer reads, in one entry: binary and text keyboards,
// keypools and the keyboards of versions 1.x and 2.x (".kbd"; their form is
// told by their content, so any file chosen under "All files" is read too).
#define CLAVO_ALL_KEYBOARD_FILES "All keyboard files (*.clavo *.kbt *.kbp *.kbd)|*.clavo;*.kbt;*.kbp;*.kbd"
// The filters of the open dialog and of the keypool's.
inline constexpr const char* kOpenFileFilter = CLAVO_ALL_KEYBOARD_FILES "|All files (*.*)|*.*";
inline constexpr const char* kKeypoolFileFilter =
    "Keypool files (*.kbp)|*.kbp|" CLAVO_ALL_KEYBOARD_FILES "|All files (*.*)|*.*";
#undef CLAVO_ALL_KEYBOARD_FILES

// The program's path with its extension replaced (".def", ".opt"), beside
// the program or in the configuration folder.
std::string DesignerFilePath(const std::string& programPath, const std::string& extension);
// A file shipped with the designer, by its path relative to the designer's
// data: beside the program in the build folder, or in the installed data
// folder. Every shipped file is found through this one lookup; when there
// is none, the path beside the program (for a message to name).
std::string ShippedFile(const std::string& programPath, const std::string& relative);
// The options (".opt") and system defaults (".def") shipped with the
// program, named like it (beside the program the user's own are kept when
// that folder is writable).
std::string ShippedProgramFile(const std::string& programPath, const std::string& extension);
// A page of the user guide shipped with the designer ("index" its contents).
std::string GuidePage(const std::string& programPath, std::string_view page);
// The runtime program that came with the designer: "Tapdeck" beside the
// program, else the one built with it; "" when neither exists.
std::string RuntimeProgramPath(const std::string& programPath);
// A file of the given name in the same folder.
std::string DesignerFolderFile(const std::string& programPath, const std::string& fileName);

// Each load answers false and changes nothing when the file does not
// exist; a damaged file fails with its error and changes nothing.
bool LoadSystemDefaults(model::TqnKBDefaults& defaults, const std::string& path);
// The user's defaults, or the shipped ones while the user has none.
bool LoadSystemDefaultsOrShipped(model::TqnKBDefaults& defaults, const std::string& path, const std::string& shipped);
bool LoadOptions(TDesignerOptions& options, const std::string& path);
// The user's options, or the shipped ones while the user has none.
bool LoadOptionsOrShipped(TDesignerOptions& options, const std::string& path, const std::string& shipped);
// Atomic writes.
void SaveSystemDefaults(model::TqnKBDefaults& defaults, const std::string& path);
void SaveOptions(TDesignerOptions& options, const std::string& path);
// Appends the lines in UTF-8, each ended by CR LF; nothing at all for an
// empty log.
void SaveDebugLog(const std::vector<AnsiString>& lines, const std::string& path);

}  // namespace clavo::designer

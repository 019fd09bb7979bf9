#pragma once
// Context help: the help context of the frame, the keypool pane and each
// menu, and the page of the user guide that each context opens. The guide
// is a folder of HTML pages shipped with the designer ("guide/<page>.html").
#include <string>
#include <string_view>

namespace clavo::designer {

// X(where, context)
#define CLAVO_HELP_CONTEXTS(X) \
  X("frame", 10000)             \
  X("keypool", 10400)           \
  X("&File", 10010)             \
  X("&Edit", 10110)             \
  X("&View", 10190)             \
  X("&Tools", 10260)            \
  X("&Window", 10360)           \
  X("&Help", 10390)

// X(context, page of the guide): the frame and its menus, the inspector,
// the caption editor, the keystroke editor and its parts, and the script
// editor.
#define CLAVO_HELP_PAGES(X)                                                                          \
  X(10000, "main-window") X(10010, "main-window") X(10110, "main-window") X(10190, "main-window")   \
  X(10260, "tools") X(10360, "main-window") X(10390, "index") X(10400, "main-window")               \
  X(12000, "inspector") X(12010, "inspector") X(12020, "inspector") X(12080, "inspector")           \
  X(12090, "inspector") X(18000, "caption-editor") X(22000, "keystroke-editor")                     \
  X(22020, "keystroke-editor") X(22030, "keystroke-editor") X(22040, "keystroke-editor")            \
  X(22050, "keystroke-editor") X(22060, "keystroke-editor") X(34000, "keystroke-editor")            \
  X(38000, "keystroke-editor") X(38010, "keystroke-editor") X(30000, "scripts")

// The context of a place (a menu by its caption); the frame's for others.
int HelpContextOf(std::string_view where);
// The guide's page for a context, "index" (its contents) for 0 and for a
// context without a page of its own.
std::string_view HelpPage(int context);

}  // namespace clavo::designer

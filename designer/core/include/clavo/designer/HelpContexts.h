#pragma once
// Context help of the frame window: the help context of the frame, the
// keypool pane and each menu, and the topic a context opens in the local
// help file. The frame negates every context it is asked for before the
// topic is looked up.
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

// The context of a place (a menu by its caption); the frame's for others.
int HelpContextOf(std::string_view where);
// The help file's topic for a context: "<file>#<negated context>".
std::string HelpTopic(const std::string& helpFile, int context);

}  // namespace clavo::designer

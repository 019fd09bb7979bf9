#pragma once
// The commands of clavo-call: each names a member of IqnSoftkeys by its
// method name (LoadKeyboard, get_Width, put_Position, ...) with the
// arguments the member takes, in the forms of CommandText.h. A command is
// checked and its arguments converted before any member runs, so a usage
// error calls nothing.
#include <functional>
#include <string>

#include "clavo/automation/IqnSoftkeys.h"

namespace clavo::tools {

struct MemberCall {
  std::string command;  // as written
  // Calls the member; `detail` receives its value, or on failure the
  // runtime's error information or what the result means.
  std::function<com::HRESULT(automation::IqnSoftkeys&, std::string& detail)> run;
};

struct ParsedCall {
  MemberCall call;
  std::string error;  // why the command is no call; empty for a call
};

ParsedCall parseCall(const std::string& command);

// One line per member: its name and the arguments it takes.
std::string memberList();

}  // namespace clavo::tools

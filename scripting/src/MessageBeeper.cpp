#include "clavo/scripting/MessageBeeper.h"

#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/platform/Beeper.h"
#include "clavo/scripting/Invoker.h"

namespace clavo::scripting {

void MessageBeep(const model::TObject* about, std::uint32_t type) {
  // A property an invoker publishes belongs to the invoker's object.
  if (auto* invoker = dynamic_cast<const ThsInvoke*>(about)) about = invoker->Object();
  const model::ProgramHost* host = model::ProgramHostOf(about);
  if (host && host->beeper) host->beeper->beep(type);
}

}  // namespace clavo::scripting

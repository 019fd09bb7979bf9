#include "clavo/scripting/MessageBeeper.h"

namespace clavo::scripting {

namespace {
MessageBeeper* g_beeper = nullptr;
}

void setMessageBeeper(MessageBeeper* beeper) { g_beeper = beeper; }

void MessageBeep(std::uint32_t type) {
  if (g_beeper) g_beeper->beep(type);
}

}  // namespace clavo::scripting

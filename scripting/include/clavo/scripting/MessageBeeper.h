#pragma once
// The short system sound the script bridge makes when a script writes a
// value that a property cannot take: the beeper of the program that shows
// the object's keyboard (ProgramHost::beeper). Without one it stays
// silent.
#include <cstdint>

namespace clavo::model {
class TObject;
}

namespace clavo::scripting {

// type 0: the default system sound. `about` is the object the script
// wrote to (nullptr, or an object on no keyboard: silent).
void MessageBeep(const model::TObject* about, std::uint32_t type);

}  // namespace clavo::scripting

#pragma once
// The short system sound the script bridge makes when a script writes a
// value that a property cannot take. A program installs its real beeper;
// without one the bridge stays silent.
#include <cstdint>
#include <vector>

namespace clavo::scripting {

class MessageBeeper {
 public:
  virtual ~MessageBeeper() = default;
  // type 0: the default system sound.
  virtual void beep(std::uint32_t type) = 0;
};

// Records the beeps instead of sounding them.
class RecordingBeeper : public MessageBeeper {
 public:
  std::vector<std::uint32_t> beeps;
  void beep(std::uint32_t type) override { beeps.push_back(type); }
};

// The process-wide beeper (nullptr: silent). The caller keeps it alive.
void setMessageBeeper(MessageBeeper* beeper);
// Beeps through the installed beeper, if any.
void MessageBeep(std::uint32_t type);

}  // namespace clavo::scripting

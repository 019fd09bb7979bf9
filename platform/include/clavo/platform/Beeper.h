#pragma once
// The short system sound a program makes to say that something was refused
// (a script wrote a value a property cannot take).
#include <cstdint>

namespace clavo {

class Beeper {
 public:
  virtual ~Beeper() = default;
  // type 0: the default system sound. Returns at once.
  virtual void beep(std::uint32_t type) = 0;
};

}  // namespace clavo

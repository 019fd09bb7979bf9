#pragma once
// Test double of KeyboardTimer: logs every call as one line of text.
#include <string>
#include <vector>

#include "clavo/model/keyboard/KeyboardTimer.h"

namespace clavo::model {

class RecordingKeyboardTimer : public KeyboardTimer {
 public:
  void SetEnabled(bool enabled) override { calls.push_back(enabled ? "Enabled 1" : "Enabled 0"); }
  void SetInterval(int milliseconds) override { calls.push_back("Interval " + std::to_string(milliseconds)); }

  std::vector<std::string> calls;
};

}  // namespace clavo::model

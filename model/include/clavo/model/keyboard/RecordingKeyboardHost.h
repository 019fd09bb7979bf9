#pragma once
// Test double of KeyboardHost: logs every call as one line of text and
// answers Wait and TranslateNumPad from fields the test sets.
#include <string>
#include <vector>

#include "clavo/model/keyboard/KeyboardHost.h"

namespace clavo::model {

class RecordingKeyboardHost : public KeyboardHost {
 public:
  void Repaint() override { calls.push_back("Repaint"); }
  void UpdateWindowRegion() override { calls.push_back("UpdateWindowRegion"); }
  void StartKeyRepeat() override { calls.push_back("StartKeyRepeat"); }
  void StopKeyRepeat() override { calls.push_back("StopKeyRepeat"); }
  void KeyboardLoaded() override { calls.push_back("KeyboardLoaded"); }
  void Close() override { calls.push_back("Close"); }
  void SetPosition(TClavoPos position) override { calls.push_back("SetPosition " + std::to_string(int(position))); }
  uint32_t Wait() const override { return wait; }
  bool TranslateNumPad() const override { return translateNumPad; }

  std::vector<std::string> calls;
  uint32_t wait = 0;
  bool translateNumPad = false;
};

}  // namespace clavo::model

#pragma once
// A component that owns a keystroke tree and streams it the way a key does:
// "KeystrokeList" always written, the tree compiled when loading ends.
#include <string>

#include "clavo/model/core/Component.h"
#include "clavo/model/sending/Keystrokes.h"

namespace clavo::model::testing {

class TTestKeyHolder : public TComponent {
  CLAVO_CLASS()
 public:
  explicit TTestKeyHolder(TComponent* owner) : TComponent(owner) {}

  TqnKBKeystrokes Keystrokes;
  int inputsWhenLoadingEnded = -1;  // what the reader left before Loaded compiles

  void DefineProperties(TFiler& filer) override;
  void Loaded() override;
};

// The stream of a holder root named name.
std::string writeHolder(TTestKeyHolder& holder);
// Reads bytes into holder (an existing root).
void readHolder(TTestKeyHolder& holder, const std::string& bytes);

// A tree in a compact notation: hex virtual keys, "+" for extended, children
// in braces, siblings separated by spaces: "10{41 42} 43".
std::string describeTree(const TqnKBKeyNode* first);
// Builds nodes from that notation (the inverse of describeTree).
TqnKBKeyNode* buildChain(const std::string& notation);

}  // namespace clavo::model::testing

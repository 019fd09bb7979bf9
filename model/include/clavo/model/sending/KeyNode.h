#pragma once
// One stroke of a keystroke tree: a virtual key (0..255) or a UTF-16 code
// unit (256..65535) that goes down, has its children sent, and goes up
// again before its next sibling follows.
#include <cstdint>

#include "clavo/model/keyboard/NonVisual.h"

namespace clavo::model {

class TReader;
class TWriter;

class TqnKBKeyNode : public TqnKBNonVisual {
  CLAVO_CLASS()
 public:
  TqnKBKeyNode() = default;
  // Frees the chain of children (the child and its siblings, each with its
  // own children); the next sibling belongs to whoever holds the chain.
  ~TqnKBKeyNode() override;
  TqnKBKeyNode(const TqnKBKeyNode&) = delete;
  TqnKBKeyNode& operator=(const TqnKBKeyNode&) = delete;

  bool Extended() const { return extended_; }
  void SetExtended(bool extended) { extended_ = extended; }
  uint16_t VirtualKey() const { return virtualKey_; }
  void SetVirtualKey(uint16_t virtualKey) { virtualKey_ = virtualKey; }
  // Whether the node stands for a UTF-16 code unit rather than a virtual key.
  bool IsCodeUnit() const { return virtualKey_ > 0xFF; }

  TqnKBKeyNode* Child() const { return child_; }
  TqnKBKeyNode* Next() const { return next_; }
  // Plain links: what was linked before is neither freed nor checked. The
  // keystroke tree's operations are the safe way to change a tree; these
  // serve building a detached chain before it is added.
  void SetChild(TqnKBKeyNode* child) { child_ = child; }
  void SetNext(TqnKBKeyNode* next) { next_ = next; }

  // Declares "KeystrokeList": the node's children, always written.
  void DefineProperties(TFiler& filer) override;
  void ReadKeystrokeList(TReader& reader);
  void WriteKeystrokeList(TWriter& writer) const;

 private:
  bool extended_ = false;
  TqnKBKeyNode* child_ = nullptr;
  TqnKBKeyNode* next_ = nullptr;
  uint16_t virtualKey_ = 0;
};

// Frees a node, its following siblings and all their children, without
// recursion (imported trees can nest as deep as their records).
void freeKeyNodeChain(TqnKBKeyNode* first);

}  // namespace clavo::model

#pragma once
// The logic of the keystroke editor window: a private working copy of one
// key's keystroke tree, edited by dropping key names or codes on a node
// (as last child, first child or next sibling), moving nodes, toggling the
// extended flag and deleting; recording from the physical keyboard, where a
// key pressed while another is held becomes its child; and Apply, which
// copies the working tree into the key. The window shows Rows() as a tree
// under the root item "Keystrokes" (the root carries no node).
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::designer {

enum class InsertMode { LastChild = 0, FirstChild = 1, NextSibling = 2 };

struct KeystrokeRow {
  model::TqnKBKeyNode* node;  // nullptr for the root item
  int depth;                  // 0 for the root item
  std::string text;           // the key's name, " (Ext)" when extended
};

class KeystrokeEditor {
 public:
  KeystrokeEditor();

  // Binds the editor to a key and loads a copy of its tree.
  void SetKey(model::TqnKBKey* key);
  model::TqnKBKey* EditedKey() const { return key_.get(); }
  model::TqnKBKeystrokes* EditedKeystrokes() const;
  // The working copy := a copy of source (nullptr: empty).
  void SetKeystrokes(const model::TqnKBKeystrokes* source);
  model::TqnKBKeystrokes& Working() { return working_; }

  InsertMode Mode() const { return mode_; }
  void SetInsertMode(InsertMode mode) { mode_ = mode; }

  // The tree as the view shows it, in pre-order.
  std::vector<KeystrokeRow> Rows() const;
  static std::string NodeText(const model::TqnKBKeyNode& node);

  // Adds a key at target (nullptr: the root item) by the insert mode; the
  // new node, or nullptr for code 0.
  model::TqnKBKeyNode* AddKey(model::TqnKBKeyNode* target, uint16_t code);
  model::TqnKBKeyNode* AddKeyByName(model::TqnKBKeyNode* target, const std::string& text);
  // Moves node (with its children) to target by the insert mode. A drop on
  // the node itself or inside its own subtree, or one the tree refuses,
  // changes nothing; answers the moved node or nullptr.
  model::TqnKBKeyNode* MoveNode(model::TqnKBKeyNode* node, model::TqnKBKeyNode* target);
  // Flips the node's extended flag; a node outside the tree is left alone.
  void ToggleExtended(model::TqnKBKeyNode* node);
  void DeleteNode(model::TqnKBKeyNode* node);

  // Recording: starting empties the working copy and forces "last child".
  bool Recording() const { return recording_; }
  void SetRecording(bool recording);
  // A key went down while recording; an auto-repeat of a held key adds
  // nothing. Answers the node added, or nullptr.
  model::TqnKBKeyNode* KeyPressed(uint8_t virtualKey, bool extended);
  // A key came up: the held keys down to it are released; answers its node
  // (to be selected), or nullptr for a key that is not held.
  model::TqnKBKeyNode* KeyReleased(uint8_t virtualKey);

  // Copies the working tree into the key (nothing when the key is gone).
  void Apply();

 private:
  struct HeldKey {
    uint8_t virtualKey;
    model::TqnKBKeyNode* node;
  };
  bool contains(const model::TqnKBKeyNode* subtree, const model::TqnKBKeyNode* node) const;

  WeakRef<model::TqnKBKey> key_;
  model::TqnKBKeystrokes working_;
  InsertMode mode_ = InsertMode::LastChild;
  bool recording_ = false;
  std::vector<HeldKey> held_;
};

}  // namespace clavo::designer

/*
 * Edits a working copy of a key's keystroke tree and writes it back only on Apply. SetKey or
 * SetKeystrokes copies the tree into working_, and AddKey, MoveNode, ToggleExtended, DeleteNode
 * and recording change only that copy. Rows flattens the copy for display, and Apply assigns it to
 * the key inside an undo step. While recording, each pressed key becomes a child of the latest key
 * still held, and held_ tracks those keys until they are released.
 */
#include "clavo/designer/editors/KeystrokeEditor.h"

#include <memory>

#include "clavo/designer/DesignSurface.h"
#include "clavo/designer/editors/KeyNames.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;

KeystrokeEditor::KeystrokeEditor() = default;

void KeystrokeEditor::SetKey(TqnKBKey* key) {
  key_ = key;
  SetKeystrokes(key ? key->Keystrokes() : nullptr);
}

TqnKBKeystrokes* KeystrokeEditor::EditedKeystrokes() const {
  TqnKBKey* key = key_.get();
  return key ? key->Keystrokes() : nullptr;
}

void KeystrokeEditor::SetKeystrokes(const TqnKBKeystrokes* source) {
  // held_ points at nodes of working_, so it is emptied before the copy replaces those nodes.
  held_.clear();
  if (source)
    working_.Assign(*source);
  else
    working_.Clear();
}

std::string KeystrokeEditor::NodeText(const TqnKBKeyNode& node) {
  return KeyName(node.VirtualKey()) + (node.Extended() ? " (Ext)" : "");
}

std::vector<KeystrokeRow> KeystrokeEditor::Rows() const {
  // Row 0 is a header with a null node at depth 0, and tree nodes start at depth 1. Example: head
  // A with child B and next sibling C gives header, A at depth 1, B at depth 2, C at depth 1. The
  // child is pushed after the sibling, so it is popped first.
  std::vector<KeystrokeRow> rows{{nullptr, 0, "Keystrokes"}};
  // Pre-order without recursion: trees can nest as deep as they were built.
  std::vector<std::pair<TqnKBKeyNode*, int>> pending;
  if (working_.Head()) pending.push_back({working_.Head(), 1});
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    rows.push_back({node, depth, NodeText(*node)});
    if (node->Next()) pending.push_back({node->Next(), depth});
    if (node->Child()) pending.push_back({node->Child(), depth + 1});
  }
  return rows;
}

TqnKBKeyNode* KeystrokeEditor::AddKey(TqnKBKeyNode* target, uint16_t code) {
  // A code with no key name is refused: the call returns null and the tree is not changed.
  if (KeyName(code).empty()) return nullptr;
  auto node = std::make_unique<TqnKBKeyNode>();
  node->SetVirtualKey(code);
  // The extended flag starts from the default for the code's low byte; callers such as KeyPressed
  // may overwrite it.
  node->SetExtended(TqnKBKeystrokes::IsExtendedKey(uint8_t(code & 0xFF)));
  TqnKBKeyNode* made = node.get();
  // NextSibling with a null target falls back to AddNode, which adds at the top level.
  if (mode_ == InsertMode::NextSibling && target)
    working_.InsertNodeAfter(target, made);
  else
    working_.AddNode(target, made, mode_ == InsertMode::FirstChild);
  // Ownership passes to working_ only after the insert returns; if the insert throws, the
  // unique_ptr still frees the node.
  node.release();
  return made;
}

TqnKBKeyNode* KeystrokeEditor::AddKeyByName(TqnKBKeyNode* target, const std::string& text) {
  return AddKey(target, KeyCode(text));
}

// The search covers the node and everything below it, not the node's own next siblings.
bool KeystrokeEditor::contains(const TqnKBKeyNode* subtree, const TqnKBKeyNode* node) const {
  if (!subtree) return false;
  if (subtree == node) return true;
  std::vector<const TqnKBKeyNode*> pending;
  if (subtree->Child()) pending.push_back(subtree->Child());
  while (!pending.empty()) {
    const TqnKBKeyNode* n = pending.back();
    pending.pop_back();
    if (n == node) return true;
    if (n->Next()) pending.push_back(n->Next());
    if (n->Child()) pending.push_back(n->Child());
  }
  return false;
}

TqnKBKeyNode* KeystrokeEditor::MoveNode(TqnKBKeyNode* node, TqnKBKeyNode* target) {
  // A node cannot move onto itself or into its own subtree, which would put it below itself.
  if (!node || contains(node, target)) return nullptr;
  const TqnKBKeystrokes::FoundNode place = working_.FindKeyNode(node);
  if (!place.node) return nullptr;
  if (target && !working_.FindKeyNode(target).node) return nullptr;
  // The node is taken out and re-created through AddKey, so the new place follows mode_ just as
  // for a new key; its flag and children are carried over below.
  std::unique_ptr<TqnKBKeyNode> old = working_.ExtractNode(node);
  TqnKBKeyNode* moved = nullptr;
  try {
    moved = AddKey(target, old->VirtualKey());
  } catch (const Exception&) {
    moved = nullptr;
  }
  if (!moved) {
    // Refused: the node goes back where it was.
    TqnKBKeyNode* back = old.release();
    // A refused move puts the node back after its old previous sibling, or as the first child of
    // its old parent when it had no previous sibling.
    if (place.previous)
      working_.InsertNodeAfter(place.previous, back);
    else
      working_.AddNode(place.parent, back, true);
    return nullptr;
  }
  moved->SetExtended(old->Extended());
  moved->SetChild(old->Child());
  // The children now belong to the new node, so old no longer refers to them when it is destroyed
  // at return.
  old->SetChild(nullptr);
  working_.Compile();
  return moved;
}

void KeystrokeEditor::ToggleExtended(TqnKBKeyNode* node) {
  if (!node || !working_.FindKeyNode(node).node) return;
  node->SetExtended(!node->Extended());
  working_.Compile();
}

void KeystrokeEditor::DeleteNode(TqnKBKeyNode* node) {
  if (!node) return;
  // Held entries inside the deleted subtree are set to null, so the next recorded press goes to
  // the top level instead of under a freed node.
  for (HeldKey& h : held_)
    if (contains(node, h.node)) h.node = nullptr;
  working_.DeleteNode(node);
}

void KeystrokeEditor::SetRecording(bool recording) {
  if (recording == recording_) return;
  recording_ = recording;
  if (recording) {
    // Starting a recording empties the tree and forces LastChild, so presses are added in the
    // order they come.
    working_.Clear();
    mode_ = InsertMode::LastChild;
    held_.clear();
  }
}

TqnKBKeyNode* KeystrokeEditor::KeyPressed(uint8_t virtualKey, bool extended) {
  if (!recording_ || virtualKey == 0) return nullptr;
  // A key that is already held, such as an auto-repeat, adds no second node.
  for (const HeldKey& h : held_)
    if (h.virtualKey == virtualKey) return nullptr;
  // Example: with Ctrl held, pressing A adds A under Ctrl; pressing B while A is still held adds B
  // under A.
  TqnKBKeyNode* parent = held_.empty() ? nullptr : held_.back().node;
  TqnKBKeyNode* node = AddKey(parent, virtualKey);
  if (!node) return nullptr;
  // The physical key tells the extended flag (right-hand Ctrl, keypad Enter).
  if (node->Extended() != extended) {
    node->SetExtended(extended);
    working_.Compile();
  }
  held_.push_back({virtualKey, node});
  return node;
}

TqnKBKeyNode* KeystrokeEditor::KeyReleased(uint8_t virtualKey) {
  if (!recording_) return nullptr;
  // Searches from the latest press and cuts held_ at the match, so later keys are dropped too.
  // With Ctrl, Shift and A held, releasing Shift leaves only Ctrl, and the next press goes under
  // Ctrl.
  for (size_t i = held_.size(); i-- > 0;) {
    if (held_[i].virtualKey != virtualKey) continue;
    TqnKBKeyNode* node = held_[i].node;
    held_.resize(i);
    return node;
  }
  return nullptr;
}

void KeystrokeEditor::Apply() {
  TqnKBKeystrokes* target = EditedKeystrokes();
  if (!target) return;
  TqnKBKey* key = key_.get();
  // The undo step is created before Assign and lasts until the function returns, so the change
  // happens inside it.
  UndoStep step(DesignSurface::WindowOf(*key), {key}, "Keystrokes");
  target->Assign(working_);
}

}  // namespace clavo::designer

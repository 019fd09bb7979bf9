/*
 * Describes one keystroke node to the streaming system and owns its subtree. VirtualKey and
 * Extended are published properties. The children travel through a defined KeystrokeList property
 * that reads and writes the child chain. Freeing a tree uses an explicit stack rather than
 * recursion.
 */
#include "clavo/model/sending/KeyNode.h"

#include <vector>

#include "clavo/model/sending/KeystrokeStream.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
using N = TqnKBKeyNode;

// Values outside the 16 bits of a key or code unit would be cut silently.
void setVirtualKeyChecked(N& node, int64_t value) {
  if (value < 0 || value > 0xFFFF) throw EReadError("Invalid property value");
  node.SetVirtualKey(uint16_t(value));
}
}  // namespace

const ClassInfo& TqnKBKeyNode::staticClassInfo() {
  // Built once, on the first call. VirtualKey is a word ordinal whose setter goes through the
  // range check. Extended reads any non-zero value as true.
  static const ClassInfo info =
      ClassBuilder<N>("TqnKBKeyNode", &TqnKBNonVisual::staticClassInfo())
          .creatable()
          .ordinal("VirtualKey", typeWord(), [](const N& n) { return n.VirtualKey(); }, &setVirtualKeyChecked)
          .noDefault()
          .boolean("Extended", [](const N& n) { return n.Extended(); },
                   [](N& n, int64_t v) { n.SetExtended(v != 0); })
          .noDefault()
          .build();
  return info;
}

// Frees only the child chain, never this node's next siblings. The chain is detached before it is
// freed, so the node never points at freed nodes.
TqnKBKeyNode::~TqnKBKeyNode() {
  TqnKBKeyNode* children = child_;
  child_ = nullptr;
  freeKeyNodeChain(children);
}

void TqnKBKeyNode::DefineProperties(TFiler& filer) {
  TqnKBNonVisual::DefineProperties(filer);
  filer.DefineProperty(
      "KeystrokeList", [this](TReader& r) { ReadKeystrokeList(r); },
      [this](TWriter& w) { WriteKeystrokeList(w); }, true);
}

void TqnKBKeyNode::ReadKeystrokeList(TReader& reader) { readKeystrokeChain(reader, child_); }

void TqnKBKeyNode::WriteKeystrokeList(TWriter& writer) const { writeKeystrokeChain(writer, child_); }

// Frees first, every sibling after it and every descendant, using an explicit stack so a deep or
// long chain costs no recursion. Null links pushed onto the stack are skipped.
void freeKeyNodeChain(TqnKBKeyNode* first) {
  if (!first) return;  // most chains freed while reading are empty
  std::vector<TqnKBKeyNode*> pending{first};
  while (!pending.empty()) {
    TqnKBKeyNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    pending.push_back(node->Next());
    pending.push_back(node->Child());
    // Unlinked first, so the destructor has nothing left to free.
    node->SetNext(nullptr);
    node->SetChild(nullptr);
    delete node;
  }
}

}  // namespace clavo::model

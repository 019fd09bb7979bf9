/*
 * Owns a tree of keystroke nodes, linked by first child and next sibling from head_, along with
 * the input records compiled from it. Every edit to the tree ends in Compile(), which rebuilds the
 * records from the whole tree and then runs the change handlers through Changed(). Links are
 * checked before an edit so no node is shared or sits under itself. Copying, freeing and searching
 * walk with explicit stacks instead of recursion.
 */
#include "clavo/model/sending/Keystrokes.h"

#include <algorithm>
#include <unordered_set>

#include "clavo/model/sending/KeystrokeCompiler.h"
#include "clavo/model/sending/KeystrokeStream.h"
#include "clavo/model/sending/ParseInputs.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/ScopeGuard.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

namespace {

TqnKBKeyNode* lastOfChain(TqnKBKeyNode* node) {
  while (node->Next()) node = node->Next();
  return node;
}

// Every node reachable from first through children and next siblings.
// Returns false when a node is reached twice (the structure is no tree).
bool collectNodes(const TqnKBKeyNode* first, std::unordered_set<const TqnKBKeyNode*>& out) {
  std::vector<const TqnKBKeyNode*> pending{first};
  while (!pending.empty()) {
    const TqnKBKeyNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (!out.insert(n).second) return false;
    pending.push_back(n->Next());
    pending.push_back(n->Child());
  }
  return true;
}

// A copy of a chain with all its children; nothing leaks when allocation fails.
TqnKBKeyNode* copyChain(const TqnKBKeyNode* first) {
  // previous links the copy as next sibling, otherwise parent links it as first child, and with
  // neither it becomes the result.
  struct Frame {
    const TqnKBKeyNode* source;
    TqnKBKeyNode* parent;    // the copy to link a first child under
    TqnKBKeyNode* previous;  // the copy to link a next sibling after
  };
  TqnKBKeyNode* result = nullptr;
  std::vector<Frame> pending{{first, nullptr, nullptr}};
  // If an allocation throws, the partly linked copy is reachable from result and is freed as the
  // exception leaves.
  const ScopeFail freePartialCopy([&result] { freeKeyNodeChain(result); });
  while (!pending.empty()) {
    Frame f = pending.back();
    pending.pop_back();
    if (!f.source) continue;
    auto* copy = new TqnKBKeyNode;
    copy->SetVirtualKey(f.source->VirtualKey());
    copy->SetExtended(f.source->Extended());
    if (f.previous)
      f.previous->SetNext(copy);
    else if (f.parent)
      f.parent->SetChild(copy);
    else
      result = copy;
    pending.push_back({f.source->Next(), f.parent, copy});
    // Pushed last so a node's children are copied before its following siblings.
    pending.push_back({f.source->Child(), copy, nullptr});
  }
  return result;
}

}  // namespace

const ClassInfo& TqnKBKeystrokes::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBKeystrokes>("TqnKBKeystrokes", &TqnKBNonVisual::staticClassInfo()).creatable().build();
  return info;
}

TqnKBKeystrokes::~TqnKBKeystrokes() {
  expireWeakReferences();
  freeKeyNodeChain(head_);
  head_ = nullptr;
}

// collectNodes stops at the first node reached twice, so the count covers only the nodes seen up
// to there.
int TqnKBKeystrokes::NodeCount() const {
  std::unordered_set<const TqnKBKeyNode*> nodes;
  collectNodes(head_, nodes);
  return int(nodes.size());
}

void TqnKBKeystrokes::SetInputs(InputRecords records) {
  inputs_ = std::move(records);
  Changed();
}

void TqnKBKeystrokes::Compile() {
  inputs_ = compileKeystrokes(head_);
  Changed();
}

// The parsed nodes are added after the existing tree, and Compile() then replaces inputs_ with the
// records of the whole tree.
void TqnKBKeystrokes::ParseInputs(bool detectExtended) {
  parseInputRecords(inputs_, detectExtended, head_);
  Compile();
}

// Throws when node's own structure reaches a node twice, when anchor lies inside it and would end
// up under itself, or when any of its nodes is already in this tree.
void TqnKBKeystrokes::checkLinkable(const TqnKBKeyNode* anchor, const TqnKBKeyNode* node) const {
  std::unordered_set<const TqnKBKeyNode*> incoming;
  bool isTree = collectNodes(node, incoming);
  bool cycle = !isTree || (anchor && incoming.count(anchor));
  if (!cycle) {
    std::unordered_set<const TqnKBKeyNode*> present;
    collectNodes(head_, present);
    for (const TqnKBKeyNode* n : incoming)
      if (present.count(n)) {
        cycle = true;
        break;
      }
  }
  if (cycle) throw EInvalidOperation("A keystroke cannot be added to a tree that already holds it, or under itself");
}

// A null node does nothing, and into an empty tree the node becomes the head. Otherwise it joins
// the top chain if parent is null, or else parent's children, placed in front with asFirst and at
// the end without. Head X, Y plus N followed by M in front gives N, M, X, Y.
void TqnKBKeystrokes::AddNode(TqnKBKeyNode* parent, TqnKBKeyNode* node, bool asFirst) {
  if (!node) return;
  if (!head_) {
    checkLinkable(nullptr, node);
    head_ = node;
  } else {
    checkLinkable(parent, node);
    // A node added in front keeps its own siblings; the old chain follows them.
    if (!parent) {
      if (asFirst) {
        lastOfChain(node)->SetNext(head_);
        head_ = node;
      } else {
        lastOfChain(head_)->SetNext(node);
      }
    } else if (!parent->Child()) {
      parent->SetChild(node);
    } else if (asFirst) {
      lastOfChain(node)->SetNext(parent->Child());
      parent->SetChild(node);
    } else {
      lastOfChain(parent->Child())->SetNext(node);
    }
  }
  Compile();
}

// The copy is made before the old tree is freed, so a failing copy leaves this object unchanged.
// Any other source goes to the base class.
void TqnKBKeystrokes::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* other = dynamic_cast<const TqnKBKeystrokes*>(&source);
  if (!other) return TqnKBNonVisual::Assign(source);
  TqnKBKeyNode* copy = copyChain(other->head_);
  freeKeyNodeChain(head_);
  head_ = copy;
  Compile();
}

void TqnKBKeystrokes::Clear() {
  inputs_.clear();
  TqnKBKeyNode* old = head_;
  head_ = nullptr;
  freeKeyNodeChain(old);
  Changed();
}

bool TqnKBKeystrokes::IsExtendedKey(uint8_t virtualKey) { return isExtendedVirtualKey(virtualKey); }

// Also returns the parent and previous sibling, which ExtractNode needs to relink around the node.
// The result is empty when target is null or not found.
TqnKBKeystrokes::FoundNode TqnKBKeystrokes::FindKeyNode(const TqnKBKeyNode* target) const {
  if (!target) return {};
  std::vector<FoundNode> pending{{head_, nullptr, nullptr}};
  while (!pending.empty()) {
    FoundNode f = pending.back();
    pending.pop_back();
    if (!f.node) continue;
    if (f.node == target) return f;
    // Children before following siblings.
    pending.push_back({f.node->Next(), f.parent, f.node});
    pending.push_back({f.node->Child(), f.node, nullptr});
  }
  return {};
}

// The node keeps its children, its next link is cleared and the caller takes ownership. A node
// that is not found yields null, but the records are recompiled all the same.
std::unique_ptr<TqnKBKeyNode> TqnKBKeystrokes::ExtractNode(TqnKBKeyNode* node) {
  if (!node) return nullptr;
  FoundNode found = FindKeyNode(node);
  std::unique_ptr<TqnKBKeyNode> result;
  if (found.node) {
    if (found.previous)
      found.previous->SetNext(node->Next());
    else if (found.parent)
      found.parent->SetChild(node->Next());
    else
      head_ = node->Next();
    node->SetNext(nullptr);
    result.reset(node);
  }
  Compile();
  return result;
}

void TqnKBKeystrokes::DeleteNode(TqnKBKeyNode* node) { ExtractNode(node).reset(); }

// Node and its siblings go straight after ref, and checkLinkable keeps ref out of node's
// structure.
void TqnKBKeystrokes::InsertNodeAfter(TqnKBKeyNode* ref, TqnKBKeyNode* node) {
  if (!ref || !node) return;
  checkLinkable(ref, node);
  // The node keeps its own siblings; ref's former next follows them.
  if (ref->Next()) lastOfChain(node)->SetNext(ref->Next());
  ref->SetNext(node);
  Compile();
}

void TqnKBKeystrokes::ReadKeystrokeList(TReader& reader) {
  Clear();
  readKeystrokeChain(reader, head_);
}

void TqnKBKeystrokes::WriteKeystrokeList(TWriter& writer) const {
  // The system never writes against an ancestor, so every node is written in full.
  writeKeystrokeChain(writer, head_);
}

// Ids come from a counter that only increases, so removing one id does not touch another handler.
int TqnKBKeystrokes::AddChangeHandler(std::function<void(TqnKBKeystrokes&)> handler) {
  int id = nextHandlerId_++;
  changeHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void TqnKBKeystrokes::RemoveChangeHandler(int id) {
  std::erase_if(changeHandlers_, [id](const auto& h) { return h.first == id; });
}

bool TqnKBKeystrokes::hasHandler(int id) const {
  return std::any_of(changeHandlers_.begin(), changeHandlers_.end(), [id](const auto& h) { return h.first == id; });
}

void TqnKBKeystrokes::Changed() {
  if (changeHandlers_.empty()) return;
  // Handlers may add or remove handlers, or free the tree: walk a copy and
  // skip what was removed meanwhile.
  auto handlers = changeHandlers_;
  WeakRef<TqnKBKeystrokes> self(this);
  for (auto& [id, handler] : handlers) {
    // self turns false once the destructor expires weak references, so a handler that frees this
    // object ends the walk.
    if (!self) return;
    // A handler removed by an earlier one is skipped. Handlers added during the walk are not in
    // the copy and wait for the next change.
    if (!hasHandler(id)) continue;
    handler(*this);
  }
}

}  // namespace clavo::model

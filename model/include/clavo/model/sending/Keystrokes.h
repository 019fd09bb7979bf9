#pragma once
// A key's keystroke tree and its compiled input records: the tree owns its
// nodes, and every structural change rebuilds the whole record array that
// the keyboard sends in one batch.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "clavo/model/sending/KeyNode.h"
#include "clavo/platform/InputRecord.h"

namespace clavo::model {

class TqnKBKeystrokes : public TqnKBNonVisual {
  CLAVO_CLASS()
 public:
  TqnKBKeystrokes() = default;
  ~TqnKBKeystrokes() override;
  TqnKBKeystrokes(const TqnKBKeystrokes&) = delete;
  TqnKBKeystrokes& operator=(const TqnKBKeystrokes&) = delete;

  // First top-level node; nullptr for an empty tree.
  TqnKBKeyNode* Head() const { return head_; }
  bool IsEmpty() const { return head_ == nullptr; }
  int NodeCount() const;

  // The compiled records, two per node; empty until compiled.
  const InputRecords& Inputs() const { return inputs_; }
  int InputCount() const { return int(inputs_.size()); }
  // Importers fill the records from a file and then call ParseInputs.
  void SetInputs(InputRecords records);

  // Rebuilds Inputs from the tree.
  void Compile();
  // Appends nodes built from the records in Inputs to the tree, then
  // recompiles so that records and tree agree.
  void ParseInputs(bool detectExtended);

  // Links node (with its own children and next siblings) under parent
  // (nullptr: the top level), in front of the existing nodes or after them,
  // then recompiles. nullptr does nothing. The tree owns the node afterwards.
  // A node that is already in the tree, or a parent inside the node's own
  // subtree, is refused (EInvalidOperation) and the caller keeps the node.
  void AddNode(TqnKBKeyNode* parent, TqnKBKeyNode* node, bool asFirst);
  // Deep copy of another keystroke tree, compiled; other sources fail with
  // the assignment error and leave the tree as it was.
  void Assign(const TPersistent& source) override;
  // Frees every node and empties Inputs.
  void Clear();
  static bool IsExtendedKey(uint8_t virtualKey);

  struct FoundNode {
    TqnKBKeyNode* node = nullptr;
    TqnKBKeyNode* parent = nullptr;    // nullptr at the top level
    TqnKBKeyNode* previous = nullptr;  // nullptr for the first of its chain
  };
  // Depth first: a node, its children, then its following siblings.
  FoundNode FindKeyNode(const TqnKBKeyNode* target) const;
  // Unlinks a node with its subtree and recompiles; nullptr when the node is
  // nullptr or not in the tree. The returned node has no next sibling.
  std::unique_ptr<TqnKBKeyNode> ExtractNode(TqnKBKeyNode* node);
  void DeleteNode(TqnKBKeyNode* node);
  // Makes node (with its own next siblings) the next sibling of ref, ref's
  // former next following them, and recompiles. The same refusals as
  // AddNode apply.
  void InsertNodeAfter(TqnKBKeyNode* ref, TqnKBKeyNode* node);

  // The "KeystrokeList" of the key that owns the tree: reading clears the
  // tree first and compiles nothing (the key compiles when loading ends).
  void ReadKeystrokeList(TReader& reader);
  void WriteKeystrokeList(TWriter& writer) const;

  // Change notice after every recompile, clear or new set of records.
  // Returns an id for RemoveChangeHandler.
  int AddChangeHandler(std::function<void(TqnKBKeystrokes&)> handler);
  void RemoveChangeHandler(int id);

 protected:
  void Changed();

 private:
  void checkLinkable(const TqnKBKeyNode* anchor, const TqnKBKeyNode* node) const;
  bool hasHandler(int id) const;

  TqnKBKeyNode* head_ = nullptr;
  InputRecords inputs_;
  std::vector<std::pair<int, std::function<void(TqnKBKeystrokes&)>>> changeHandlers_;
  int nextHandlerId_ = 1;
};

}  // namespace clavo::model

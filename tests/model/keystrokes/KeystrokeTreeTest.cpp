/*
 * Tests editing a keystroke tree: adding nodes or chains at the top or under a parent, inserting
 * after a sibling, extracting, deleting, finding a node's place, copying, clearing, and the change
 * handlers. Each tree is built from notation and checked with describeTree. Tests also check,
 * through expectCompiled, that the stored records equal a fresh compile of the tree, so every edit
 * must recompile. Edits that would link a node into its own subtree must throw and leave tree and
 * records as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeystrokeHolder.h"
#include "clavo/model/sending/KeystrokeCompiler.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

// Finds the first node with a virtual key, depth first.
TqnKBKeyNode* nodeOf(const TqnKBKeystrokes& tree, uint16_t vk) {
  // Pushes the next sibling before the child, so the child is popped first: a pre-order search
  // that returns the first match, or null if none.
  std::vector<TqnKBKeyNode*> pending{tree.Head()};
  while (!pending.empty()) {
    TqnKBKeyNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (n->VirtualKey() == vk) return n;
    pending.push_back(n->Next());
    pending.push_back(n->Child());
  }
  return nullptr;
}

// Holds only if the last edit recompiled the tree's stored records.
void expectCompiled(const TqnKBKeystrokes& tree) { EXPECT_EQ(tree.Inputs(), compileKeystrokes(tree.Head())); }

TEST(KeystrokeTree, NewNodeAndTreeAreEmpty) {
  TqnKBKeyNode node;
  EXPECT_EQ(node.VirtualKey(), 0);
  EXPECT_FALSE(node.Extended());
  EXPECT_EQ(node.Child(), nullptr);
  EXPECT_EQ(node.Next(), nullptr);
  TqnKBKeystrokes tree;
  EXPECT_EQ(tree.Head(), nullptr);
  EXPECT_EQ(tree.InputCount(), 0);
}

// AddNode with asFirst puts the added chain in front of the parent's children, or in front of the
// top level; otherwise it goes after them.
TEST(KeystrokeTree, AddNodePlacesNodesAndRecompiles) {
  struct Case {
    const char* name;
    const char* before;
    int parentVk;  // -1: top level
    const char* added;
    bool asFirst;
    const char* after;
  } cases[] = {
      {"EmptyTreeTakesTheNodeAsHead", "", -1, "41", false, "41"},
      {"EmptyTreeIgnoresTheParent", "", 0x10, "41", true, "41"},
      {"TopLevelAppend", "41 42", -1, "43", false, "41 42 43"},
      {"TopLevelFirst", "41 42", -1, "43", true, "43 41 42"},
      {"FirstChildOfChildlessParent", "10 42", 0x10, "41", true, "10{41} 42"},
      {"InFrontOfExistingChildren", "10{41}", 0x10, "43", true, "10{43 41}"},
      {"AfterExistingChildren", "10{41}", 0x10, "43", false, "10{41 43}"},
      {"ASubtreeInOneCall", "41", -1, "11{43}", false, "41 11{43}"},
      // A chain added in front keeps its siblings; the old head follows them.
      {"AChainInFront", "41", -1, "42 43", true, "42 43 41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqnKBKeystrokes tree;
    // The tree takes ownership of the chain buildChain returned.
    if (*c.before) tree.AddNode(nullptr, buildChain(c.before), false);
    TqnKBKeyNode* parent = c.parentVk < 0 ? nullptr : nodeOf(tree, uint16_t(c.parentVk));
    if (c.parentVk >= 0 && *c.before) ASSERT_NE(parent, nullptr);
    TqnKBKeyNode fakeParent;
    // For an empty tree a node outside it is passed as parent; the tree must still take the added
    // node as its head.
    if (c.parentVk >= 0 && !*c.before) parent = &fakeParent;
    tree.AddNode(parent, buildChain(c.added), c.asFirst);
    EXPECT_EQ(describeTree(tree.Head()), c.after);
    expectCompiled(tree);
  }
}

// Each call below gets a null node and must change nothing and send no change notice.
TEST(KeystrokeTree, NilArgumentsDoNothing) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("41"), false);
  int notices = 0;
  tree.AddChangeHandler([&](TqnKBKeystrokes&) { ++notices; });
  tree.AddNode(nullptr, nullptr, true);
  tree.InsertNodeAfter(nullptr, nullptr);
  tree.InsertNodeAfter(tree.Head(), nullptr);
  EXPECT_EQ(tree.ExtractNode(nullptr), nullptr);
  tree.DeleteNode(nullptr);
  EXPECT_EQ(tree.FindKeyNode(nullptr).node, nullptr);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(describeTree(tree.Head()), "41");
}

// FindKeyNode gives the node, its parent (null at top level) and its previous sibling (null for a
// first child). 0x44 is a top-level sibling of 0x10, so 0x10 is its previous node and it has no
// parent. 0 in the table means none, which works because no node here has key 0.
TEST(KeystrokeTree, FindKeyNodeGivesParentAndPreviousSibling) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("10{41 42{43}} 44"), false);
  struct Case {
    uint16_t vk;
    int parent, previous;  // 0: none
  } cases[] = {{0x10, 0, 0}, {0x41, 0x10, 0}, {0x42, 0x10, 0x41}, {0x43, 0x42, 0}, {0x44, 0, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    auto found = tree.FindKeyNode(nodeOf(tree, c.vk));
    ASSERT_NE(found.node, nullptr);
    EXPECT_EQ(found.parent ? found.parent->VirtualKey() : 0, c.parent);
    EXPECT_EQ(found.previous ? found.previous->VirtualKey() : 0, c.previous);
  }
  TqnKBKeyNode stranger;
  // A node outside the tree, or any node looked up in an empty tree, is not found.
  EXPECT_EQ(tree.FindKeyNode(&stranger).node, nullptr);
  TqnKBKeystrokes empty;
  EXPECT_EQ(empty.FindKeyNode(tree.Head()).node, nullptr);
}

TEST(KeystrokeTree, ExtractDeleteAndInsertAfter) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("41{45} 42 43"), false);

  // ExtractNode hands back ownership. It cuts the node from its siblings but leaves its children
  // attached.
  std::unique_ptr<TqnKBKeyNode> head = tree.ExtractNode(tree.Head());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(describeTree(tree.Head()), "42 43");
  EXPECT_EQ(head->Next(), nullptr);
  EXPECT_EQ(describeTree(head.get()), "41{45}");  // its children stay attached
  expectCompiled(tree);

  // A node that is not in the tree is not extracted; the tree still recompiles.
  int notices = 0;
  tree.AddChangeHandler([&](TqnKBKeystrokes&) { ++notices; });
  // Extracting a node that is not in the tree returns null, but still sends one change notice.
  EXPECT_EQ(tree.ExtractNode(head.get()), nullptr);
  EXPECT_EQ(notices, 1);

  // release() passes ownership back to the tree.
  tree.InsertNodeAfter(tree.Head(), head.release());
  EXPECT_EQ(describeTree(tree.Head()), "42 41{45} 43");
  tree.InsertNodeAfter(nodeOf(tree, 0x43), buildChain("46"));
  EXPECT_EQ(describeTree(tree.Head()), "42 41{45} 43 46");
  // A chain inserted in the middle keeps its own siblings before the rest.
  tree.InsertNodeAfter(tree.Head(), buildChain("47 48"));
  EXPECT_EQ(describeTree(tree.Head()), "42 47 48 41{45} 43 46");

  // Deletes a child (0x45) and then the last top-level node (0x46).
  tree.DeleteNode(nodeOf(tree, 0x45));
  tree.DeleteNode(nodeOf(tree, 0x46));
  EXPECT_EQ(describeTree(tree.Head()), "42 47 48 41 43");
  expectCompiled(tree);
}

TEST(KeystrokeTree, CyclesAreRefusedAndTheTreeStaysAsItWas) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("10{41 42}"), false);
  const InputRecords before = tree.Inputs();
  TqnKBKeyNode* shift = tree.Head();
  TqnKBKeyNode* a = nodeOf(tree, 0x41);

  // Checks both the throw and that the tree and its records stay unchanged.
  auto refused = [&](const char* what, const std::function<void()>& op) {
    SCOPED_TRACE(what);
    EXPECT_THROW(op(), EInvalidOperation);
    EXPECT_EQ(describeTree(tree.Head()), "10{41 42}");
    EXPECT_EQ(tree.Inputs(), before);
  };
  refused("head again at the top", [&] { tree.AddNode(nullptr, shift, false); });
  refused("node under itself", [&] { tree.AddNode(shift, shift, true); });
  refused("node under its own child", [&] { tree.AddNode(a, shift, false); });
  refused("child again under its parent", [&] { tree.AddNode(shift, a, false); });
  refused("node after itself", [&] { tree.InsertNodeAfter(a, a); });
  refused("node after its own child", [&] { tree.InsertNodeAfter(a, shift); });

  // A detached chain that leads into the tree is refused too; the caller keeps it.
  auto stranger = std::make_unique<TqnKBKeyNode>();
  stranger->SetNext(a);
  refused("chain leading into the tree", [&] { tree.AddNode(nullptr, stranger.get(), false); });
  stranger->SetNext(nullptr);

  // A subtree that was taken out cannot go under its own descendant.
  tree.AddNode(nullptr, buildChain("43"), false);
  std::unique_ptr<TqnKBKeyNode> out = tree.ExtractNode(shift);
  // outChild is 41, which lives inside the extracted subtree, so both edits below would link the
  // subtree into itself.
  TqnKBKeyNode* outChild = out->Child();
  EXPECT_THROW(tree.AddNode(outChild, out.get(), false), EInvalidOperation);
  EXPECT_THROW(tree.InsertNodeAfter(outChild, out.get()), EInvalidOperation);
  EXPECT_EQ(describeTree(tree.Head()), "43");
  // asFirst puts the subtree back in front of 43.
  tree.AddNode(nullptr, out.release(), true);
  EXPECT_EQ(describeTree(tree.Head()), "10{41 42} 43");
}

TEST(KeystrokeTree, AssignCopiesDeeplyAndCompiles) {
  TqnKBKeystrokes source;
  source.AddNode(nullptr, buildChain("10{41+ 12C{42}} 43"), false);
  TqnKBKeystrokes copy;
  copy.AddNode(nullptr, buildChain("44"), false);
  // Assign replaces the copy's own "44" with a node-by-node copy, which is why the heads differ
  // and clearing the source leaves the copy intact.
  copy.Assign(source);
  EXPECT_EQ(describeTree(copy.Head()), "10{41+ 12C{42}} 43");
  EXPECT_NE(copy.Head(), source.Head());
  EXPECT_EQ(copy.Inputs(), source.Inputs());
  // The copy is independent of its source.
  source.Clear();
  EXPECT_EQ(describeTree(copy.Head()), "10{41+ 12C{42}} 43");

  // Inputs of an uncompiled source are not copied: the copy compiles its tree.
  TqnKBKeystrokes imported;
  InputRecord stray;
  stray.wVk = 'Z';
  imported.SetInputs({stray});
  copy.Assign(imported);
  EXPECT_EQ(copy.Head(), nullptr);
  EXPECT_EQ(copy.InputCount(), 0);
}

TEST(KeystrokeTree, AssignToItselfAndFromOtherClasses) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("10{41}"), false);
  TqnKBKeyNode* head = tree.Head();
  int notices = 0;
  tree.AddChangeHandler([&](TqnKBKeystrokes&) { ++notices; });
  // Assigning a tree to itself keeps the same nodes and sends no notice.
  tree.Assign(tree);
  EXPECT_EQ(tree.Head(), head);
  EXPECT_EQ(notices, 0);

  TqnKBKeyNode node;
  try {
    // A node is not a tree: Assign throws with this message and leaves the tree as it was.
    tree.Assign(node);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Cannot assign a TqnKBKeyNode to a TqnKBKeystrokes");
  }
  EXPECT_EQ(describeTree(tree.Head()), "10{41}");
}

TEST(KeystrokeTree, ClearFreesNodesAndEmptiesInputs) {
  TqnKBKeystrokes tree;
  tree.AddNode(nullptr, buildChain("10{41} 42"), false);
  tree.Clear();
  EXPECT_EQ(tree.Head(), nullptr);
  EXPECT_EQ(tree.InputCount(), 0);
  EXPECT_EQ(tree.NodeCount(), 0);
}

// Handlers run after the records are rebuilt, in the order they were added. AddChangeHandler
// returns an id that RemoveChangeHandler takes.
TEST(KeystrokeTree, ChangeHandlersSurviveChangesToTheirListAndTheTree) {
  auto tree = std::make_unique<TqnKBKeystrokes>();
  std::vector<std::string> calls;
  int second = 0;
  int first = tree->AddChangeHandler([&](TqnKBKeystrokes& t) {
    calls.push_back("first " + std::to_string(t.InputCount()));
    t.RemoveChangeHandler(second);  // removed handlers are not called any more
    t.AddChangeHandler([&](TqnKBKeystrokes&) { calls.push_back("added"); });
  });
  second = tree->AddChangeHandler([&](TqnKBKeystrokes&) { calls.push_back("second"); });
  tree->AddNode(nullptr, buildChain("41"), false);
  // "first 2": the one-node tree already compiled to two records. The second handler, removed
  // during the notice, is not called, and the handler added during it waits for the next notice.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2"}));
  tree->RemoveChangeHandler(first);

  // A handler that frees the tree ends the notice.
  calls.clear();
  tree->AddChangeHandler([&](TqnKBKeystrokes&) {
    calls.push_back("free");
    tree.reset();
  });
  tree->AddChangeHandler([&](TqnKBKeystrokes&) { calls.push_back("late"); });
  // The remaining handlers are "added", "free" and "late", in that order. "free" destroys the
  // tree, so "late" is never called.
  tree->Compile();
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"added", "free"}));
}

TEST(KeystrokeTree, ClassesAreCreatableThroughTheirClassInfo) {
  // Both classes must be creatable from their ClassInfo, yield objects reporting that ClassInfo,
  // and derive from TqnKBNonVisual.
  for (const ClassInfo* cls : {&TqnKBKeyNode::staticClassInfo(), &TqnKBKeystrokes::staticClassInfo()}) {
    SCOPED_TRACE(cls->name);
    ASSERT_TRUE(cls->create);
    std::unique_ptr<TObject> obj(cls->create(nullptr));
    EXPECT_EQ(&obj->classInfo(), cls);
    EXPECT_TRUE(obj->InheritsFrom(TqnKBNonVisual::staticClassInfo()));
  }
  const ClassInfo& node = TqnKBKeyNode::staticClassInfo();
  // Exactly two published properties. With no default and stored always, both are written for
  // every node, which is why "Extended" appears as False in the stream images.
  ASSERT_EQ(node.props.size(), 2u);
  EXPECT_EQ(node.props[0].name, "VirtualKey");
  EXPECT_EQ(node.props[0].type->name, "Word");
  EXPECT_EQ(node.props[1].name, "Extended");
  EXPECT_TRUE(node.props[1].type->isBoolean());
  for (const PropInfo& p : node.props) {
    EXPECT_FALSE(p.defaultValue.has_value()) << p.name;
    EXPECT_EQ(p.stored, StoredRule::Always) << p.name;
  }
  EXPECT_TRUE(TqnKBKeystrokes::staticClassInfo().props.empty());
}

}  // namespace

#pragma once
// The "KeystrokeList" value: a chain of key nodes as a collection, each item
// holding a node's VirtualKey, Extended and its own "KeystrokeList".
#include "clavo/model/sending/KeyNode.h"

namespace clavo::model {

// Writes the collection value of the chain starting at first (nullptr: an
// empty collection). Deep trees are written without recursion.
void writeKeystrokeChain(TWriter& writer, const TqnKBKeyNode* first);

// Reads a collection value into the chain held by slot (a tree's head or a
// node's child), replacing what the slot held. A value that is not a
// collection is skipped and fails with "Invalid property value". Nothing is
// compiled.
void readKeystrokeChain(TReader& reader, TqnKBKeyNode*& slot);

}  // namespace clavo::model

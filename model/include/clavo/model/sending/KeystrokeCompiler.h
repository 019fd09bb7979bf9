#pragma once
// Compiling a keystroke tree into input records: a node's press, its
// children, its release, then its next sibling.
#include <cstdint>

#include "clavo/model/sending/KeyNode.h"
#include "clavo/platform/InputRecord.h"

namespace clavo::model {

// The press record of a node, or its release record when keyUp is set.
InputRecord keystrokeRecord(const TqnKBKeyNode& node, bool keyUp);

// The records of the whole chain starting at first, two per node. Works
// without recursion, so any depth compiles.
InputRecords compileKeystrokes(const TqnKBKeyNode* first);

// Whether a virtual key is sent with the extended-key flag: the navigation
// block, Print Screen, Insert, Delete, keypad Divide, Num Lock, right Control
// and right Alt.
bool isExtendedVirtualKey(uint8_t virtualKey);

}  // namespace clavo::model

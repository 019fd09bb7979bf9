#pragma once
// Rebuilding keystroke nodes from input records (imported keyboards store
// records, not trees).
#include "clavo/model/sending/KeyNode.h"
#include "clavo/platform/InputRecord.h"

namespace clavo::model {

// Reads records as a nesting of presses and releases: a press opens a node
// under the innermost open one, any release closes the innermost open node,
// a release with nothing open ends the run. New top-level nodes are appended
// to the chain held by head. With detectExtended, a virtual key of the
// extended set gets the extended flag on its press record and on the
// release record that closes it. Iterative: nesting depth costs no stack.
void parseInputRecords(InputRecords& records, bool detectExtended, TqnKBKeyNode*& head);

}  // namespace clavo::model

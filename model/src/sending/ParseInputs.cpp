/*
 * Builds keystroke nodes from a flat list of records, the reverse of compiling. Presses open nodes
 * and releases close them. New top-level nodes go after the existing top chain.
 */
#include "clavo/model/sending/ParseInputs.h"

#include <vector>

#include "clavo/model/sending/KeystrokeCompiler.h"

namespace clavo::model {

// Any release closes the innermost open node, whatever its key. With detectExtended the release
// record is rewritten in place to carry the press's extended flag. Down A, down B, up, up yields A
// with child B.
void parseInputRecords(InputRecords& records, bool detectExtended, TqnKBKeyNode*& head) {
  struct Open {
    TqnKBKeyNode* node;
    TqnKBKeyNode* lastChild;
  };
  std::vector<Open> open;  // innermost last

  TqnKBKeyNode* lastTop = head;
  while (lastTop && lastTop->Next()) lastTop = lastTop->Next();

  for (size_t i = 0; i < records.size(); ++i) {
    InputRecord& record = records[i];
    if (record.isKeyUp()) {
      if (open.empty()) return;  // a release with nothing open ends the run
      // The closing release carries the same extended flag as the press.
      if (detectExtended && open.back().node->Extended()) record.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      open.pop_back();
      continue;
    }
    auto* node = new TqnKBKeyNode;
    // A Unicode record keeps its character from wScan, any other its virtual key.
    node->SetVirtualKey(record.isUnicode() ? record.wScan : record.wVk);
    if (detectExtended && isExtendedVirtualKey(uint8_t(record.wVk & 0xFF)))
      record.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    node->SetExtended(record.isExtended());
    // A press with nothing open becomes a top-level node after the last one, or the head if the
    // tree is empty.
    if (open.empty()) {
      if (lastTop)
        lastTop->SetNext(node);
      else
        head = node;
      lastTop = node;
    } else {
      Open& parent = open.back();
      if (parent.lastChild)
        parent.lastChild->SetNext(node);
      else
        parent.node->SetChild(node);
      parent.lastChild = node;
    }
    open.push_back({node, nullptr});
  }
}

}  // namespace clavo::model

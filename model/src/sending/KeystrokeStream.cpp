#include "clavo/model/sending/KeystrokeStream.h"

#include <vector>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

// Items are written by hand rather than through the property table walk so
// that a deep tree costs no recursion; the names and order are the node's
// published properties, then its defined property. Item property names are
// never prefixed with a path.
void writeKeystrokeChain(TWriter& writer, const TqnKBKeyNode* first) {
  writer.WriteValue(ValueType::Collection);
  std::vector<const TqnKBKeyNode*> open;  // items whose children are being written
  const TqnKBKeyNode* node = first;
  for (;;) {
    while (node) {
      writer.WriteListBegin();
      writer.WriteStr("VirtualKey");
      writer.WriteInteger(node->VirtualKey());
      writer.WriteStr("Extended");
      writer.WriteBoolean(node->Extended());
      writer.WriteStr("KeystrokeList");
      writer.WriteValue(ValueType::Collection);
      open.push_back(node);
      node = node->Child();
    }
    writer.WriteListEnd();  // the collection of the innermost open chain
    if (open.empty()) break;
    const TqnKBKeyNode* done = open.back();
    open.pop_back();
    writer.WriteListEnd();  // the item of that node
    node = done->Next();
  }
}

// Recursion goes through the reader (each item's "KeystrokeList" is read by
// its node), bounded by the reader's nesting limit.
void readKeystrokeChain(TReader& reader, TqnKBKeyNode*& slot) {
  if (reader.NextValue() != ValueType::Collection) {
    reader.SkipValue();
    throw EReadError("Invalid property value");
  }
  reader.ReadValue();
  freeKeyNodeChain(slot);
  slot = nullptr;
  TqnKBKeyNode* last = nullptr;
  reader.ReadCollectionItems([&]() -> TObject& {
    auto* node = new TqnKBKeyNode;
    if (last)
      last->SetNext(node);
    else
      slot = node;
    last = node;
    return *node;
  });
}

}  // namespace clavo::model

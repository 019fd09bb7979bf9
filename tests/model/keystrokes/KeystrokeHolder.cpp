/*
 * Implements the test holder component and the tree notation helpers the keystroke tests share.
 * The holder streams its tree through a custom "KeystrokeList" property that TqnKBKeystrokes reads
 * and writes itself, and it compiles only in Loaded. writeHolder and readHolder push a holder
 * through TWriter and TReader on in-memory streams. describeTree and buildChain turn nodes into
 * notation and back, each with an explicit stack instead of recursion.
 */
#include "KeystrokeHolder.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Stream.h"

namespace clavo::model::testing {

const ClassInfo& TTestKeyHolder::staticClassInfo() {
  // The class name given here is the one written into the stream after its signature; the stream
  // tests expect "TTestKeyHolder" there.
  static const ClassInfo info =
      ClassBuilder<TTestKeyHolder>("TTestKeyHolder", &TComponent::staticClassInfo()).creatable().build();
  return info;
}

void TTestKeyHolder::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // Reading hands the property's bytes to ReadKeystrokeList; writing produces them with
  // WriteKeystrokeList.
  filer.DefineProperty(
      "KeystrokeList", [this](TReader& r) { Keystrokes.ReadKeystrokeList(r); },
      [this](TWriter& w) { Keystrokes.WriteKeystrokeList(w); }, true);
}

void TTestKeyHolder::Loaded() {
  // Taken before Compile, so tests can check that reading alone left no records; the stream test
  // expects 0.
  inputsWhenLoadingEnded = Keystrokes.InputCount();
  Keystrokes.Compile();
  TComponent::Loaded();
}

std::string writeHolder(TTestKeyHolder& holder) {
  MemoryStream out;
  {
    TWriter w(out);
    w.WriteDescendent(&holder);
  }
  return out.bytes();
}

void readHolder(TTestKeyHolder& holder, const std::string& bytes) {
  MemoryViewStream in(bytes);
  TReader r(in);
  r.ReadRootComponent(&holder);
}

// Pre-order walk. For a node with children it pushes the next sibling, then a closing marker, then
// the first child, so the children come out first, then '}', then the sibling. "10{41} 42" comes
// out as 10, {, 41, }, 42.
std::string describeTree(const TqnKBKeyNode* first) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  struct Frame {
    const TqnKBKeyNode* node;
    bool closing;
  };
  std::vector<Frame> pending{{first, false}};
  while (!pending.empty()) {
    Frame f = pending.back();
    pending.pop_back();
    if (f.closing) {
      out += '}';
      continue;
    }
    // A null frame is the end of a sibling chain.
    if (!f.node) continue;
    // Separates siblings with one space, but none at the start or right after an opening brace.
    if (!out.empty() && out.back() != '{') out += ' ';
    uint16_t vk = f.node->VirtualKey();
    std::string hex;
    do {
      // Uppercase hex digits, built from the lowest nibble up: 0x263A gives "263A".
      hex.insert(hex.begin(), digits[vk & 15]);
      vk >>= 4;
    } while (vk);
    // At least two digits, so 5 prints as "05" and 0 as "00".
    if (hex.size() < 2) hex.insert(hex.begin(), '0');
    out += hex;
    if (f.node->Extended()) out += '+';
    pending.push_back({f.node->Next(), false});
    if (f.node->Child()) {
      out += '{';
      pending.push_back({nullptr, true});
      pending.push_back({f.node->Child(), false});
    }
  }
  return out;
}

// Builds the chain with a stack of levels; each level holds the node whose children it collects
// (null at top level) and the last node added there. The caller owns the returned first node and
// everything linked from it.
TqnKBKeyNode* buildChain(const std::string& notation) {
  TqnKBKeyNode* first = nullptr;
  struct Level {
    TqnKBKeyNode* parent;
    TqnKBKeyNode* last;
  };
  std::vector<Level> levels{{nullptr, nullptr}};
  size_t i = 0;
  while (i < notation.size()) {
    char c = notation[i];
    if (c == ' ') {
      ++i;
    } else if (c == '{') {
      // A brace opens a level under the latest node of the current level, so "10{41}" makes 41 the
      // child of 10.
      levels.push_back({levels.back().last, nullptr});
      ++i;
    } else if (c == '}') {
      levels.pop_back();
      ++i;
    } else {
      size_t end = i;
      while (end < notation.size() && std::isxdigit(static_cast<unsigned char>(notation[end]))) ++end;
      // Any character that is not a space, a brace or a hex digit throws invalid_argument with the
      // whole notation in the message.
      if (end == i) throw std::invalid_argument("bad tree notation: " + notation);
      auto* node = new TqnKBKeyNode;
      node->SetVirtualKey(uint16_t(std::stoul(notation.substr(i, end - i), nullptr, 16)));
      i = end;
      // "+" directly after the digits marks that node extended.
      if (i < notation.size() && notation[i] == '+') {
        node->SetExtended(true);
        ++i;
      }
      Level& level = levels.back();
      // A node joins as the next sibling of the level's last node; a level's first node becomes
      // its parent's child, or the returned head at the top.
      if (level.last)
        level.last->SetNext(node);
      else if (level.parent)
        level.parent->SetChild(node);
      else
        first = node;
      level.last = node;
    }
  }
  return first;
}

}  // namespace clavo::model::testing

/*
 * Checks the bytes the holder's "KeystrokeList" property writes and how reading them builds the
 * tree. Streams are assembled by hand from small helpers: a "TPF0" signature, length-prefixed
 * names, and tagged values such as 8-bit integers, booleans and collections of items. Reading is
 * tested for round trips, lenient item layouts and the exact reader message of each kind of
 * malformed list, including nesting deeper than the reader allows.
 */
#include <gtest/gtest.h>

#include <string>

#include "KeystrokeHolder.h"
#include "clavo/model/sending/KeystrokeCompiler.h"
#include "clavo/model/sending/KeystrokeStream.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

// One length byte, then the text, so only names shorter than 256 bytes can be spelled this way.
std::string str(const std::string& s) { return std::string(1, char(s.size())) + s; }

// A holder root named K with the given property bytes.
std::string holderStream(const std::string& props) {
  // The two trailing zero bytes end the root's properties and its list of child components.
  return "TPF0" + str("TTestKeyHolder") + str("K") + props + std::string("\0\0", 2);
}

// One item of a "KeystrokeList" collection.
std::string item(const std::string& vkValue, bool extended, const std::string& children) {
  // The item's children are a nested collection; the first zero byte ends that collection and the
  // second ends the item.
  return "\x01" + str("VirtualKey") + vkValue + str("Extended") + (extended ? "\x09" : "\x08") +
         str("KeystrokeList") + "\x0E" + children + std::string(1, '\0') + std::string(1, '\0');
}
std::string collection(const std::string& items) { return "\x0E" + items + std::string(1, '\0'); }
// A negative v is stored as its two's-complement byte, so int8(-1) gives 0xFF, which the reader
// takes as -1.
std::string int8(int v) { return std::string{'\x02', char(v)}; }

// Returns "(no error)" when reading succeeds, so a wrongly accepted stream shows up in the
// comparison output.
std::string errorOf(const std::string& bytes) {
  TTestKeyHolder holder(nullptr);
  try {
    readHolder(holder, bytes);
  } catch (const Exception& e) {
    return e.message();
  }
  return "(no error)";
}

TEST(KeystrokeStream, OneNodeCollectionHasAFixedByteImage) {
  TTestKeyHolder holder(nullptr);
  holder.SetName("K");
  auto* a = new TqnKBKeyNode;
  a->SetVirtualKey('A');
  holder.Keystrokes.AddNode(nullptr, a, false);

  // "\x08" and "Extended" are split because 'E' is a hex digit: written together, the escape would
  // swallow it and become "\x08E".
  static const char kImage[] =
      "TPF0\x0ETTestKeyHolder\x01K"
      "\x0DKeystrokeList"
      "\x0E"                       // the collection
      "\x01"                       // the item
      "\x0AVirtualKey\x02\x41"     // 8-bit integer 65
      "\x08" "Extended\x08"        // False
      "\x0DKeystrokeList\x0E\x00"  // no children: an empty collection
      "\x00"                       // end of the item
      "\x00"                       // end of the collection
      "\x00\x00";                  // end of the properties; no child components
  // sizeof counts the literal's terminating NUL, so 1 is taken off. Passing the length keeps the
  // embedded zero bytes.
  const std::string expected(kImage, sizeof kImage - 1);
  EXPECT_EQ(writeHolder(holder), expected);
}

TEST(KeystrokeStream, EmptyTreeIsStillWrittenAsAnEmptyCollection) {
  TTestKeyHolder holder(nullptr);
  holder.SetName("K");
  // With no nodes, the property is still written, as an empty collection.
  EXPECT_EQ(writeHolder(holder), holderStream(str("KeystrokeList") + collection("")));
}

// 0x7F fits the 8-bit code. 0xFF is written with the 16-bit code and 0xFFFF with the 32-bit one,
// each one size above the bytes the value needs, all little-endian.
TEST(KeystrokeStream, VirtualKeysUseTheSmallestIntegerCode) {
  struct Case {
    uint16_t vk;
    std::string bytes;
  } cases[] = {{0x7F, int8(0x7F)}, {0xFF, std::string("\x03\xFF\x00", 3)},
               {0x263A, std::string("\x03\x3A\x26", 3)}, {0xFFFF, std::string("\x04\xFF\xFF\x00\x00", 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    TTestKeyHolder holder(nullptr);
    holder.SetName("K");
    auto* n = new TqnKBKeyNode;
    n->SetVirtualKey(c.vk);
    holder.Keystrokes.AddNode(nullptr, n, false);
    EXPECT_EQ(writeHolder(holder), holderStream(str("KeystrokeList") + collection(item(c.bytes, false, ""))));
  }
}

// Reading must not compile: inputsWhenLoadingEnded stays 0 until Loaded compiles. Afterwards the
// records equal the source's, and writing again gives the same bytes.
TEST(KeystrokeStream, NestedTreeRoundTripsAndCompilesOnlyWhenLoadingEnds) {
  TTestKeyHolder holder(nullptr);
  holder.SetName("K");
  holder.Keystrokes.AddNode(nullptr, buildChain("10{41 11{42+ 263A}} 27+ FFFF"), false);
  const std::string bytes = writeHolder(holder);

  TTestKeyHolder read(nullptr);
  readHolder(read, bytes);
  EXPECT_EQ(read.Name(), "K");
  EXPECT_EQ(describeTree(read.Keystrokes.Head()), "10{41 11{42+ 263A}} 27+ FFFF");
  EXPECT_EQ(read.inputsWhenLoadingEnded, 0);
  EXPECT_EQ(read.Keystrokes.Inputs(), holder.Keystrokes.Inputs());
  EXPECT_EQ(writeHolder(read), bytes);
}

TEST(KeystrokeStream, ReadingReplacesTheTree) {
  TTestKeyHolder holder(nullptr);
  holder.Keystrokes.AddNode(nullptr, buildChain("43{44}"), false);
  // The holder already holds "43{44}"; reading a one-item list leaves only "41".
  readHolder(holder, holderStream(str("KeystrokeList") + collection(item(int8('A'), false, ""))));
  EXPECT_EQ(describeTree(holder.Keystrokes.Head()), "41");
}

TEST(KeystrokeStream, ItemsAreReadLeniently) {
  struct Case {
    const char* name;
    std::string list;
    const char* tree;
  } cases[] = {
      {"ItemIndexBeforeTheListMarker",
       collection(int8(0) + item(int8('A'), false, "") + std::string("\x03\x01\x00", 3) +
                  item(int8('B'), false, "")),
       "41 42"},
      {"PropertiesInAnyOrderAndMissingOnes",
       collection("\x01" + str("Extended") + "\x09" + str("VirtualKey") + int8(0x27) + std::string(1, '\0') +
                  "\x01" + std::string(1, '\0')),
       "27+ 00"},
      {"NameCaseIsIgnored", collection("\x01" + str("virtualkey") + int8('C') + std::string(1, '\0')), "43"},
      {"EmptyCollection", collection(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestKeyHolder holder(nullptr);
    readHolder(holder, holderStream(str("KeystrokeList") + c.list));
    EXPECT_EQ(describeTree(holder.Keystrokes.Head()), c.tree);
  }
}

TEST(KeystrokeStream, MalformedListsFailWithTheReadersMessages) {
  // List-level failures carry only the prefix; failures inside an item also name the node class
  // and the property.
  const std::string prefix = "Error reading K.KeystrokeList: ";
  const std::string inNode = prefix + "Error reading TqnKBKeyNode.";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"NotACollection", holderStream(str("KeystrokeList") + int8(5)), prefix + "Invalid property value"},
      {"ItemWithoutListMarker", holderStream(str("KeystrokeList") + "\x0E" + int8(0) + int8(1)),
       prefix + "Invalid property value"},
      {"UnknownProperty",
       holderStream(str("KeystrokeList") + collection("\x01" + str("Foo") + int8(1) + std::string(1, '\0'))),
       inNode + "Foo: Property Foo does not exist"},
      {"VirtualKeyAbove16Bits",
       holderStream(str("KeystrokeList") +
                    collection(item(std::string("\x04\x70\x11\x01\x00", 5), false, ""))),
       inNode + "VirtualKey: Invalid property value"},
      {"NegativeVirtualKey", holderStream(str("KeystrokeList") + collection(item(int8(-1), false, ""))),
       inNode + "VirtualKey: Invalid property value"},
      {"ChildListNotACollection",
       holderStream(str("KeystrokeList") +
                    collection("\x01" + str("KeystrokeList") + str("x").insert(0, 1, '\x06') + std::string(1, '\0'))),
       inNode + "KeystrokeList: Invalid property value"},
      {"EndsInsideTheList", holderStream(str("KeystrokeList") + "\x0E\x01" + str("VirtualKey")).substr(0, 40),
       prefix + "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.bytes), c.message);
  }
}

// Each of the 400 levels opens a collection with an item whose "KeystrokeList" holds the next one;
// 400 * 2 + 1 zero bytes would close them all. The reader must give up with its format error
// instead of descending that far.
TEST(KeystrokeStream, NestingDeeperThanTheLimitFailsCleanly) {
  std::string list;
  for (int i = 0; i < 400; ++i) list += "\x0E\x01" + str("KeystrokeList");
  list += "\x0E";
  list += std::string(400 * 2 + 1, '\0');
  std::string message = errorOf(holderStream(str("KeystrokeList") + list));
  EXPECT_NE(message.find("Invalid stream format"), std::string::npos) << message;
}

}  // namespace

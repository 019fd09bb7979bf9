// The defaults component: its nine prototypes, their block, copies to and
// from controls; the class registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clavo/platform/CodePage.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {
namespace {



// Expected prototype names and classes, in the order the tests expect them to be written to text
// and owned after a read; the list is sorted by prototype name.
const std::vector<std::pair<std::string, std::string>> kPrototypes = {
    {"DefaultImage", "TqnKBImage"},
    {"DefaultIndicator", "TqnKBIndicator"},
    {"DefaultKey", "TqnKBKey"},
    {"DefaultKeyboard", "TqnKBKeyboard"},
    {"DefaultLabel", "TqnKBLabel"},
    {"DefaultPage", "TqnKBPage"},
    {"DefaultPageControl", "TqnKBPageControl"},
    {"DefaultPanel", "TqnKBPanel"},
    {"DefaultRegion", "TqnKBRegion"},
};

// Collects (Name, ClassName) for each owned component in ownership order, so it can be compared
// directly with kPrototypes.
std::vector<std::pair<std::string, std::string>> owned(const TComponent& c) {
  std::vector<std::pair<std::string, std::string>> out;
  for (TComponent* child : c.components()) out.emplace_back(child->Name(), child->ClassName());
  return out;
}

// The true flag selects the binary form, which LoadFromStream(…, true) and ReadBlock take back;
// the text test passes false instead.
std::string binaryBlock(TqnKBDefaults& d) {
  MemoryStream s;
  d.SaveToStream(s, true);
  return s.bytes();
}

class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration is needed before prototypes are made by class name; the last test shows
    // DefaultKey fails without its class registered.
    RegisterKeyboardClasses();
    defaults_.SetName("KeyboardDefaults");
  }
  TqnKBDefaults defaults_{nullptr};
};

// Writing a set with no prototypes added still emits all nine, so SaveToStream creates any missing
// ones.
TEST_F(DefaultsTest, EmptySetWritesNinePrototypesInOrderAndReadsThemBack) {
  MemoryStream text;
  defaults_.SaveToStream(text, false);
  std::vector<std::string> headers;
  std::string line;
  // Splits the text on '\n' only, so each collected line still ends with the '\r' of the "\r\n"
  // ending.
  for (char c : text.bytes()) {
    if (c != '\n') {
      line += c;
      continue;
    }
    // Only lines with exactly two leading spaces match, which are the direct children; nested
    // objects are indented further. Example: "  object DefaultImage: TqnKBImage\r" loses its
    // 9-character prefix and its final '\r', leaving "DefaultImage: TqnKBImage".
    if (line.rfind("  object ", 0) == 0) headers.push_back(line.substr(9, line.size() - 10));
    line.clear();
  }
  std::vector<std::string> expected;
  for (const auto& [name, cls] : kPrototypes) expected.push_back(name + ": " + cls);
  EXPECT_EQ(headers, expected);
  // rfind(x, 0) == 0 is a starts-with test: the text must open with the set's own header.
  EXPECT_EQ(text.bytes().rfind("object KeyboardDefaults: TqnKBDefaults\r\n", 0), 0u);

  TqnKBDefaults other(nullptr);
  // The stream must be rewound after writing or the read would start at its end.
  text.setPosition(0);
  other.LoadFromStream(text, false);
  EXPECT_EQ(other.Name(), "KeyboardDefaults");
  EXPECT_EQ(owned(other), kPrototypes);
  EXPECT_EQ(other.DefaultLabel()->Parent(), nullptr);
  // Equal binary blocks show the text round trip kept every prototype property.
  EXPECT_EQ(binaryBlock(other), binaryBlock(defaults_));
}

TEST_F(DefaultsTest, OnlyTheFirstPrototypeOfAClassIsWritten) {
  auto* first = new TqnKBImage(&defaults_);
  first->SetName("Img1");
  auto* second = new TqnKBImage(&defaults_);
  second->SetName("Img2");
  // With two images owned, DefaultImage returns the first one added.
  EXPECT_EQ(defaults_.DefaultImage(), first);
  TqnKBDefaults other(nullptr);
  other.ReplaceContent(*TqnKBDefaults::ReadBlock(binaryBlock(defaults_)));
  EXPECT_NE(other.FindComponent("Img1"), nullptr);
  EXPECT_EQ(other.FindComponent("Img2"), nullptr);
  // Nine means Img1 plus the eight other prototypes; Img2 was not written, so it is not duplicated
  // on reading.
  EXPECT_EQ(other.ComponentCount(), 9);
}

TEST_F(DefaultsTest, CaptionsOfPrototypesTakePartInNamesAndLookups) {
  auto* key = dynamic_cast<TqnKBKey*>(defaults_.DefaultKey());
  ASSERT_NE(key, nullptr);
  auto* caption = new TqnKBLabel(key);
  caption->SetName("Label1");
  key->Caption()->Add(caption);
  // FindComponentDeep reaches captions held by a prototype and matches names regardless of case
  // ("LABEL1" finds "Label1").
  EXPECT_EQ(defaults_.FindComponentDeep("LABEL1"), caption);
  // With no base name the class gives "Label"; Label1 is taken by the caption, so the next free
  // name is Label2, while an unused base name "Shift" is returned as given.
  EXPECT_EQ(defaults_.MakeUniqueName(TqnKBLabel::staticClassInfo(), nullptr, ""), "Label2");
  EXPECT_EQ(defaults_.MakeUniqueName(TqnKBLabel::staticClassInfo(), nullptr, "Shift"), "Shift");
  EXPECT_EQ(defaults_.FindComponentDeep("nothing"), nullptr);

  // Captions travel with their key prototype.
  TqnKBDefaults other(nullptr);
  other.ReplaceContent(*TqnKBDefaults::ReadBlock(binaryBlock(defaults_)));
  auto* back = dynamic_cast<TqnKBKey*>(other.DefaultKey());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Caption()->Count(), 1);
  EXPECT_EQ(back->Caption()->Items(0)->Owner(), back);
}

TEST_F(DefaultsTest, ApplyAndStoreCopyBetweenControlAndPrototype) {
  TqnKBLabel* proto = defaults_.DefaultLabel();
  proto->SetText("Proto"_ansi);
  proto->SetTransparent(false);
  proto->SetColor(colors::clRed);
  proto->Font()->SetHeight(-20);
  proto->SetAutoSize(false);
  proto->SetBounds(3, 4, 50, 60);
  TqnKBKeyboard kb(nullptr);
  auto* label = new TqnKBLabel(&kb);
  defaults_.ApplyDefaults(*label);
  EXPECT_EQ(label->GetText(), "Proto"_ansi);
  EXPECT_FALSE(label->Transparent());
  EXPECT_FALSE(label->AutoSize());
  EXPECT_EQ(label->GetColor(), colors::clRed);
  EXPECT_EQ(label->Font()->Height(), -20);
  // SetBounds takes left, top, width, height: right = 3 + 50 = 53 and bottom = 4 + 60 = 64.
  EXPECT_EQ(label->BoundsRect(), (Rect{3, 4, 53, 64}));

  auto* panel = new TqnKBPanel(&kb);
  panel->SetsWidth(77);
  // StoreDefaults copies in the other direction, from a control into the prototype of its class.
  defaults_.StoreDefaults(*panel);
  EXPECT_EQ(defaults_.DefaultPanel()->sWidth(), 77);
  defaults_.ApplyDefaults(*defaults_.DefaultPanel());  // itself: nothing
  EXPECT_EQ(defaults_.DefaultPanel()->sWidth(), 77);
}

TEST_F(DefaultsTest, DamagedBlockLeavesThePrototypesAsTheyWere) {
  const std::string good = binaryBlock(defaults_);
  defaults_.DefaultLabel()->SetText("Kept"_ansi);
  // Two damaged inputs: the first half of a good block, and a bare 19-byte header. The
  // length-taking string constructor keeps the embedded NUL that a plain literal would cut off.
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("TPF0\x0dTqnKBDefaults\x00", 19)}) {
    MemoryStream s(bad);
    // After each failed load, the text set before the attempt and the nine prototypes must be
    // unchanged.
    EXPECT_THROW(defaults_.LoadFromStream(s, true), Exception);
    EXPECT_EQ(defaults_.DefaultLabel()->GetText(), "Kept"_ansi);
    EXPECT_EQ(owned(defaults_), kPrototypes);
  }
}

TEST_F(DefaultsTest, ClassesAreRegisteredInOrderAndCreatedByName) {
  const std::vector<std::string> order = {
      "TqnKBNonVisual", "TqnKBKeystrokes", "TqnKBKeyNode", "TqnKBSound", "TqnKBBevel", "TqnKBIndState", "TqnKBSurface",
      "TqnKBPage", "TqnKBCaption", "TqnKBSizeableSurface", "TqnKBKeyboard", "TqnKBMoveableSurface", "TqnKBPanel",
      "TqnKBPageControl", "TqnKBKey", "TqnKBRegion", "TqnKBStaticControl", "TqnKBIndicator", "TqnKBLabel", "TqnKBImage"};
  std::vector<std::string> registered;
  // Filters to the listed names so that other registered classes do not affect the order check.
  for (const ClassInfo* c : RegisteredClasses())
    if (std::find(order.begin(), order.end(), c->name) != order.end()) registered.push_back(c->name);
  EXPECT_EQ(registered, order);
  // The base control class and the defaults class themselves are not registered, so GetClass
  // returns null for them.
  EXPECT_EQ(GetClass("TqnKBControl"), nullptr);
  EXPECT_EQ(GetClass("TqnKBDefaults"), nullptr);

  for (const std::string& name : order) {
    // FindClass is given the lowercased name, so lookup by name ignores case, and create(nullptr)
    // must yield an object reporting the exact class name.
    std::unique_ptr<TObject> obj(FindClass(clavo::lowerCase(name)).create(nullptr));
    EXPECT_EQ(obj->ClassName(), name);
  }
  // A child whose class is not registered cannot be read.
  const std::string stream = std::string("TPF0\x0dTqnKBDefaults\x00\x00", 20) +
                             "\x0cTqnKBControl\x02"
                             "C1" +
                             std::string(3, '\0');
  TqnKBDefaults other(nullptr);
  try {
    other.ReplaceContent(*TqnKBDefaults::ReadBlock(stream));
    // Reached only if ReplaceContent did not throw.
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.message(), "Class TqnKBControl not found");
  }
}

TEST_F(DefaultsTest, KeyPrototypeNeedsTheKeyClassRegistered) {
  // The class registry outlives this test, so the key class is registered again at the end for the
  // tests that follow.
  UnRegisterClass(TqnKBKey::staticClassInfo());
  TqnKBDefaults bare(nullptr);
  try {
    bare.DefaultKey();
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.message(), "Class TqnKBKey not found");
  }
  // The failed creation leaves no component behind.
  EXPECT_EQ(bare.ComponentCount(), 0);
  RegisterClass(TqnKBKey::staticClassInfo());
}

}  // namespace
}  // namespace clavo::model

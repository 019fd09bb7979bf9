// Captions copied into a key or an indicator (a caption list set from
// another one, a key assigned from another) take names, so the keyboard
// that holds them writes as text, reads back to the same text, and keeps
// every caption list through a binary save and reload.
#include <gtest/gtest.h>

#include <functional>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"

namespace clavo::model::testing {
namespace {

class CopiedCaptions : public ::testing::Test {
 public:  // the table's builders use them
  void SetUp() override {
    RegisterKeyboardClasses();
    keyboard.SetName("Kb");
    auto* caps = new TqnKBIndState();
    caps->SetIndNo(-1);
    caps->SetName("Caps"_ansi);
    keyboard.IndStates()->Add(caps);
  }

  TqnKBKey* addKey(const std::string& name) {
    auto* key = new TqnKBKey(&keyboard);
    key->SetName(name);
    key->SetParent(&keyboard);
    return key;
  }
  static TqnKBLabel* addLabel(TComponent* owner, const std::string& name, const std::string& text) {
    auto* label = new TqnKBLabel(owner);
    label->SetName(name);
    label->SetText(AnsiString(text));
    return label;
  }
  // A key like the shipped Caps key: its caption is a lamp that shows
  // "on" or "off" and follows the Caps state.
  TqnKBKey* addCapsKey(const std::string& name) {
    TqnKBKey* key = addKey(name);
    auto* lamp = new TqnKBIndicator(key);
    lamp->SetName(name + "Lamp");
    lamp->SetMonitorIndicator("Caps"_ansi);
    lamp->OffCaption()->Add(addLabel(lamp, name + "Off", "off"));
    lamp->OnCaption()->Add(addLabel(lamp, name + "On", "on"));
    key->Caption()->Add(lamp);
    return key;
  }

  // What each key's and indicator's caption lists hold, by owner and
  // captions' text, for comparing keyboards.
  static std::string captionLists(const TComponent& owner) {
    std::string out;
    for (const TComponent* c : owner.components()) {
      auto listed = [&out](const char* what, const TqnKBCaptionList& list) {
        out += what + std::to_string(list.Count()) + "[";
        for (const TqnKBStaticControl* caption : list.items()) {
          out += caption->classInfo().name;
          if (auto* label = dynamic_cast<const TqnKBLabel*>(caption)) out += ":" + label->GetText().bytes();
          out += " ";
        }
        out += "] ";
      };
      if (auto* key = dynamic_cast<const TqnKBKey*>(c)) listed("caption", *key->Caption());
      if (auto* lamp = dynamic_cast<const TqnKBIndicator*>(c)) {
        listed("off", *lamp->OffCaption());
        listed("on", *lamp->OnCaption());
      }
      out += captionLists(*c);
    }
    return out;
  }

  TqnKBKeyboard keyboard{nullptr};
};

TEST_F(CopiedCaptions, WriteAsTextReadBackAndKeepTheirListsThroughABinaryReload) {
  struct Case {
    const char* what;
    std::function<void(CopiedCaptions&)> build;
  };
  const Case cases[] = {
      {"a key's caption set from another key's caption list",
       [](CopiedCaptions& t) {
         TqnKBKey* source = t.addKey("Source");
         source->Caption()->Add(addLabel(source, "Big", "A"));
         source->Caption()->Add(addLabel(source, "Small", "a"));
         t.addKey("Copy")->SetCaption(source->Caption());
       }},
      {"a key's caption set from the caption list of a key with a lamp",
       [](CopiedCaptions& t) { t.addKey("Copy")->SetCaption(t.addCapsKey("Caps")->Caption()); }},
      {"a key assigned from a key whose caption is a lamp",
       [](CopiedCaptions& t) { t.addKey("Copy")->Assign(*t.addCapsKey("Caps")); }},
      {"a key assigned from a key whose lamp shows a lamp",
       [](CopiedCaptions& t) {
         TqnKBKey* source = t.addCapsKey("Caps");
         auto* outer = dynamic_cast<TqnKBIndicator*>(source->Caption()->Items(0));
         auto* inner = new TqnKBIndicator(outer);
         inner->SetName("Inner");
         inner->OnCaption()->Add(addLabel(inner, "InnerOn", "in"));
         outer->OnCaption()->Add(inner);
         t.addKey("Copy")->Assign(*source);
       }},
      {"an indicator's on captions set from another indicator's",
       [](CopiedCaptions& t) {
         auto* lamp = dynamic_cast<TqnKBIndicator*>(t.addCapsKey("Caps")->Caption()->Items(0));
         auto* copy = new TqnKBIndicator(&t.keyboard);
         copy->SetName("Copy");
         copy->SetParent(&t.keyboard);
         copy->SetOnCaption(lamp->OffCaption());
         copy->SetOffCaption(lamp->OnCaption());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard.DestroyComponents();
    c.build(*this);
    const std::string lists = captionLists(keyboard);

    std::string text;
    EXPECT_NO_THROW(text = keyboard.SaveToTextString());
    if (!text.empty()) {
      TqnKBKeyboard fromText(nullptr);
      fromText.LoadFromTextString(text);
      EXPECT_EQ(captionLists(fromText), lists);
      EXPECT_EQ(fromText.SaveToTextString(), text);
    }

    TqnKBKeyboard fromBinary(nullptr);
    fromBinary.LoadFromBinaryString(keyboard.SaveToBinaryString());
    EXPECT_EQ(captionLists(fromBinary), lists);
  }
}

TEST_F(CopiedCaptions, CopiesNamedInTheSourceKeepTheirNames) {
  // The copy of a lamp on the keyboard names its captions anew; a named
  // copy is never renamed again by the key that takes it.
  TqnKBKey* source = addCapsKey("Caps");
  TqnKBKey* copy = addKey("Copy");
  copy->Assign(*source);
  auto* lamp = dynamic_cast<TqnKBIndicator*>(copy->Caption()->Items(0));
  ASSERT_NE(lamp, nullptr);
  const std::string off = lamp->OffCaption()->Items(0)->Name(), on = lamp->OnCaption()->Items(0)->Name();
  EXPECT_FALSE(off.empty() || on.empty() || lamp->Name().empty());
  EXPECT_NE(off, on);
  EXPECT_EQ(keyboard.FindComponentDeep(off), lamp->OffCaption()->Items(0));
  EXPECT_EQ(lamp->GetMonitorIndicator(), "Caps"_ansi);

  copy->SetCaption(source->Caption());
  EXPECT_EQ(lamp->OffCaption()->Items(0)->Name(), off);
  EXPECT_EQ(lamp->OnCaption()->Items(0)->Name(), on);
}

}  // namespace
}  // namespace clavo::model::testing

// Key events bound to script procedures travel through keyboard streams like
// every other event, and a click calls the procedure with the key.
#include <gtest/gtest.h>

#include "EventBindingFixtures.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Key.h"

namespace clavo::scripting::testing {
namespace {

// Adds one key, "Key1", on page "Page1" of the fixture's keyboard, with its class registered first
// so the class registry knows it.
class KeyBindings : public EventBindingTest {
 protected:
  void SetUp() override {
    EventBindingTest::SetUp();
    model::RegisterClass(model::TqnKBKey::staticClassInfo());
    key = new model::TqnKBKey(&keyboard);
    key->SetName("Key1");
    key->SetParent(page(keyboard, "Page1"));
  }
  model::TqnKBKey* key = nullptr;
};

TEST_F(KeyBindings, KeyPressedBindingRoundTripsAndAClickCallsItWithTheKey) {
  // Binding the event makes the keyboard stream carry it under the event's name, as "OnKeyPressed
  // = Key1KeyPressed" in the text form.
  ASSERT_TRUE(runtime.fakers->FakeEvent(key, "OnKeyPressed", "Key1KeyPressed"));
  const std::string bytes = writeKeyboard(keyboard);
  const std::string text = toText(bytes);
  EXPECT_NE(text.find("OnKeyPressed = Key1KeyPressed"), std::string::npos) << text;

  HostWindow other;
  // The copy gets a host before it is read; the next test shows the same read failing when no host
  // has been set.
  model::TqnKBKeyboard copy(nullptr);
  copy.SetHost(&other.host);
  readKeyboard(copy, toBinary(text));
  // Text to binary and back must give the very same text, so nothing in the binding is lost or
  // changed by the round trip.
  EXPECT_EQ(toText(writeKeyboard(copy)), text);

  defineProc("Key1KeyPressed");
  other.script->SetCode(u"' reloaded");
  auto* copiedKey = dynamic_cast<model::TqnKBKey*>(copy.FindComponent("Key1"));
  ASSERT_NE(copiedKey, nullptr);
  model::ControlInput input(copy);
  Point origin = copiedKey->OriginInRoot();
  // Two pixels right of and below the key's origin in root coordinates lies on the key, so a press
  // and release there make one click on it.
  Point inside{origin.X + 2, origin.Y + 2};
  input.mouseDown(model::TMouseButton::mbLeft, 0, inside);
  input.mouseUp(model::TMouseButton::mbLeft, 0, inside);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].proc, "Key1KeyPressed");
  ASSERT_EQ(calls[0].args.size(), 1u);
  // The single argument stands for the copied key, so the call reaches the object read from the
  // stream and not the original key.
  EXPECT_EQ(objectOf(calls[0].args[0]), copiedKey);
}

TEST_F(KeyBindings, WithoutAHostTheBindingCannotBeRead) {
  ASSERT_TRUE(runtime.fakers->FakeEvent(key, "OnKeyPressed", "Key1KeyPressed"));
  const std::string bytes = writeKeyboard(keyboard);
  model::TqnKBKeyboard copy(nullptr);
  // Without a host the read fails, and the message names the component and the property it failed
  // on.
  EXPECT_EQ(failureOf([&] { readKeyboard(copy, bytes); }), "Error reading Key1.OnKeyPressed: Invalid property value");
}

}  // namespace
}  // namespace clavo::scripting::testing

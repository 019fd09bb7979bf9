// Bound events in keyboard streams: read under a host that keeps bindings
// they bind and are written back as identifiers, in binary and text form;
// without such a host they cannot be read and are not written.
#include <gtest/gtest.h>

#include "EventBindingFixtures.h"
#include "ScriptFixtures.h"
#include "clavo/model/core/ClassRegistry.h"

namespace clavo::scripting::testing {
namespace {

using model::TqnKBIndicator;
using model::TqnKBPage;

// Gives six bindings across a page, the keyboard, the global page control, an indicator and an
// indicator state. The round-trip checks and the count checks below expect exactly this set.
class BoundStreams : public EventBindingTest {
 protected:
  // Binds one event of every kind of bindable object the keyboard has.
  void bindAll() {
    TEventFakerList& list = *runtime.fakers;
    ASSERT_TRUE(list.FakeEvent(page(keyboard, "Page1"), "OnActivate", "Page1Activate"));
    ASSERT_TRUE(list.FakeEvent(page(keyboard, "Page1"), "OnButtonDown", "Page1Down"));
    ASSERT_TRUE(list.FakeEvent(&keyboard, "OnLoad", "KeyboardLoad"));
    ASSERT_TRUE(list.FakeEvent(keyboard.GlobalPageControl(), "OnPageChanging", "Changing"));
    ASSERT_TRUE(list.FakeEvent(keyboard.FindComponent("Indicator1"), "OnStateChanged", "LampChanged"));
    // The indicator state is looked up by name in IndStates rather than through FindComponent.
    ASSERT_TRUE(list.FakeEvent(keyboard.FindIndStateByName("Mode"_ansi), "OnStateChanging", "ModeChanging"));
  }
};

TEST_F(BoundStreams, BindingsRoundTripThroughBinaryAndTextUnderAHost) {
  bindAll();
  const std::string bytes = writeKeyboard(keyboard);
  using namespace std::string_literals;
  // Each expected run holds an event name followed by its procedure name, as they sit in the
  // binary stream. The failure message drops the first byte so that it prints readably.
  for (const std::string& expected :
       {"\x0aOnActivate\x07\x0dPage1Activate"s, "\x0cOnButtonDown\x07\x09Page1Down"s, "\x06OnLoad\x07\x0cKeyboardLoad"s,
        "\x0eOnPageChanging\x07\x08" "Changing"s, "\x0eOnStateChanged\x07\x0bLampChanged"s,
        "\x0fOnStateChanging\x07\x0cModeChanging"s})
    EXPECT_NE(bytes.find(expected), std::string::npos) << expected.substr(1);
  // The text form must show each binding as an assignment of the procedure name to the event.
  const std::string text = toText(bytes);
  EXPECT_NE(text.find("OnActivate = Page1Activate"), std::string::npos) << text;

  // Read back, from the text form, into a keyboard of another host window.
  HostWindow other;
  model::TqnKBKeyboard copy(nullptr);
  copy.SetHost(&other.host);
  readKeyboard(copy, toBinary(text));
  TEventFakerList& list = *other.fakers;
  EXPECT_EQ(list.Fakers().size(), 6u);
  EXPECT_EQ(list.GetScriptProc(page(copy, "Page1"), "OnActivate"), "Page1Activate");
  EXPECT_EQ(list.GetScriptProc(copy.FindIndStateByName("Mode"_ansi), "OnStateChanging"), "ModeChanging");
  EXPECT_EQ(list.GetScriptProc(copy.FindComponent("Indicator1"), "OnStateChanged"), "LampChanged");
  EXPECT_EQ(list.CurrentComponent(), nullptr);  // restored after reading
  // Writing the copy must reproduce the original bytes exactly, and therefore the same text as
  // well.
  EXPECT_EQ(writeKeyboard(copy), bytes);
  EXPECT_EQ(toText(writeKeyboard(copy)), text);

  // The bound events call the procedures of the other window's script.
  for (const char* proc : {"Page1Activate", "Page1Down", "Changing"}) defineProc(proc);
  other.script->SetCode(u"' reloaded");
  ASSERT_EQ(copy.GlobalPageControl()->ActivePage(), page(copy, "Page1"));  // the default page
  // Going to Page2 and back fires OnPageChanging twice, then Page1's OnActivate on the return.
  // Nothing is bound for Page2, so it adds no call.
  copy.GlobalPageControl()->SetActivePage(page(copy, "Page2"));
  copy.GlobalPageControl()->SetActivePage(page(copy, "Page1"));
  // MouseDown at (4, 5) reaches OnButtonDown, and the y value 5 becomes the procedure's third
  // argument.
  page(copy, "Page1")->MouseDown(model::TMouseButton::mbLeft, {}, 4, 5);
  std::vector<std::string> names;
  for (const ScriptCall& call : calls) names.push_back(call.proc);
  EXPECT_EQ(names, (std::vector<std::string>{"Changing", "Changing", "Page1Activate", "Page1Down"}));
  ASSERT_EQ(calls.size(), 4u);
  // calls[2] and calls[3] are Page1Activate and Page1Down, and both pass the page itself as their
  // first argument.
  EXPECT_EQ(objectOf(calls[2].args.at(0)), page(copy, "Page1"));
  EXPECT_EQ(objectOf(calls[3].args.at(0)), page(copy, "Page1"));
  EXPECT_TRUE(calls[3].args.at(2).sameAs(com::Variant(std::int32_t(5))));
}

TEST_F(BoundStreams, WithoutABindingListBoundEventsCannotBeReadAndAreNotWritten) {
  ASSERT_TRUE(runtime.fakers->FakeEvent(page(keyboard, "Page1"), "OnActivate", "Page1Activate"));
  const std::string bytes = writeKeyboard(keyboard);

  model::RecordingKeyboardHost plainHost;  // a host that keeps no bindings
  // A null host and a host without a binding list both refuse the bound event with the same
  // message, which names the component and the property.
  for (model::KeyboardHost* host : {static_cast<model::KeyboardHost*>(nullptr),
                                    static_cast<model::KeyboardHost*>(&plainHost)}) {
    model::TqnKBKeyboard copy(nullptr);
    copy.SetHost(host);
    EXPECT_EQ(failureOf([&] { readKeyboard(copy, bytes); }), "Error reading Page1.OnActivate: Invalid property value");
  }

  // With a host that has no binding list, writing leaves out every bound event, yet the list still
  // holds all six fakers.
  bindAll();
  keyboard.SetHost(&plainHost);
  const std::string unbound = writeKeyboard(keyboard);
  EXPECT_EQ(unbound.find("OnActivate"), std::string::npos);
  EXPECT_EQ(unbound.find("ModeChanging"), std::string::npos);
  EXPECT_EQ(runtime.fakers->Fakers().size(), 6u);
}

TEST_F(BoundStreams, AnEventTakenOverByProgramCodeIsNotWritten) {
  bindAll();
  TqnKBPage* page1 = page(keyboard, "Page1");
  // A handler assigned in code replaces the faked one, so the writer omits OnActivate while
  // Page1's other binding is still written. The list keeps reporting the old procedure.
  page1->OnActivate = model::TNotifyEvent(this, [](model::TObject*) {});
  const std::string text = toText(writeKeyboard(keyboard));
  EXPECT_EQ(text.find("OnActivate"), std::string::npos);
  EXPECT_NE(text.find("OnButtonDown = Page1Down"), std::string::npos);
  EXPECT_EQ(runtime.fakers->GetScriptProc(page1, "OnActivate"), "Page1Activate");  // stale, still reported
}

TEST_F(BoundStreams, AnEventTypeWithoutFakerClassIsReadUnbound) {
  bindAll();
  const std::string bytes = writeKeyboard(keyboard);
  // Unregistering this faker class makes the read skip OnButtonDown's binding without failing. The
  // class is registered again straight after the read, before any expectation, so later tests
  // still have it.
  model::UnRegisterClass(TPosEventFaker::staticClassInfo());
  HostWindow other;
  model::TqnKBKeyboard copy(nullptr);
  copy.SetHost(&other.host);
  const std::string failure = failureOf([&] { readKeyboard(copy, bytes); });
  model::RegisterClass(TPosEventFaker::staticClassInfo());
  EXPECT_EQ(failure, "");
  EXPECT_EQ(other.fakers->Fakers().size(), 5u);
  EXPECT_FALSE(page(copy, "Page1")->OnButtonDown);
  EXPECT_EQ(other.fakers->GetScriptProc(page(copy, "Page1"), "OnActivate"), "Page1Activate");
}

TEST_F(BoundStreams, ReloadingAKeyboardDropsTheBindingsOfItsOldComponents) {
  bindAll();
  const std::string bytes = writeKeyboard(keyboard);
  HostWindow other;
  auto copy = std::make_unique<model::TqnKBKeyboard>(nullptr);
  copy->SetHost(&other.host);
  readKeyboard(*copy, bytes);
  // Destroying the keyboard must drop the bindings of its components, and every binding left must
  // report no component.
  copy.reset();
  for (const auto& faker : other.fakers->Fakers()) EXPECT_EQ(faker->Component(), nullptr);
  // Only the indicator state's binding is left, matching nothing.
  EXPECT_EQ(other.fakers->Fakers().size(), 1u);
}

}  // namespace
}  // namespace clavo::scripting::testing

namespace clavo::scripting::testing {
namespace {

// Splicing a property that does not exist in after Page1's OnActivate line makes the read fail
// partway, after some bindings have already been made.
TEST_F(BoundStreams, AFailedReadRestoresTheHookAndDropsTheBindingsOfWhatItFreed) {
  bindAll();
  std::string text = toText(writeKeyboard(keyboard));
  const std::string bound = "OnActivate = Page1Activate";
  // The inserted line uses the same line ending as the text form already uses.
  const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  text.insert(text.find(bound) + bound.size(), newline + "    Bogus = 1");

  HostWindow other;
  model::TqnKBIndState marker;
  // A marker is set as the current component before the read, and it must be back in place after
  // the failure, not cleared.
  other.fakers->SetCurrentComponent(&marker);
  model::TqnKBKeyboard copy(nullptr);
  copy.SetHost(&other.host);
  EXPECT_EQ(failureOf([&] { readKeyboard(copy, toBinary(text)); }),
            "Error reading Page1.Bogus: Property Bogus does not exist");
  EXPECT_EQ(other.fakers->CurrentComponent(), &marker);
  // The failed read frees Page1 along with its bindings, every binding still listed must name a
  // live component, and the keyboard's OnLoad binding survives.
  EXPECT_EQ(copy.FindComponent("Page1"), nullptr);  // freed with its bindings
  for (const auto& faker : other.fakers->Fakers()) EXPECT_NE(faker->Component(), nullptr) << faker->ProcName;
  EXPECT_EQ(other.fakers->GetScriptProc(&copy, "OnLoad"), "KeyboardLoad");
}

}  // namespace
}  // namespace clavo::scripting::testing

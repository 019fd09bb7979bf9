// Bindings of object events to script procedures: binding and unbinding,
// the calls each event type makes, vetoes through Parm, and the life of
// bindings when objects, lists or parameters go away.
#include <gtest/gtest.h>

#include "EventBindingFixtures.h"
#include "ScriptFixtures.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/VarParm.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting::testing {
namespace {

using com::Variant;
using model::TqnKBIndState;
using model::TqnKBPage;
using model::TqnKBPageControl;

// An object with an event of a type that has no faker class.
class TOddEvents : public model::TPersistent {
  CLAVO_CLASS()
 public:
  model::TNotifyEvent OnOdd;
};
// The method type's name has no faker class, so OnOdd is a real event that the list cannot bind.
const model::TypeInfo& typeOddEvent() {
  static const model::TypeInfo t = model::makeMethodType("TOddEvent");
  return t;
}
// OnOdd is declared as an event of that type, so the property lookup finds an event and only the
// faker lookup fails.
const model::ClassInfo& TOddEvents::staticClassInfo() {
  static const model::ClassInfo info = model::ClassBuilder<TOddEvents>("TOddEvents", &TPersistent::staticClassInfo())
                                           .event("OnOdd", typeOddEvent(), &TOddEvents::OnOdd)
                                           .build();
  return info;
}

class EventFakers : public EventBindingTest {
 protected:
  TEventFakerList& list() { return *runtime.fakers; }
  TqnKBPage* page1() { return page(keyboard, "Page1"); }
  TqnKBPageControl* pageControl() { return keyboard.GlobalPageControl(); }
};

// Event names match without regard to case, so the second FakeEvent replaces the first binding
// instead of adding another.
TEST_F(EventFakers, RebindingReplacesAndAnEmptyNameUnbindsAndClears) {
  EXPECT_TRUE(list().FakeEvent(page1(), "OnActivate", "A"));
  EXPECT_TRUE(list().FakeEvent(page1(), "onACTIVATE", "B"));
  ASSERT_EQ(list().Fakers().size(), 1u);
  EXPECT_EQ(list().Fakers()[0]->ProcName, "B");
  EXPECT_EQ(list().Fakers()[0]->EventName, "OnActivate");  // the published spelling
  EXPECT_EQ(list().GetScriptProc(page1(), "ONACTIVATE"), "B");
  EXPECT_EQ(list().GetScriptProc(page1(), "OnDeactivate"), "");
  EXPECT_EQ(list().GetScriptProc(page(keyboard, "Page2"), "OnActivate"), "");
  EXPECT_TRUE(page1()->OnActivate);

  // FakeEvent with an empty procedure name returns false, removes the binding and clears the
  // handler it had installed.
  EXPECT_FALSE(list().FakeEvent(page1(), "OnActivate", ""));
  EXPECT_TRUE(list().Fakers().empty());
  EXPECT_FALSE(page1()->OnActivate);
}

// Records, for each defined property declared, the procedure the list's
// write routine would write at that moment.
class ProcRecordingFiler : public model::TFiler {
 public:
  // TFiler needs a stream, and unused_ exists only to satisfy that, since this filer never reads
  // or writes it.
  explicit ProcRecordingFiler(const TEventFakerList& list) : TFiler(unused_), list_(list) {}
  std::vector<std::pair<std::string, std::string>> declared;

  void DefineProperty(const std::string& name, const std::function<void(model::TReader&)>&,
                      const std::function<void(model::TWriter&)>& write, bool hasData) override {
    // WriteProc is read at declaration time, so each recorded pair shows the procedure the list
    // would write for that property. Declarations without a writer or without data are skipped.
    if (write && hasData) declared.emplace_back(name, list_.WriteProc());
  }
  void DefineBinaryProperty(const std::string&, const std::function<void(Stream&)>&,
                            const std::function<void(Stream&)>&, bool) override {}

 private:
  static inline MemoryStream unused_;
  const TEventFakerList& list_;
};

TEST_F(EventFakers, EachBindingIsDeclaredWithItsOwnProcedureToWrite) {
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "Page1Activate"));
  ASSERT_TRUE(list().FakeEvent(page1(), "OnButtonDown", "Page1Down"));
  ASSERT_TRUE(list().FakeEvent(page(keyboard, "Page2"), "OnActivate", "Page2Activate"));
  ProcRecordingFiler filer(list());
  // Only Page1's two bindings may be declared, in the order they were bound, and Page2's binding
  // must not appear.
  list().DefineEventProperties(*page1(), filer);
  EXPECT_EQ(filer.declared, (std::vector<std::pair<std::string, std::string>>{{"OnActivate", "Page1Activate"},
                                                                              {"OnButtonDown", "Page1Down"}}));
}

TEST_F(EventFakers, WhatCannotBeBoundIsRefusedWithoutError) {
  TOddEvents odd;
  struct Case {
    const char* what;
    model::TPersistent* object;
    const char* event;
  };
  // There are four refusals: no object, an unknown property, a property that is not an event, and
  // an event type without a faker class. Each must fail both FakeEvent and CreateFakerFor and
  // leave no binding behind.
  for (const Case& c : {Case{"no object", nullptr, "OnActivate"}, Case{"no such property", page1(), "OnNothing"},
                        Case{"not an event", page1(), "Color"}, Case{"no faker class", &odd, "OnOdd"}}) {
    EXPECT_FALSE(list().FakeEvent(c.object, c.event, "Proc")) << c.what;
    EXPECT_EQ(list().CreateFakerFor(c.object, c.event), nullptr) << c.what;
  }
  EXPECT_TRUE(list().Fakers().empty());
  EXPECT_FALSE(odd.OnOdd);
}

TEST_F(EventFakers, EachEventTypeCallsItsProcedureWithItsArguments) {
  defineProc("Page1Activate");
  defineProc("KeyboardDown");
  std::string parmClass;
  // The state-changing procedure records the class of its second argument, the parameter object
  // that carries a veto.
  defineProc("ModeChanging", [&](const std::vector<Variant>& args) {
    if (model::TObject* parm = objectOf(args.at(1))) parmClass = parm->ClassName();
  });
  TqnKBIndState* mode = keyboard.FindIndStateByName("Mode"_ansi);
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "Page1Activate"));
  ASSERT_TRUE(list().FakeEvent(&keyboard, "OnButtonDown", "KeyboardDown"));
  ASSERT_TRUE(list().FakeEvent(mode, "OnStateChanging", "ModeChanging"));

  pageControl()->SetActivePage(page1());
  // Calling the keyboard's handler directly with (12, -3) shows that the button-down faker
  // forwards the sender and both integers.
  keyboard.OnButtonDown(&keyboard, 12, -3);
  // SetState(true) fires OnStateChanging, and the procedure leaves the parameter untouched, so the
  // change goes through.
  mode->SetState(true);

  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].proc, "Page1Activate");
  ASSERT_EQ(calls[0].args.size(), 1u);
  EXPECT_EQ(objectOf(calls[0].args[0]), page1());
  // The argument is a dispatch object whose Name property reads back the page's name.
  EXPECT_EQ(get(calls[0].args[0].dispatch(), u"Name").str(), u"Page1");

  ASSERT_EQ(calls[1].args.size(), 3u);
  EXPECT_EQ(objectOf(calls[1].args[0]), &keyboard);
  EXPECT_TRUE(calls[1].args[1].sameAs(Variant(std::int32_t(12))));
  EXPECT_TRUE(calls[1].args[2].sameAs(Variant(std::int32_t(-3))));

  ASSERT_EQ(calls[2].args.size(), 2u);
  EXPECT_EQ(objectOf(calls[2].args[0]), mode);
  EXPECT_EQ(parmClass, "TVarParm");
  EXPECT_TRUE(mode->State());
}

TEST_F(EventFakers, ParmValueDecidesAPageChange) {
  struct Case {
    const char* what;
    Variant value;
    bool allowed;
  };
  // Each case writes a value to Parm.Value. False and zero veto the change, while true and a
  // string that is not a Boolean leave it allowed.
  const Case cases[] = {{"False vetoes", Variant(false), false},
                        {"True allows", Variant(true), true},
                        {"zero vetoes", Variant(std::int32_t(0)), false},
                        {"text that is no Boolean keeps Allow", Variant(u"maybe"), true}};
  for (const Case& c : cases) {
    calls.clear();
    procs.clear();
    // Each case clears procs and gives the script new code of its own, so only this case's
    // Changing procedure is defined.
    runtime.script->SetCode(u"' " + std::u16string(c.what, c.what + std::char_traits<char>::length(c.what)));
    Variant seen;
    defineProc("Changing", [&](const std::vector<Variant>& args) {
      IDispatch* parm = args.at(1).dispatch();
      seen = get(parm, u"Value");
      EXPECT_EQ(put(parm, u"Value", c.value), com::S_OK);
    });
    ASSERT_TRUE(list().FakeEvent(pageControl(), "OnPageChanging", "Changing"));
    // The target is whichever page is not active, so every case attempts a real change whatever
    // state the previous case left.
    TqnKBPage* other = pageControl()->ActivePage() == page1() ? page(keyboard, "Page2") : page1();
    TqnKBPage* before = pageControl()->ActivePage();
    pageControl()->SetActivePage(other);
    ASSERT_EQ(calls.size(), 1u) << c.what;
    // Parm.Value is true when the procedure first reads it.
    EXPECT_TRUE(seen.sameAs(Variant(true))) << c.what;
    EXPECT_EQ(pageControl()->ActivePage(), c.allowed ? other : before) << c.what;
  }
}

TEST_F(EventFakers, AParmKeptByTheScriptIsGoneAfterTheCall) {
  ComPtr<IDispatch> kept;
  defineProc("Changing", [&](const std::vector<Variant>& args) {
    kept = ComPtr<IDispatch>(args.at(1).dispatch());
    EXPECT_TRUE(get(kept.get(), u"Value").sameAs(Variant(true)));
  });
  ASSERT_TRUE(list().FakeEvent(pageControl(), "OnPageChanging", "Changing"));
  // The procedure keeps its own reference to the parameter, and the change still happens because
  // Value was left true.
  pageControl()->SetActivePage(page1());
  ASSERT_TRUE(kept);
  // Known names keep answering: Null, and writes that do nothing.
  EXPECT_TRUE(get(kept.get(), u"Value").isNull());
  EXPECT_EQ(put(kept.get(), u"Value", Variant(false)), com::S_OK);
  EXPECT_TRUE(get(kept.get(), u"Value").isNull());
  EXPECT_EQ(put(kept.get(), u"Other", Variant(false)), com::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(pageControl()->ActivePage(), page1());
}

TEST_F(EventFakers, AProcedureMayRebindOrUnbindTheEventRunningIt) {
  // First rebinds OnActivate to Second while running, and Second unbinds it. Three switches
  // therefore make exactly two calls and leave no binding and no handler.
  defineProc("First", [&](const std::vector<Variant>&) { list().FakeEvent(page1(), "OnActivate", "Second"); });
  defineProc("Second", [&](const std::vector<Variant>&) { list().RemoveFaker(page1(), "OnActivate"); });
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "First"));
  for (int i = 0; i < 3; ++i) {
    pageControl()->SetActivePage(page(keyboard, "Page2"));
    pageControl()->SetActivePage(page1());
  }
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].proc, "First");
  EXPECT_EQ(calls[1].proc, "Second");
  EXPECT_TRUE(list().Fakers().empty());
  EXPECT_FALSE(page1()->OnActivate);
}

TEST_F(EventFakers, DestroyedObjectsLeaveNoBindingsBehind) {
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "A"));
  ASSERT_TRUE(list().FakeEvent(page1(), "OnDeactivate", "B"));
  ASSERT_TRUE(list().FakeEvent(pageControl(), "OnPageChanged", "C"));
  // Deleting the page removes both of its bindings at once, leaving only the page control's.
  delete page1();
  ASSERT_EQ(list().Fakers().size(), 1u);
  EXPECT_EQ(list().Fakers()[0]->ProcName, "C");

  // Indicator states are no components: their bindings match nothing once
  // they are freed, also not a new state at the same address.
  ASSERT_TRUE(list().FakeEvent(keyboard.FindIndStateByName("Mode"_ansi), "OnStateChanged", "D"));
  keyboard.IndStates()->Clear();
  auto* fresh = new TqnKBIndState();
  keyboard.IndStates()->Add(fresh);
  EXPECT_EQ(list().GetScriptProc(fresh, "OnStateChanged"), "");
  ASSERT_TRUE(list().FakeEvent(fresh, "OnStateChanging", "E"));
  std::vector<std::string> live;
  // Only bindings with a live component count here, because the freed state's binding may stay
  // listed with a null component.
  for (const auto& faker : list().Fakers())
    if (faker->Component()) live.push_back(faker->ProcName);
  EXPECT_EQ(live, (std::vector<std::string>{"C", "E"}));

  // RemoveComponentFakers drops the bindings but leaves the handler installed, and firing that
  // handler then makes no call.
  list().RemoveComponentFakers(fresh);
  EXPECT_EQ(list().GetScriptProc(fresh, "OnStateChanging"), "");
  EXPECT_TRUE(fresh->OnStateChanging);  // events are left as they are, and now do nothing
  fresh->SetState(true);
  EXPECT_TRUE(calls.empty());

  // Reload after reload, the bindings of freed states do not pile up.
  for (int i = 0; i < 1000; ++i) {
    // A thousand bind-and-free cycles must not leave a thousand entries, and the limit of 200
    // allows a few stale ones to linger.
    auto* state = new TqnKBIndState();
    keyboard.IndStates()->Add(state);
    ASSERT_TRUE(list().FakeEvent(state, "OnStateChanged", "F"));
    keyboard.IndStates()->Clear();
  }
  EXPECT_LT(list().Fakers().size(), 200u);
}

TEST_F(EventFakers, EventsOutlivingTheListOrWithoutScriptDoNothing) {
  defineProc("Activate");
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "Activate"));
  // With no script set, the event fires without calling anything, while the binding stays
  // recorded.
  runtime.fakers->SetScript(nullptr);  // the designer's list
  pageControl()->SetActivePage(page1());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(list().GetScriptProc(page1(), "OnActivate"), "Activate");

  // Once the list is deleted and the host reports no binding list, the handler still installed on
  // the page must do nothing.
  delete runtime.fakers;
  runtime.fakers = nullptr;
  runtime.host.bindings = nullptr;
  pageControl()->SetActivePage(page(keyboard, "Page2"));
  pageControl()->SetActivePage(page1());
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventFakers, AnUnknownProcedureIsReportedByTheScriptComponent) {
  defineProc("Other");
  // Binding a procedure the script lacks raises no error. Activation hands the name to
  // OnScriptFunctionNotFound, which the fixture records.
  ASSERT_TRUE(list().FakeEvent(page1(), "OnActivate", "Missing"));
  pageControl()->SetActivePage(page1());
  EXPECT_EQ(notFound, std::vector<std::string>{"Missing"});
}

}  // namespace
}  // namespace clavo::scripting::testing

/*
 * Provides a test fixture for binding keyboard object events to script procedures. SetUp registers
 * the keyboard classes and installs a VBScript language whose engine factory turns each entry of
 * procs into a procedure that logs to calls. It also routes reports of unknown procedures into
 * notFound, attaches the keyboard to the runtime host and builds the keyboard's components. The
 * helpers stream a keyboard to binary and back, convert between the binary and text forms, and
 * turn a thrown Exception into its message.
 */
#include "EventBindingFixtures.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/ScriptLanguages.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting::testing {

using com::Variant;
using script::FakeScriptEngine;

void EventBindingTest::SetUp() {
  for (const model::ClassInfo* c :
       {&model::TqnKBKeyboard::staticClassInfo(), &model::TqnKBPage::staticClassInfo(),
        &model::TqnKBPanel::staticClassInfo(), &model::TqnKBPageControl::staticClassInfo(),
        &model::TqnKBIndicator::staticClassInfo()})
    model::RegisterClass(*c);
  // The factory reads procs only when it builds an engine, so a procedure must be in procs before
  // that engine is made to be callable from it.
  script::ScriptLanguageRegistry::instance().registerLanguage(u"VBScript", script::CLSID_VBScript, [this] {
    auto engine = com::makeCom<FakeScriptEngine>();
    for (const auto& [name, body] : procs) {
      engine->defineProcedure(
          ansiToUtf16(AnsiView(name)),
          [this, name = name, body = body](FakeScriptEngine&, const std::vector<Variant>& args, Variant*) {
            calls.push_back({name, args});
            if (body) body(args);
            return com::S_OK;
          });
    }
    return com::ComPtr<script::ScriptEngine>(engine);
  });
  // Missing procedures are collected by name instead of failing the test, so tests can check them
  // in notFound.
  runtime.script->OnScriptFunctionNotFound =
      TOnScriptFunctionNotFound(this, [this](model::TObject*, const std::string& name) { notFound.push_back(name); });
  keyboard.SetHost(&runtime.host);
  build(keyboard);
}

void EventBindingTest::TearDown() {
  script::ScriptLanguageRegistry::instance().unregisterLanguage(u"VBScript");
}

void EventBindingTest::build(model::TqnKBKeyboard& kb) {
  kb.SetName("Keyboard1");
  kb.SetBounds(0, 0, 300, 200);
  auto* pc = new model::TqnKBPageControl(&kb);
  pc->SetName("PageControl1");
  pc->SetParent(&kb);
  kb.SetGlobalPageControl(pc);
  for (const char* name : {"Page1", "Page2"}) {
    auto* p = new model::TqnKBPage(&kb);
    p->SetName(name);
    pc->AddPage(p);
  }
  auto* indicator = new model::TqnKBIndicator(&kb);
  indicator->SetName("Indicator1");
  // The page is looked up through kb rather than the member keyboard, so build works on any
  // keyboard passed in.
  indicator->SetParent(page(kb, "Page1"));
  auto* state = new model::TqnKBIndState();
  state->SetIndNo(0);
  state->SetName("Mode"_ansi);
  kb.IndStates()->Add(state);
}

void EventBindingTest::defineProc(const std::string& name, Procedure body) { procs[name] = std::move(body); }

model::TqnKBPage* EventBindingTest::page(model::TqnKBKeyboard& kb, const char* name) const {
  return dynamic_cast<model::TqnKBPage*>(kb.FindComponent(name));
}

std::string EventBindingTest::writeKeyboard(model::TqnKBKeyboard& kb) {
  MemoryStream out;
  {
    model::TWriter writer(out);
    writer.WriteDescendent(&kb);
  }
  return out.bytes();
}

void EventBindingTest::readKeyboard(model::TqnKBKeyboard& kb, const std::string& bytes) {
  MemoryStream in(bytes);
  model::TReader reader(in);
  reader.ReadRootComponent(&kb);
}

std::string EventBindingTest::toText(const std::string& binary) {
  MemoryStream in(binary), out;
  model::ObjectBinaryToText(in, out);
  return out.bytes();
}

std::string EventBindingTest::toBinary(const std::string& text) {
  MemoryStream in(text), out;
  model::ObjectTextToBinary(in, out);
  return out.bytes();
}

model::TObject* EventBindingTest::objectOf(const Variant& arg) { return VariantToObject(arg); }

// Only Exception is caught, and other exception types reach the test. An empty result means the
// action ran to completion.
std::string EventBindingTest::failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.message();
  }
  return {};
}

}  // namespace clavo::scripting::testing

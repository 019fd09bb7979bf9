#pragma once
// A keyboard with pages, a page control, an indicator and an indicator
// state, a host window that keeps a binding list and a script component,
// and a recording script engine whose procedures log their calls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/script/FakeScriptEngine.h"
#include "clavo/scripting/EventFakerList.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::scripting::testing {

// A runtime host: records its calls and offers a binding list.
class BindingHost : public model::RecordingKeyboardHost {
 public:
  model::EventBindingHost* bindings = nullptr;
  model::EventBindingHost* EventBindings() override { return bindings; }
};

// One call of a script procedure as the engine received it.
struct ScriptCall {
  std::string proc;
  std::vector<com::Variant> args;
};

// The window: owns the script component and the binding list.
struct HostWindow {
  model::TComponent window{nullptr};
  THsScript* script = new THsScript(&window);
  TEventFakerList* fakers = new TEventFakerList(&window);
  BindingHost host;
  HostWindow() {
    fakers->SetScript(script);
    script->SetCode(u"' keyboard script");
    host.bindings = fakers;
  }
};

class EventBindingTest : public ::testing::Test {
 protected:
  using Procedure = std::function<void(const std::vector<com::Variant>& args)>;

  void SetUp() override;
  void TearDown() override;

  // Pages Page1 and Page2 in PageControl1 (the global page control),
  // Indicator1 on Page1, indicator state Mode (number 0).
  void build(model::TqnKBKeyboard& keyboard);
  // A procedure of the script; every call is also logged in `calls`.
  void defineProc(const std::string& name, Procedure body = {});

  static std::string writeKeyboard(model::TqnKBKeyboard& keyboard);
  static void readKeyboard(model::TqnKBKeyboard& keyboard, const std::string& bytes);
  static std::string toText(const std::string& binary);
  static std::string toBinary(const std::string& text);
  // The program object behind a script argument.
  static model::TObject* objectOf(const com::Variant& arg);
  // The message of the exception that `action` raises, "" when none.
  static std::string failureOf(const std::function<void()>& action);

  model::TqnKBPage* page(model::TqnKBKeyboard& keyboard, const char* name) const;

  std::map<std::string, Procedure> procs;
  std::vector<ScriptCall> calls;
  std::vector<std::string> notFound;
  HostWindow runtime;
  model::TqnKBKeyboard keyboard{nullptr};
};

}  // namespace clavo::scripting::testing
